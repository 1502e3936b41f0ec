/*
 * Carries out the Trash commands against the user's trash and reports each outcome as a status
 * message on the explorer. Each handler first gets the user trash and, when that fails, wraps the
 * error in the same std::expected type its operation returns, so one branch reports both failures.
 * After a change it refreshes the listing and answers whether the command applied. MoveToTrash
 * stores an undo record in the shared state, which UndoTrash reads and EmptyTrash is given.
 * ConfirmPermanentDelete deletes nothing itself; it only fills the confirmation sheet in the state
 * with the action to take.
 */
#include "files_app/trash_commands.h"

#include <limits>

#include "files_app/command_context.h"
#include "i18n/i18n.h"
#include "trash/purge_items.h"
#include "trash/restore_items.h"
#include "trash/trash_location.h"
#include "trash/trash_undo.h"

namespace fe {
namespace {

// Counts go into the translation arguments as doubles.
double count_of(std::size_t n) {
  return static_cast<double>(n);
}

// The number of items in every trash folder, for the Empty Trash question.
std::size_t trash_item_count(const TrashLocation& trash) {
  auto items = xdg_trash::list_trash(trash.scope());
  return items ? items->size() : 0;
}

}  // namespace

bool TrashCommands::operator()(const cmd::MoveToTrash&) const {
  auto paths = ctx.explorer.selected_paths();
  if (paths.empty()) return false;
  // Inside the Trash, deleting means deleting for good, and that is asked first.
  if (ctx.explorer.current_is_trash()) return ctx.explorer.run(cmd::ConfirmPermanentDelete{});
  auto trash = user_trash();
  // A failure to find the user trash becomes the same error type as a failed move, so the single
  // check below reports either one.
  auto moved = trash ? move_to_trash(*trash, paths)
                     : std::expected<std::optional<TrashUndoRecord>, FileError>(std::unexpected(trash.error()));
  if (!moved) {
    ctx.explorer.set_status(tr_args("files-delete-failed", {{"error", describe(moved.error())}}));
    return false;
  }
  // Replaces any earlier record, so only the latest move can be undone; the stored optional may be
  // empty.
  ctx.state.trash_undo = std::move(*moved);
  ctx.explorer.refresh();
  ctx.explorer.set_status(tr_args("files-moved-to-trash", {{"count", count_of(paths.size())}}));
  return true;
}

bool TrashCommands::operator()(const cmd::UndoTrash&) const {
  auto trash = user_trash();
  if (!trash) {
    ctx.explorer.set_status(tr_args("files-undo-trash-failed", {{"error", describe(trash.error())}}));
    return false;
  }
  // The outcome has three cases: restored with a count, failed with an error, or anything else,
  // which is reported as unavailable.
  const UndoOutcome outcome = undo_move_to_trash(*trash, ctx.state.trash_undo);
  if (const auto* restored = std::get_if<UndoRestored>(&outcome)) {
    ctx.explorer.refresh();
    ctx.explorer.set_status(tr_args("files-undo-trash-restored", {{"count", count_of(restored->count)}}));
    return true;
  }
  if (const auto* failed = std::get_if<UndoFailed>(&outcome)) {
    ctx.explorer.set_status(tr_args("files-undo-trash-failed", {{"error", describe(failed->error)}}));
  } else {
    ctx.explorer.set_status(tr("files-undo-trash-unavailable"));
  }
  return false;
}

bool TrashCommands::operator()(const cmd::Restore&) const {
  const auto paths = ctx.explorer.selected_paths();
  if (paths.empty()) return false;
  auto trash = user_trash();
  auto restored =
      trash ? restore_paths(*trash, paths) : std::expected<std::size_t, FileError>(std::unexpected(trash.error()));
  if (!restored) {
    ctx.explorer.set_status(tr_args("files-restore-failed", {{"error", describe(restored.error())}}));
    return false;
  }
  ctx.explorer.refresh();
  ctx.explorer.set_status(tr_args("files-restored", {{"count", count_of(*restored)}}));
  return true;
}

bool TrashCommands::operator()(const cmd::ConfirmPermanentDelete& c) const {
  Sheet sheet;
  // WholeTrash asks about emptying the whole trash; any other scope asks about the selected paths.
  if (c.scope == cmd::TrashScope::WholeTrash) {
    auto trash = user_trash();
    // When the user trash cannot be found, the summary shows a count of 0.
    const double count = count_of(trash ? trash_item_count(*trash) : 0);
    sheet.title = tr("files-empty-trash-title");
    sheet.summary = tr_args("files-empty-trash-summary", {{"count", count}});
    sheet.action = SheetAction::EmptyTrash;
  } else {
    sheet.targets = ctx.explorer.selected_paths();
    // With nothing selected, no sheet is shown and the command is not applied.
    if (sheet.targets.empty()) return false;
    const double count = count_of(sheet.targets.size());
    sheet.title = tr_args("files-permanent-delete-title", {{"count", count}});
    sheet.summary = tr_args("files-permanent-delete-summary", {{"count", count}});
    sheet.lines.push_back(tr("files-permanent-delete-loss"));
    sheet.action = SheetAction::DeletePermanently;
  }
  // The new sheet replaces any sheet already in the state.
  ctx.state.sheet = std::move(sheet);
  return true;
}

bool TrashCommands::operator()(const cmd::Purge& c) const {
  // Purge takes its paths from the command, not from the current selection.
  if (c.paths.empty()) return false;
  auto trash = user_trash();
  auto purged =
      trash ? purge_paths(*trash, c.paths) : std::expected<std::size_t, FileError>(std::unexpected(trash.error()));
  if (!purged) {
    ctx.explorer.set_status(tr_args("files-delete-failed", {{"error", describe(purged.error())}}));
    return false;
  }
  ctx.explorer.refresh();
  ctx.explorer.set_status(tr_args("files-permanently-deleted", {{"count", count_of(*purged)}}));
  return true;
}

bool TrashCommands::operator()(const cmd::EmptyTrash&) const {
  auto trash = user_trash();
  // The stored undo record is handed to empty_trash along with the trash.
  auto emptied = trash ? empty_trash(*trash, ctx.state.trash_undo)
                       : std::expected<std::int64_t, FileError>(std::unexpected(trash.error()));
  if (!emptied) {
    ctx.explorer.set_status(tr_args("files-empty-trash-failed", {{"error", describe(emptied.error())}}));
    return false;
  }
  // The listing is refreshed only when the Trash itself is shown.
  if (ctx.explorer.current_is_trash()) ctx.explorer.refresh();
  // Emptying an already empty trash still counts as applied; only the message differs.
  if (*emptied == 0) {
    ctx.explorer.set_status(tr("files-trash-already-empty"));
  } else {
    ctx.explorer.set_status(tr_args("files-emptied-trash", {{"count", static_cast<double>(*emptied)}}));
  }
  return true;
}

}  // namespace fe
