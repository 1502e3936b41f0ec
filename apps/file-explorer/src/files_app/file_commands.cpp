#include "files_app/file_commands.h"

#include "files_app/command_context.h"
#include "i18n/i18n.h"

namespace fe {

bool FileCommands::operator()(const cmd::NewFolder&) const {
  // A new folder under the localized default name, selected and ready to be renamed.
  auto created = ctx.explorer.create_folder_here(tr("files-new-folder-default-name"), Explorer::ThenRename::Yes);
  if (!created) ctx.explorer.set_status(tr_args("files-new-folder-failed", {{"error", describe(created.error())}}));
  return created.has_value();
}

bool FileCommands::operator()(const cmd::NewFileFromTemplate& c) const {
  auto created = ctx.explorer.new_file_from_template(c.template_path, Explorer::ThenRename::Yes);
  if (!created) {
    ctx.explorer.set_status(tr_args("files-new-file-failed", {{"error", describe(created.error())}}));
    return false;
  }
  ctx.explorer.set_status(tr("files-created-file"));
  return true;
}

bool FileCommands::operator()(const cmd::OpenTerminal&) const {
  // The menu path shows nothing when no terminal starts; the action reports why.
  return ctx.explorer.open_terminal_here().has_value();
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

}  // namespace fe
