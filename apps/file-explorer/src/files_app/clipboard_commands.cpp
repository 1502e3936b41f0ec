/*
 * Fills the explorer's own clipboard from the selection and pastes it through the explorer,
 * reporting counts in the status line. Copy and cut differ only in the mode stored with the paths.
 */
#include "files_app/clipboard_commands.h"

#include "files_app/command_context.h"
#include "i18n/i18n.h"

namespace fe {
namespace {

bool fill_clipboard(CommandContext& ctx, ClipboardMode mode) {
  auto paths = ctx.explorer.selected_paths();
  if (paths.empty()) return false;
  // The count is taken here because the paths are moved into the clipboard on the next line.
  const auto count = static_cast<double>(paths.size());
  ctx.state.clipboard = Clipboard{std::move(paths), mode};
  ctx.explorer.set_status(tr_args(mode == ClipboardMode::Cut ? "files-cut" : "files-copied", {{"count", count}}));
  return true;
}

}  // namespace

bool ClipboardCommands::operator()(const cmd::Copy&) const {
  return fill_clipboard(ctx, ClipboardMode::Copy);
}

bool ClipboardCommands::operator()(const cmd::Cut&) const {
  return fill_clipboard(ctx, ClipboardMode::Cut);
}

bool ClipboardCommands::operator()(const cmd::Paste&) const {
  if (ctx.state.clipboard.paths.empty()) return false;
  const TransferBatch batch = ctx.explorer.paste();
  const auto pasted = static_cast<double>(batch.published.size());
  if (batch.failed.empty()) {
    ctx.explorer.set_status(tr_args("files-pasted", {{"count", pasted}}));
  } else {
    ctx.explorer.set_status(tr_args("files-pasted-with-failures",
                                    {{"count", pasted}, {"failed", static_cast<double>(batch.failed.size())}}));
  }
  // Applied only when at least one item was published, even if others failed.
  return !batch.published.empty();
}

}  // namespace fe
