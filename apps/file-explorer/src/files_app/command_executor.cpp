/*
 * Routes every command to its handler by visiting the command variant with one overload set built
 * from all the handler groups, each sharing the same context. Before dispatch it refuses commands
 * that would write while the shown folder is inside an archive. After dispatch it marks the layout
 * for rebuilding, unless the command kind changes nothing shown.
 */
#include "files_app/command_executor.h"

#include "files_app/archive_commands.h"
#include "files_app/availability_commands.h"
#include "files_app/clipboard_commands.h"
#include "files_app/command_context.h"
#include "files_app/drag_commands.h"
#include "files_app/favourite_commands.h"
#include "files_app/file_commands.h"
#include "files_app/menu_commands.h"
#include "files_app/navigation_commands.h"
#include "files_app/remote_commands.h"
#include "files_app/selection_commands.h"
#include "files_app/sheet_commands.h"
#include "files_app/trash_commands.h"
#include "files_app/unbuilt_commands.h"
#include "files_app/view_commands.h"
#include "i18n/i18n.h"

namespace fe {
namespace {

// Inherits every handler's call operators into one overload set. A command kind handled by two
// groups makes the visit ambiguous, and one handled by none leaves it without a match; either way
// the build fails.
template <class... Handlers>
struct Dispatch : Handlers... {
  using Handlers::operator()...;
};
// Lets Dispatch{...} deduce its base classes from the handler objects it is given.
template <class... Handlers>
Dispatch(Handlers...) -> Dispatch<Handlers...>;

using ReadOnlyGuarded = KindList<cmd::OpenTerminal, cmd::NewFolder, cmd::BeginRename, cmd::CommitRename,
                                 cmd::MoveToTrash, cmd::Copy, cmd::Cut, cmd::Paste, cmd::Extract,
                                 cmd::CompressSelection, cmd::NewFileFromTemplate, cmd::ArmDrag, cmd::StartDrag>;

// A kind is built once it has its handler; it must then leave the list of kinds not built yet.
static_assert(UnbuiltKinds::none_taken_by<NavigationCommands> && UnbuiltKinds::none_taken_by<SelectionCommands> &&
                  UnbuiltKinds::none_taken_by<ViewCommands> && UnbuiltKinds::none_taken_by<FileCommands> &&
                  UnbuiltKinds::none_taken_by<ClipboardCommands> && UnbuiltKinds::none_taken_by<TrashCommands> &&
                  UnbuiltKinds::none_taken_by<ArchiveCommands> && UnbuiltKinds::none_taken_by<SheetCommands> &&
                  UnbuiltKinds::none_taken_by<FavouriteCommands> && UnbuiltKinds::none_taken_by<DragCommands> &&
                  UnbuiltKinds::none_taken_by<AvailabilityCommands> && UnbuiltKinds::none_taken_by<MenuCommands> &&
                  UnbuiltKinds::none_taken_by<RemoteCommands>,
              "a kind with a handler is still listed as not built");

// Steps that change nothing shown, so the layout is not rebuilt for them.
using Unseen = KindList<cmd::EditRename, cmd::DisarmDrag>;

}  // namespace

bool refused_in_archive(const Command& command) {
  // decay_t strips the const reference, so the list is checked against the plain command kind.
  return std::visit([](const auto& c) { return ReadOnlyGuarded::contains<std::decay_t<decltype(c)>>; }, command);
}

bool execute_command(CommandContext& ctx, const Command& command) {
  // The refusal happens before any handler runs, and it returns without marking the layout dirty.
  if (refused_in_archive(command) && ctx.explorer.current_in_archive()) {
    ctx.explorer.set_status(tr("files-archive-read-only"));
    return false;
  }
  const bool applied =
      std::visit(Dispatch{NavigationCommands{ctx}, SelectionCommands{ctx}, ViewCommands{ctx}, FileCommands{ctx},
                          ClipboardCommands{ctx}, TrashCommands{ctx}, ArchiveCommands{ctx}, SheetCommands{ctx},
                          FavouriteCommands{ctx}, DragCommands{ctx}, AvailabilityCommands{ctx}, MenuCommands{ctx},
                          RemoteCommands{ctx}, UnbuiltCommands{}},
                 command);
  const bool unseen = std::visit([](const auto& c) { return Unseen::contains<std::decay_t<decltype(c)>>; }, command);
  // The layout is marked whether or not the handler applied anything; only kinds listed in Unseen
  // skip it.
  if (!unseen) ctx.explorer.mark_structure_dirty();
  return applied;
}

}  // namespace fe
