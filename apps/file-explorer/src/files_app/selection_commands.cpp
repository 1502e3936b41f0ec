/*
 * Handles the selection commands by changing the selection in the context's state. Each returns
 * whether the command applied, and a target index past the entry list refuses the command instead
 * of selecting anything.
 */
#include "files_app/selection_commands.h"

#include "files_app/command_context.h"

namespace fe {

bool SelectionCommands::operator()(const cmd::ClickEntry& c) const {
  if (c.index >= ctx.state.entry_list().size()) return false;
  ctx.state.selection.apply_click(c.index, c.toggle, c.range);
  return true;
}

bool SelectionCommands::operator()(const cmd::SelectForContextMenu& c) const {
  auto& selection = ctx.state.selection;
  // With no index nothing stays selected. An index already in the selection keeps the whole
  // selection, and an index past the list is ignored, yet the command still reports true.
  if (!c.index) {
    selection.clear();
  } else if (*c.index < ctx.state.entry_list().size() && !selection.is_selected(*c.index)) {
    selection.select_only(*c.index);
  }
  return true;
}

bool SelectionCommands::operator()(const cmd::MoveSelection& c) const {
  if (c.target >= ctx.state.entry_list().size()) return false;
  ctx.state.selection.move_to(c.target, c.extend);
  // The keyboard moves the cursor; the view follows it.
  ctx.state.ui.reveal_cursor = true;
  return true;
}

bool SelectionCommands::operator()(const cmd::SelectAll&) const {
  ctx.state.selection.select_all();
  return true;
}

bool SelectionCommands::operator()(const cmd::ClearSelection&) const {
  if (ctx.state.selection.is_empty()) return false;
  ctx.state.selection.clear();
  return true;
}

}  // namespace fe
