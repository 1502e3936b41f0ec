#include "files_app/file_commands.h"

#include "files_app/command_context.h"
#include "i18n/i18n.h"

namespace fe {
namespace {

std::vector<std::filesystem::path> selected_paths(const ExplorerState& state) {
  std::vector<std::filesystem::path> paths;
  const auto& entries = state.entry_list();
  for (std::size_t i : state.selection.selected()) {
    if (i < entries.size()) paths.push_back(entries[i].path.fs());
  }
  return paths;
}

bool fill_clipboard(CommandContext& ctx, ClipboardMode mode) {
  auto paths = selected_paths(ctx.state);
  if (paths.empty()) return false;
  const auto count = static_cast<double>(paths.size());
  ctx.state.clipboard = Clipboard{std::move(paths), mode};
  ctx.explorer.set_status(tr_args(mode == ClipboardMode::Cut ? "files-cut" : "files-copied", {{"count", count}}));
  return true;
}

}  // namespace

bool FileCommands::operator()(const cmd::NewFolder&) const {
  // A new folder under the localized default name, selected and ready to be renamed.
  auto created = ctx.explorer.create_folder_here(tr("files-new-folder-default-name"), Explorer::ThenRename::Yes);
  if (!created) ctx.explorer.set_status(tr_args("files-new-folder-failed", {{"error", describe(created.error())}}));
  return created.has_value();
}

bool FileCommands::operator()(const cmd::BeginRename&) const {
  // The cursor entry when it is selected, else the first selected one.
  const auto& selection = ctx.state.selection;
  auto index = selection.cursor();
  if (!index || !selection.is_selected(*index)) {
    const auto selected = selection.selected();
    if (selected.empty()) return false;
    index = selected.front();
  }
  return ctx.explorer.begin_rename(*index);
}

bool FileCommands::operator()(const cmd::CommitRename&) const {
  return ctx.explorer.commit_rename();
}

bool FileCommands::operator()(const cmd::CancelRename&) const {
  if (ctx.state.rename.index) ctx.explorer.end_rename();
  return true;
}

bool FileCommands::operator()(const cmd::EditRename& c) const {
  if (!ctx.state.rename.index) return false;
  ctx.state.rename.typed = c.text;
  return true;
}

bool FileCommands::operator()(const cmd::Copy&) const {
  return fill_clipboard(ctx, ClipboardMode::Copy);
}

bool FileCommands::operator()(const cmd::Cut&) const {
  return fill_clipboard(ctx, ClipboardMode::Cut);
}

}  // namespace fe
