/*
 * Hands each navigation command straight to the explorer, which does the loading. Every handler
 * answers true except ActivateEntry, which first checks its index and the entry's link.
 */
#include "files_app/navigation_commands.h"

#include "files_app/command_context.h"
#include "i18n/i18n.h"

namespace fe {

bool NavigationCommands::operator()(const cmd::NavigateTo& c) const {
  ctx.explorer.navigate_to(c.path);
  return true;
}

bool NavigationCommands::operator()(const cmd::OpenPath& c) const {
  ctx.explorer.open_path(c.path);
  return true;
}

bool NavigationCommands::operator()(const cmd::GoUp&) const {
  ctx.explorer.go_up();
  return true;
}

bool NavigationCommands::operator()(const cmd::GoBack&) const {
  ctx.explorer.go_back();
  return true;
}

bool NavigationCommands::operator()(const cmd::GoForward&) const {
  ctx.explorer.go_forward();
  return true;
}

bool NavigationCommands::operator()(const cmd::Refresh&) const {
  ctx.explorer.refresh();
  return true;
}

bool NavigationCommands::operator()(const cmd::ActivateEntry& c) const {
  const auto& entries = ctx.state.entry_list();
  // An index from a stale listing, at or past its end, opens nothing and answers false.
  if (c.index >= entries.size()) return false;
  const FileEntry& entry = entries[c.index];
  // A link whose target is gone opens nothing; say so rather than show an empty error page.
  if (entry.link == LinkTarget::Missing) {
    ctx.explorer.set_status(tr_args("files-link-target-missing", {{"name", entry.name}}));
    return false;
  }
  // The entry is opened through the same open_path call that cmd::OpenPath uses, with its path as
  // a filesystem path.
  ctx.explorer.open_path(entry.path.fs());
  return true;
}

bool NavigationCommands::operator()(const cmd::EditLocation&) const {
  // Only the focus target is recorded in the UI state; moving the keyboard into the field is left
  // to whoever reads ui.focus.
  ctx.state.ui.focus = FocusTarget::Location;
  return true;
}

}  // namespace fe
