/*
 * Runs the three drag commands on the shared state: ArmDrag stores a candidate and may move the
 * cursor to it, StartDrag turns the selection, or else that candidate, into the dragged paths, and
 * DisarmDrag drops the candidate. A press that selected nothing carries an item only if ArmDrag
 * came first, and every handler answers true.
 */
#include "files_app/drag_commands.h"

#include <spdlog/spdlog.h>

#include "files_app/command_context.h"

namespace fe {

bool DragCommands::operator()(const cmd::ArmDrag& c) const {
  ctx.state.drag.candidate = c;
  if (c.keeps_selection) {
    if (auto at = ctx.explorer.index_of(c.path)) ctx.state.selection.set_cursor(*at);
  }
  spdlog::trace("drag armed");
  return true;
}

bool DragCommands::operator()(const cmd::StartDrag&) const {
  auto& drag = ctx.state.drag;
  // A second StartDrag during a drag changes nothing.
  if (drag.dragging) return true;
  spdlog::trace("drag begins");
  // The selection travels; a press that selected nothing carries its own item.
  std::vector<std::filesystem::path> paths;
  const auto& entries = ctx.state.entry_list();
  for (std::size_t i : ctx.state.selection.selected()) {
    if (i < entries.size()) paths.push_back(entries[i].path.fs());
  }
  if (paths.empty() && drag.candidate) paths.push_back(drag.candidate->path);
  drag.candidate.reset();
  // With neither a selection nor a candidate the drag does not start and dragging stays unset.
  if (paths.empty()) return true;
  drag.dragging = paths;
  // Other applications may take the same paths.
  ctx.state.ui.drag = std::move(paths);
  return true;
}

bool DragCommands::operator()(const cmd::DisarmDrag&) const {
  ctx.state.drag.candidate.reset();
  return true;
}

}  // namespace fe
