/*
 * Opening a menu only writes a MenuRequest into the UI state. Any app menu other than Sort becomes
 * the view-options menu, recorded with an empty position, while the context menu keeps the
 * position from its command.
 */
#include "files_app/menu_commands.h"

#include "files_app/command_context.h"

namespace fe {

bool MenuCommands::operator()(const cmd::OpenMenu& c) const {
  const auto kind = c.menu == AppMenu::Sort ? MenuRequest::Kind::Sort : MenuRequest::Kind::ViewOptions;
  ctx.state.ui.menu = MenuRequest{kind, {}};
  return true;
}

bool MenuCommands::operator()(const cmd::OpenContextMenu& c) const {
  ctx.state.ui.menu = MenuRequest{MenuRequest::Kind::Context, c.position};
  return true;
}

}  // namespace fe
