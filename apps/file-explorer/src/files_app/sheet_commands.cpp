/*
 * Turns sheet commands into changes to the open sheet held in the context's state. Showing the
 * shortcuts or the properties replaces any open sheet, and closing drops it. Running the action
 * closes the sheet and hands its targets to the explorer as a further command. Each returns
 * whether anything happened.
 */
#include "files_app/sheet_commands.h"

#include "files_app/command_context.h"
#include "files_app/properties_sheet.h"
#include "i18n/i18n.h"

namespace fe {
namespace {

// The single selected entry, which the information sheets describe.
const FileEntry* single_selected(const ExplorerState& state) {
  const auto selected = state.selection.selected();
  // Several selected entries, none, or an index past the list give no entry, so Properties reports
  // false and opens nothing.
  if (selected.size() != 1 || selected.front() >= state.entry_list().size()) return nullptr;
  return &state.entry_list()[selected.front()];
}

}  // namespace

bool SheetCommands::operator()(const cmd::ShowShortcuts&) const {
  Sheet sheet;
  sheet.title = tr("files-shortcuts-title");
  sheet.summary = tr("files-shortcuts-summary");
  for (const char* id :
       {"files-shortcuts-primary", "files-shortcuts-navigate", "files-shortcuts-grid", "files-shortcuts-open",
        "files-shortcuts-location", "files-shortcuts-new-folder", "files-shortcuts-edit", "files-shortcuts-hidden",
        "files-shortcuts-size", "files-shortcuts-context", "files-shortcuts-close"}) {
    sheet.lines.push_back(tr(id));
  }
  ctx.state.sheet = std::move(sheet);
  return true;
}

bool SheetCommands::operator()(const cmd::ShowProperties&) const {
  const FileEntry* entry = single_selected(ctx.state);
  if (!entry) return false;
  ctx.state.sheet = properties_sheet(*entry, ctx.explorer.home());
  return true;
}

bool SheetCommands::operator()(const cmd::CloseSheet&) const {
  if (!ctx.state.sheet) return false;
  ctx.state.sheet.reset();
  return true;
}

bool SheetCommands::operator()(const cmd::RunSheetAction&) const {
  if (!ctx.state.sheet || !ctx.state.sheet->action) return false;
  // The sheet is taken out and closed before the command runs, so it is gone whether that command
  // succeeds or fails, and its targets move into the command.
  Sheet sheet = std::move(*ctx.state.sheet);
  ctx.state.sheet.reset();
  switch (*sheet.action) {
    case SheetAction::DeletePermanently:
      return ctx.explorer.run(cmd::Purge{std::move(sheet.targets)});
    case SheetAction::EmptyTrash:
      return ctx.explorer.run(cmd::EmptyTrash{});
    case SheetAction::RemoveLocalCopy:
      return ctx.explorer.run(cmd::EvictDestructive{std::move(sheet.targets)});
    case SheetAction::ApplySafeMerge:
    case SheetAction::ChooseDestination:
    case SheetAction::RetryNearby:
      // Their sheets are not part of this build yet.
      return false;
  }
  // Reached only by a value outside the listed actions.
  return false;
}

}  // namespace fe
