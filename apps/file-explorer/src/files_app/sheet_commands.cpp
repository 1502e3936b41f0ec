#include "files_app/sheet_commands.h"

#include "files_app/collab_properties.h"
#include "files_app/command_context.h"
#include "files_app/folder_state.h"
#include "i18n/formatting.h"
#include "i18n/i18n.h"

namespace fe {
namespace {

// The single selected entry, which the information sheets describe.
const FileEntry* single_selected(const ExplorerState& state) {
  const auto selected = state.selection.selected();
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
  Sheet sheet;
  sheet.title = tr_args("files-properties-title", {{"name", entry->name}});
  sheet.summary = tr(has_collab_data(*entry) ? "files-properties-collab-summary" : "files-properties-summary");
  const std::string type(entry->mime.text());
  sheet.lines.push_back(tr_args("files-property-type", {{"type", type.empty() ? tr("files-property-unknown") : type}}));
  sheet.lines.push_back(tr_args("files-property-location",
                                {{"location", display_path(entry->path.fs().parent_path(), ctx.explorer.home())}}));
  sheet.lines.push_back(tr_args("files-property-size", {{"size", format_entry_size(entry->is_dir, entry->size)}}));
  sheet.lines.push_back(tr_args("files-property-modified", {{"time", format_optional_time(entry->modified)}}));
  append_collab_property_lines(*entry, sheet.lines);
  ctx.state.sheet = std::move(sheet);
  return true;
}

bool SheetCommands::operator()(const cmd::CloseSheet&) const {
  if (!ctx.state.sheet) return false;
  ctx.state.sheet.reset();
  return true;
}

bool SheetCommands::operator()(const cmd::RunSheetAction&) const {
  if (!ctx.state.sheet || !ctx.state.sheet->action) return false;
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
  return false;
}

}  // namespace fe
