// The published actions, the folder commands and the entry commands, each declared once with what
// runs it.
//
//   1. Decoding helpers
//   2. Folder commands
//   3. Entry commands
//   4. Action handlers
//   5. The action table

#include "files_app/action_table.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "fileops/templates.h"
#include "files_app/command_context.h"
#include "files_app/payload_decoding.h"
#include "files_app/remote_accounts.h"
#include "i18n/i18n.h"
#include "model/utf8.h"
#include "places/places.h"

namespace fe {
namespace {

using enum ExecutionKind;

// Answered when a known folder or entry command arrives with a kind other than the one in its
// table row.
constexpr char kInvalidKind[] = "file command has an invalid operation kind";
constexpr char kNotVisible[] = "file entry is no longer visible";

// ==== 1. Decoding helpers ===========================================================================

template <class T>
using Decoded = std::expected<T, std::string>;

// Parses the payload, then decodes a single text. The error text of either step is passed up
// unchanged.
Decoded<std::string> text_payload(std::string_view payload) {
  auto value = parse_payload(payload);
  if (!value) return std::unexpected(std::move(value.error()));
  return decode_string(*value);
}

// Same as text_payload, but decodes a list of texts. An empty list is valid here and is left for
// the caller to reject.
Decoded<std::vector<std::string>> text_list_payload(std::string_view payload) {
  auto value = parse_payload(payload);
  if (!value) return std::unexpected(std::move(value.error()));
  return decode_string_array(*value);
}

constexpr char kNotApplied[] = "file operation could not be applied";

// An executor request; "not applied" is the caller's error (the status says why).
DispatchResult run_command(CommandContext& ctx, const Command& command) {
  // The executor reports in the status why a command was not applied. Here its false only becomes
  // a generic error, so the invocation fails too.
  if (!ctx.explorer.run(command)) return DispatchError{kNotApplied};
  return Handled{};
}

// ==== 2. Folder commands ============================================================================

template <auto kCommand>
DispatchResult folder_request(CommandContext& ctx) {
  // Each instantiation carries its command value as a template argument, so a constexpr table row
  // can hold it as a plain function pointer with no captured state.
  return run_command(ctx, kCommand);
}

DispatchResult add_favourite(CommandContext& ctx) {
  std::error_code ec;
  const auto& current = ctx.state.current_path;
  // The error_code overload turns a failed check into false instead of an exception. A location
  // inside an archive is refused even when it reports as a directory.
  if (!std::filesystem::is_directory(current, ec) || ctx.explorer.current_in_archive()) {
    return DispatchError{"the current location cannot be a favourite"};
  }
  return run_command(ctx, cmd::AddFavourite{current});
}

DispatchResult remove_favourite(CommandContext& ctx) {
  // No check is made: whatever the current path is, it is handed to the executor, which decides
  // whether it is a favourite.
  return run_command(ctx, cmd::RemoveFavourite{ctx.state.current_path});
}

DispatchResult empty_trash(CommandContext& ctx) {
  // Outside the trash this is NotHandled, not an error. Inside, it only asks for confirmation of a
  // whole-trash permanent delete rather than deleting anything.
  if (!ctx.explorer.current_is_trash()) return NotHandled{};
  return run_command(ctx, cmd::ConfirmPermanentDelete{cmd::TrashScope::WholeTrash});
}

DispatchResult open_terminal(CommandContext& ctx) {
  if (ctx.explorer.current_in_archive()) return DispatchError{tr("files-archive-read-only")};
  if (auto opened = ctx.explorer.open_terminal_here(); !opened) {
    return DispatchError{"could not open terminal: " + describe(opened.error())};
  }
  return Handled{};
}

// Lookup is a linear search on name, and the first match wins, so names must stay unique. An
// invocation's kind must equal its row's kind exactly: View rows change navigation or
// presentation, and Effect rows change state outside the view.
constexpr std::array kFolderCommands = {
    FolderCommandSpec{"up", View, folder_request<cmd::GoUp{}>},
    FolderCommandSpec{"back", View, folder_request<cmd::GoBack{}>},
    FolderCommandSpec{"forward", View, folder_request<cmd::GoForward{}>},
    FolderCommandSpec{"list", View, folder_request<cmd::SetViewMode{ViewMode::List}>},
    FolderCommandSpec{"grid", View, folder_request<cmd::SetViewMode{ViewMode::Grid}>},
    FolderCommandSpec{"sort-name", View, folder_request<cmd::SetSortKey{SortKey::Name}>},
    FolderCommandSpec{"sort-size", View, folder_request<cmd::SetSortKey{SortKey::Size}>},
    FolderCommandSpec{"sort-modified", View, folder_request<cmd::SetSortKey{SortKey::Modified}>},
    FolderCommandSpec{"sort-type", View, folder_request<cmd::SetSortKey{SortKey::Type}>},
    FolderCommandSpec{"sort-ascending", View, folder_request<cmd::SetSortDirection{SortOrder::Ascending}>},
    FolderCommandSpec{"sort-descending", View, folder_request<cmd::SetSortDirection{SortOrder::Descending}>},
    FolderCommandSpec{"zoom-in", View, folder_request<cmd::ZoomIn{}>},
    FolderCommandSpec{"zoom-out", View, folder_request<cmd::ZoomOut{}>},
    FolderCommandSpec{"hidden", View, folder_request<cmd::ToggleHidden{}>},
    FolderCommandSpec{"shortcuts", View, folder_request<cmd::ShowShortcuts{}>},
    FolderCommandSpec{"add-favorite", Effect, add_favourite},
    FolderCommandSpec{"remove-favorite", Effect, remove_favourite},
    FolderCommandSpec{"empty-trash", Effect, empty_trash},
    FolderCommandSpec{"undo-trash", Effect, folder_request<cmd::UndoTrash{}>},
    FolderCommandSpec{"terminal", Effect, open_terminal},
};

DispatchResult folder_command(CommandContext& ctx, ExecutionKind kind, std::string_view payload) {
  auto name = text_payload(payload);
  if (!name) return DispatchError{std::move(name.error())};
  const auto known = std::ranges::find(kFolderCommands, std::string_view(*name), &FolderCommandSpec::name);
  // An unknown name is NotHandled. A known name with the wrong kind is an error. Example: "hidden"
  // invoked as Effect finds its View row and gets kInvalidKind.
  if (known == kFolderCommands.end()) return NotHandled{};
  if (known->kind != kind) return DispatchError{kInvalidKind};
  return known->run(ctx);
}

// ==== 3. Entry commands =============================================================================

template <auto kCommand>
Command entry_request(const std::filesystem::path&) {
  // The path is ignored because these commands act on the selection, which entry_command sets to
  // the entry alone before building the request.
  return kCommand;
}

Command purge_request(const std::filesystem::path& path) {
  // The only entry request that carries the path itself, as a one-element list.
  return cmd::Purge{{path}};
}

// Each row pairs a name with its required kind, where it may run, and a builder that turns the
// entry path into an executor command. TrashOnly rows are invisible outside the trash.
constexpr std::array kEntryCommands = {
    EntryCommandSpec{"properties", View, EntryScope::Anywhere, entry_request<cmd::ShowProperties{}>},
    EntryCommandSpec{"sharing", View, EntryScope::Anywhere, entry_request<cmd::ShowSharing{}>},
    EntryCommandSpec{"history", View, EntryScope::Anywhere, entry_request<cmd::ShowHistory{}>},
    EntryCommandSpec{"availability", View, EntryScope::Anywhere, entry_request<cmd::ShowAvailability{}>},
    EntryCommandSpec{"send-nearby", View, EntryScope::Anywhere, entry_request<cmd::SendNearby{}>},
    EntryCommandSpec{"copy", Effect, EntryScope::Anywhere, entry_request<cmd::Copy{}>},
    EntryCommandSpec{"cut", Effect, EntryScope::Anywhere, entry_request<cmd::Cut{}>},
    EntryCommandSpec{"extract", Effect, EntryScope::Anywhere, entry_request<cmd::Extract{}>},
    EntryCommandSpec{"compress", Effect, EntryScope::Anywhere, entry_request<cmd::CompressSelection{}>},
    EntryCommandSpec{"restore", Effect, EntryScope::TrashOnly, entry_request<cmd::Restore{}>},
    EntryCommandSpec{"purge", Effect, EntryScope::TrashOnly, purge_request},
    EntryCommandSpec{"trash", Effect, EntryScope::Anywhere, entry_request<cmd::MoveToTrash{}>},
    EntryCommandSpec{"keep-offline", Effect, EntryScope::Anywhere, entry_request<cmd::KeepOffline{}>},
    EntryCommandSpec{"automatic-storage", Effect, EntryScope::Anywhere, entry_request<cmd::AutomaticStorage{}>},
    EntryCommandSpec{"free-local-space", Effect, EntryScope::Anywhere, entry_request<cmd::FreeLocalSpace{}>},
    EntryCommandSpec{"retry-transfer", Effect, EntryScope::Anywhere, entry_request<cmd::RetryTransfer{}>},
};

DispatchResult entry_command(CommandContext& ctx, ExecutionKind kind, std::string_view payload) {
  auto parts = text_list_payload(payload);
  if (!parts) return DispatchError{std::move(parts.error())};
  if (parts->empty()) return DispatchError{"missing file command"};
  // The payload is [command, path]. Example: [] gives "missing file command", ["copy"] gives
  // "missing file resource", and in ["copy", "/x", "y"] the third element is ignored.
  if (parts->size() < 2) return DispatchError{"missing file resource"};
  const std::filesystem::path path((*parts)[1]);
  // Visibility is checked before the name lookup, so even an unknown command on an entry that is
  // no longer listed is an error rather than NotHandled.
  if (!ctx.explorer.index_of(path)) return DispatchError{kNotVisible};

  const std::string& name = (*parts)[0];
  const bool in_trash = ctx.explorer.current_is_trash();
  const auto known = std::ranges::find(kEntryCommands, std::string_view(name), &EntryCommandSpec::name);
  if (known == kEntryCommands.end()) return NotHandled{};
  // A trash-only command outside the trash is treated like an unknown name, not as an error.
  if (known->scope == EntryScope::TrashOnly && !in_trash) return NotHandled{};
  if (known->kind != kind) return DispatchError{kInvalidKind};

  // The index is read again for the selection step. If it has gone in between, the answer is the
  // same not-visible error.
  const auto index = ctx.explorer.index_of(path);
  if (!index) return DispatchError{kNotVisible};
  // The selection is replaced and marked dirty before the trash refusal below, so a refused
  // "trash" still leaves the entry selected alone.
  ctx.state.selection.select_only(*index);
  ctx.explorer.mark_structure_dirty();

  // Items already in the trash may only be removed through the confirmed purge row, never by
  // moving them to the trash again.
  if (known->name == "trash" && in_trash) {
    return DispatchError{"Use the separately confirmed permanent-delete action for items already in Trash"};
  }
  return run_command(ctx, known->request(path));
}

// ==== 4. Action handlers ============================================================================

DispatchResult refresh_action(CommandContext& ctx, ExecutionKind, std::string_view) {
  ctx.explorer.refresh();
  return Handled{};
}

DispatchResult open_action(CommandContext& ctx, ExecutionKind, std::string_view payload) {
  auto text = text_payload(payload);
  if (!text) return DispatchError{std::move(text.error())};
  const std::filesystem::path path(*text);
  // Either a listed entry or a known place may be opened, so a sidebar location works even when it
  // is not in the current listing.
  if (!ctx.explorer.index_of(path) && !ctx.explorer.is_place(path)) {
    return DispatchError{"file location is no longer available"};
  }
  // Problems while opening are shown in the status; the action itself is handled.
  ctx.explorer.run(cmd::OpenPath{path});
  return Handled{};
}

DispatchResult reveal_record_action(CommandContext&, ExecutionKind, std::string_view payload) {
  auto text = text_payload(payload);
  if (!text) return DispatchError{std::move(text.error())};
  if (!parse_uuid(*text)) return DispatchError{"invalid collaborative record id"};
  // The collaborative record index is not part of this build yet.
  return DispatchError{"collaborative record is not indexed yet"};
}

DispatchResult new_folder_action(CommandContext& ctx, ExecutionKind, std::string_view payload) {
  auto name = text_payload(payload);
  if (!name) return DispatchError{std::move(name.error())};
  if (ctx.explorer.current_in_archive()) return DispatchError{tr("files-archive-read-only")};
  // The folder is created under the payload's name, and create_folder_here is told not to follow
  // up with a rename.
  auto created = ctx.explorer.create_folder_here(*name, Explorer::ThenRename::No);
  if (!created) return DispatchError{describe(created.error())};
  return Handled{};
}

DispatchResult rename_action(CommandContext& ctx, ExecutionKind, std::string_view payload) {
  auto parts = text_list_payload(payload);
  if (!parts) return DispatchError{std::move(parts.error())};
  if (parts->empty()) return DispatchError{"missing file resource"};
  if (parts->size() < 2) return DispatchError{"missing new file name"};
  // The order here is [path, new name], the reverse of entry commands' [command, path]. Extra
  // elements are ignored.
  const std::filesystem::path path((*parts)[0]);
  if (!ctx.explorer.index_of(path)) return DispatchError{kNotVisible};
  if (ctx.explorer.current_in_archive()) return DispatchError{tr("files-archive-read-only")};
  auto renamed = ctx.explorer.rename_entry(path, (*parts)[1]);
  if (!renamed) return DispatchError{describe(renamed.error())};
  return Handled{};
}

DispatchResult paste_action(CommandContext& ctx, ExecutionKind, std::string_view) {
  if (ctx.state.clipboard.paths.empty()) return DispatchError{"The clipboard is empty"};
  if (ctx.explorer.current_in_archive()) return DispatchError{tr("files-archive-read-only")};
  // A single failure makes the whole action an error even though the other items were already
  // published and stay where they landed.
  const TransferBatch batch = ctx.explorer.paste();
  if (batch.failed.empty()) return Handled{};
  std::string errors;
  for (const auto& failure : batch.failed) {
    if (!errors.empty()) errors += "; ";
    // Example with two failures: "paste failed: /a/x: <reason>; /a/y: <reason>". utf8_lossy lets
    // names that are not valid UTF-8 still appear in the text.
    errors += utf8_lossy(failure.source.native()) + ": " + describe(failure.error);
  }
  return DispatchError{"paste failed: " + errors};
}

DispatchResult new_from_template_action(CommandContext& ctx, ExecutionKind, std::string_view payload) {
  auto name = text_payload(payload);
  if (!name) return DispatchError{std::move(name.error())};
  if (ctx.explorer.current_in_archive()) return DispatchError{tr("files-archive-read-only")};
  const auto folder = templates_dir();
  if (!folder) return DispatchError{"the Templates directory is unavailable"};
  const auto templates = list_templates(*folder);
  // The template list is read afresh on each call and matched by display name. A template renamed
  // or removed since it was offered gets the not-available error.
  const auto chosen = std::ranges::find(templates, *name, &TemplateFile::display_name);
  if (chosen == templates.end()) return DispatchError{"the template is no longer available"};
  auto created = ctx.explorer.new_file_from_template(chosen->path, Explorer::ThenRename::No);
  if (!created) return DispatchError{describe(created.error())};
  return Handled{};
}

DispatchResult control_invoke_action(CommandContext& ctx, ExecutionKind, std::string_view payload) {
  // The toolkit's control payload: the control id, or [control id, option].
  std::string control_id, option;
  auto value = parse_payload(payload);
  if (!value) return DispatchError{"control payload must name a control"};
  // A bare text gives the control id with an empty option. For a list, the first element is the id
  // and the second the option, and any further elements are ignored. An empty list, or any other
  // value, is rejected.
  if (auto id = decode_string(*value)) {
    control_id = std::move(*id);
  } else if (auto parts = decode_string_array(*value); parts && !parts->empty()) {
    control_id = std::move((*parts)[0]);
    if (parts->size() > 1) option = std::move((*parts)[1]);
  } else {
    return DispatchError{"control payload must name a control"};
  }
  // Checked after decoding, so a malformed payload is still an error even when no control handler
  // is installed.
  if (!ctx.controls) return NotHandled{};
  auto answer = ctx.controls(control_id, option);
  if (answer.result == vemo_actions::ControlResult::Error) return DispatchError{std::move(answer.error)};
  if (answer.result == vemo_actions::ControlResult::NotHandled) return NotHandled{};
  // Queued control effects are drained only once the handler has accepted the control.
  ctx.explorer.drain_controls();
  return Handled{};
}

// The subjects of these actions are not part of this build yet; they answer not handled.
DispatchResult not_built(CommandContext&, ExecutionKind, std::string_view) {
  // Because the gate returns before setting busy when the result is NotHandled, the Later rows
  // that use this never go pending.
  return NotHandled{};
}

// ==== 5. The action table ===========================================================================

constexpr std::array kActions = {
    ActionSpec{"files.refresh", Accepts::Effect, Finish::AtOnce, PayloadShape::Ignored, refresh_action},
    ActionSpec{"files.open", Accepts::View, Finish::AtOnce, PayloadShape::Text, open_action},
    ActionSpec{"files.reveal-record", Accepts::View, Finish::AtOnce, PayloadShape::Text, reveal_record_action},
    ActionSpec{"files.folder-command", Accepts::PerCommand, Finish::AtOnce, PayloadShape::Text, folder_command},
    ActionSpec{"files.entry-command", Accepts::PerCommand, Finish::AtOnce, PayloadShape::TextList, entry_command},
    ActionSpec{"files.remote-account", Accepts::View, Finish::AtOnce, PayloadShape::TextList, remote_account_action},
    ActionSpec{"files.remote-dav", Accepts::Effect, Finish::ByGate, PayloadShape::TextList, not_built},
    ActionSpec{"files.new-folder", Accepts::Effect, Finish::AtOnce, PayloadShape::Text, new_folder_action},
    ActionSpec{"files.new-from-template", Accepts::Effect, Finish::AtOnce, PayloadShape::Text,
               new_from_template_action},
    ActionSpec{"files.paste", Accepts::Effect, Finish::AtOnce, PayloadShape::Ignored, paste_action},
    ActionSpec{"files.rename", Accepts::Effect, Finish::AtOnce, PayloadShape::TextList, rename_action},
    ActionSpec{"files.share-link", Accepts::Effect, Finish::Later, PayloadShape::Text, not_built},
    ActionSpec{"files.nearby-send", Accepts::Effect, Finish::Later, PayloadShape::TextList, not_built},
    ActionSpec{"files.nearby-decide", Accepts::Effect, Finish::AtOnce, PayloadShape::NearbyDecision, not_built},
    ActionSpec{"files.nearby-retry", Accepts::Effect, Finish::AtOnce, PayloadShape::Text, not_built},
    ActionSpec{"files.nearby-cancel", Accepts::Effect, Finish::AtOnce, PayloadShape::Text, not_built},
    ActionSpec{vemo_actions::kControlInvokeAction, Accepts::AnyKind, Finish::AtOnce, PayloadShape::ControlRequest,
               control_invoke_action},
};

}  // namespace

ExecutionKind execution_kind(std::uint8_t byte) {
  // Compares the byte with each enumerator's value. Every other byte maps to View, including
  // View's own value and unknown bytes such as 200.
  if (byte == static_cast<std::uint8_t>(Query)) return Query;
  if (byte == static_cast<std::uint8_t>(Effect)) return Effect;
  return View;
}

std::span<const ActionSpec> action_table() {
  // The array has static storage, so the returned span stays valid for the life of the program.
  return kActions;
}

const ActionSpec* find_action(std::string_view id) {
  // A linear search on id where the first match wins. The returned pointer points into the static
  // table and never dangles.
  const auto it = std::ranges::find(kActions, id, &ActionSpec::id);
  return it == kActions.end() ? nullptr : &*it;
}

bool accepts_kind(Accepts accepts, ExecutionKind kind) {
  // PerCommand accepts every kind here because folder and entry commands check the kind against
  // their own row afterwards.
  switch (accepts) {
    case Accepts::Effect:
      return kind == Effect;
    case Accepts::View:
      return kind == View;
    case Accepts::PerCommand:
    case Accepts::AnyKind:
      return true;
  }
  // Reached only for a value outside the enumerators, which is then refused.
  return false;
}

std::span<const FolderCommandSpec> folder_command_table() {
  return kFolderCommands;
}

std::span<const EntryCommandSpec> entry_command_table() {
  return kEntryCommands;
}

}  // namespace fe
