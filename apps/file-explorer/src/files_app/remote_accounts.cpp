/*
 * Runs remote account operations for the explorer. An action payload is checked against the
 * current account list, started as one background job in the remote slot, and its outcome is later
 * taken back into the state. That outcome updates the listings, the open folder panel, the status
 * line and a stored completion. The list of places is reloaded from the environment before each
 * check and after each result, keeping known listings per account id. Only one operation runs at a
 * time, and the details and folder sheets are built here too.
 */
#include "files_app/remote_accounts.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "files_app/command_context.h"
#include "files_app/payload_decoding.h"
#include "i18n/formatting.h"
#include "model/utf8.h"

namespace fe {
namespace {

using remote::RemoteEntry;
using remote::RemotePlace;
using vemo_actions::InvocationResult;

constexpr char kNoLongerAvailable[] = "remote account is no longer available";

const RemoteEntry* listed_entry(const RemotePlace& place, std::string_view path) {
  if (!place.listing) return nullptr;
  // Listed entries are matched by their exact path string; a place never browsed has no listing,
  // so nothing matches.
  const auto it = std::ranges::find(*place.listing, path, &RemoteEntry::path);
  return it == place.listing->end() ? nullptr : &*it;
}

// Only these operations alter the remote folder, so only they trigger the second browse in
// run_remote_work.
bool changes_listing(std::string_view operation) {
  return operation == "create-folder" || operation == "rename" || operation == "delete";
}

// The worker's body: the operation, then, after a change, the account's root again so that the
// panel shows what the change did.
RemoteOutcome run_remote_work(remote::RemoteRequest request, remote::RemoteSettings settings) {
  RemoteOutcome outcome{request, remote::run_remote_operation(request, settings), std::nullopt};
  // The follow-up browse reads the root with no arguments at the same local folder. If it fails or
  // answers anything but a listing, refreshed stays empty and only the operation's own result is
  // reported.
  if (outcome.result && changes_listing(request.operation)) {
    auto again = remote::run_remote_operation(
        remote::RemoteRequest{request.account_id, "browse", {}, request.local_folder}, settings);
    if (again) {
      if (auto* listing = std::get_if<remote::RemoteListing>(&*again)) outcome.refreshed = std::move(listing->entries);
    }
  }
  return outcome;
}

RemotePlace* find_place_mut(RemoteState& remote, std::string_view account_id) {
  const auto it = std::ranges::find(remote.places, account_id, &RemotePlace::account_id);
  return it == remote.places.end() ? nullptr : &*it;
}

// The open sheet is the remote folder panel (its subtitle says so).
bool panel_open(const ExplorerState& state) {
  // This test relies on remote_folder_sheet setting the same subtitle; any sheet with that summary
  // counts as the panel.
  return state.sheet && state.sheet->summary == kRemoteFolderSubtitle;
}

std::string entry_line(const RemoteEntry& entry) {
  // Folders get a trailing slash, and files get a formatted size only when the server reported
  // one.
  if (entry.is_dir) return entry.name + "/";
  if (entry.size) return entry.name + " · " + format_size(*entry.size);
  return entry.name;
}

}  // namespace

void refresh_remote_places(RemoteState& remote) {
  auto places = remote::remote_places(accounts::Locations::from_environment());
  for (RemotePlace& place : places) {
    // Fresh places carry no listing, so the one browsed earlier for the same account id is carried
    // over and the panel keeps its rows.
    if (const RemotePlace* old = find_remote_place(remote, place.account_id)) place.listing = old->listing;
  }
  remote.places = std::move(places);
  // The account being browsed is forgotten once it disappears from the store.
  if (remote.browsing && !find_remote_place(remote, *remote.browsing)) remote.browsing.reset();
}

const RemotePlace* find_remote_place(const RemoteState& remote, std::string_view account_id) {
  const auto it = std::ranges::find(remote.places, account_id, &RemotePlace::account_id);
  return it == remote.places.end() ? nullptr : &*it;
}

std::vector<RemotePlaceRow> remote_place_rows(const RemoteState& remote) {
  std::vector<RemotePlaceRow> rows;
  for (const RemotePlace& place : remote.places) {
    rows.push_back(
        {place.account_id, place.label, std::string(remote::connection_state_label(place.state)), place.host});
  }
  return rows;
}

InvocationResult start_remote_operation(CommandContext& ctx, const vemo_actions::Invocation& invocation) {
  // Any execution kind other than an effect is refused before the payload is read.
  if (execution_kind(invocation.kind) != ExecutionKind::Effect) {
    return InvocationResult::refused("remote file operations must be effect actions");
  }
  auto value = parse_payload(invocation.payload);
  auto parts = value ? decode_string_array(*value) : std::unexpected(std::move(value.error()));
  if (!parts) return InvocationResult::refused(parts.error());
  // The payload layout is [operation, account id, arguments...]. A payload that does not decode is
  // refused, while an array that is too short fails.
  if (parts->empty()) return InvocationResult::failed("missing remote DAV operation");
  if (parts->size() < 2) return InvocationResult::failed("missing remote account id");

  RemoteState& remote = ctx.state.remote;
  // The store may have changed since the last folder load; the check reads it as it is now.
  refresh_remote_places(remote);
  const std::string& operation = (*parts)[0];
  const std::string& account_id = (*parts)[1];
  const RemotePlace* place = find_remote_place(remote, account_id);
  if (!place) return InvocationResult::failed(kNoLongerAvailable);
  if (!place->enabled()) return InvocationResult::failed("remote account is disabled");
  // running_account is set on a successful start and cleared in take_remote_result, and the slot
  // also reports its own job; either one blocks a second start.
  if (remote.running_account || remote.slot.busy()) {
    return InvocationResult::failed("a remote operation is already running");
  }
  if (operation == "download" || operation == "delete" || operation == "rename") {
    // The third element is the remote path. It must appear in the listing last stored for the
    // account, so these three operations need an earlier browse.
    const RemoteEntry* entry = parts->size() < 3 ? nullptr : listed_entry(*place, (*parts)[2]);
    if (!entry) return InvocationResult::failed("remote file is no longer available");
    // A folder's GET answers the server's index page, which is not a file to keep.
    if (operation == "download" && entry->is_dir) return InvocationResult::failed(std::string(kFolderDownloadRefused));
  }
  if (!remote::parse_remote_operation(operation)) return InvocationResult::failed("invalid remote file operation");

  // Everything after the account id becomes the request's arguments. The current folder travels
  // along as the local folder that the follow-up browse reuses.
  remote::RemoteRequest request{account_id, operation, {parts->begin() + 2, parts->end()}, ctx.state.current_path};
  // The slot can still refuse here; the job owns its moved request and default settings.
  if (!remote.slot.start([request = std::move(request), settings = remote::RemoteSettings{}]() mutable {
        return run_remote_work(std::move(request), std::move(settings));
      })) {
    return InvocationResult::failed("a remote operation is already running");
  }
  // busy_request keeps the invocation's request id so that the completion built in
  // take_remote_result answers the same request. The caller gets pending for now.
  ctx.state.busy = true;
  ctx.state.busy_request = invocation.request;
  remote.running_account = account_id;
  ctx.explorer.set_status(std::string(kRemoteRunningText));
  return InvocationResult::pending();
}

bool take_remote_result(CommandContext& ctx) {
  RemoteState& remote = ctx.state.remote;
  // This is polled: with no finished job nothing changes and the answer is false.
  auto outcome = remote.slot.take();
  if (!outcome) return false;
  ctx.state.busy = false;
  remote.running_account.reset();
  // The operation reported the account's health; the places show it.
  refresh_remote_places(remote);

  // The completion starts out as a success for the stored request and is turned into a failure
  // below when needed.
  vemo_actions::Completion completion{ctx.state.busy_request, true, {}};
  const std::string& account_id = outcome->request.account_id;
  if (!outcome->result) {
    const std::string text(remote::remote_error_text(outcome->result.error().code()));
    // A failure is kept as the last notice and shown in the status line, and the completion
    // carries the same text.
    remote.last_failure = RemoteNotice{std::string(kRemoteFailedNotice), text};
    ctx.explorer.set_status(text);
    completion.ok = false;
    completion.error = text;
  } else {
    RemotePlace* place = find_place_mut(remote, account_id);
    const auto& success = *outcome->result;
    if (const auto* listing = std::get_if<remote::RemoteListing>(&success)) {
      // A browse result stores the listing, marks the account as browsed and opens the folder
      // panel. place can be null if the account vanished in the refresh, which gives the generic
      // title.
      if (place) place->listing = listing->entries;
      remote.browsing = account_id;
      ctx.state.sheet = remote_folder_sheet(place, listing->entries);
    } else if (const auto* downloaded = std::get_if<remote::RemoteDownloaded>(&success)) {
      // A download reloads the shown folder with the downloaded file selected.
      ctx.explorer.reload_selecting(downloaded->path);
    } else if (outcome->refreshed && place) {
      place->listing = *outcome->refreshed;
      // After a change, the panel is rebuilt only when it is open on this same account; otherwise
      // only the stored listing changes.
      if (panel_open(ctx.state) && remote.browsing == account_id) {
        ctx.state.sheet = remote_folder_sheet(place, *outcome->refreshed);
      }
    }
    ctx.explorer.set_status(remote::remote_success_text(success));
  }
  // The completion is kept in the state to be handed out later, and the structure is marked dirty
  // so that the changed places and sheet get rebuilt.
  ctx.state.stored_completion = std::move(completion);
  ctx.explorer.mark_structure_dirty();
  return true;
}

DispatchResult remote_account_action(CommandContext& ctx, ExecutionKind, std::string_view payload) {
  auto value = parse_payload(payload);
  if (!value) return DispatchError{std::move(value.error())};
  auto parts = decode_string_array(*value);
  if (!parts) return DispatchError{std::move(parts.error())};
  if (parts->empty()) return DispatchError{"missing remote account operation"};
  if (parts->size() < 2) return DispatchError{"missing remote account id"};
  refresh_remote_places(ctx.state.remote);
  // The account is looked up before the operation name is checked. A vanished account is therefore
  // an error even for an operation this function would not handle, and other names return
  // NotHandled.
  const RemotePlace* place = find_remote_place(ctx.state.remote, (*parts)[1]);
  if (!place) return DispatchError{kNoLongerAvailable};
  const std::string& operation = (*parts)[0];
  if (operation != "details" && operation != "reauthenticate") return NotHandled{};
  ctx.state.sheet = remote_details_sheet(*place, operation == "reauthenticate");
  return Handled{};
}

Sheet remote_details_sheet(const RemotePlace& place, bool reauthenticate) {
  Sheet sheet;
  // Reauthenticate titles the sheet as a sign-in prompt, while details titles it after the
  // account's files.
  sheet.title = reauthenticate ? "Sign in again: " + place.label : place.label + " files";
  sheet.summary = "Remote account details";
  sheet.lines.push_back(std::string(remote::kind_name(place.is_nextcloud)) + " · " + place.host);
  sheet.lines.push_back("Status: " + std::string(remote::connection_state_label(place.state)));
  sheet.lines.emplace_back(remote::connection_state_sentence(place.state));
  if (reauthenticate) {
    // The explorer never asks for a credential: signing in happens in the system's settings.
    sheet.lines.emplace_back(
        "Open Settings → External Accounts and choose Sign in again. Credentials stay in the system vault and are "
        "never shown to Files.");
  }
  return sheet;
}

Sheet remote_folder_sheet(const RemotePlace* place, const std::vector<RemoteEntry>& entries) {
  Sheet sheet;
  sheet.title = place ? place->label + " files" : "Remote files";
  sheet.summary = std::string(kRemoteFolderSubtitle);
  // An empty listing gets one explanatory line, so the panel never shows no lines.
  if (entries.empty()) sheet.lines.emplace_back("This remote folder is empty.");
  for (const RemoteEntry& entry : entries) sheet.lines.push_back(entry_line(entry));
  return sheet;
}

}  // namespace fe
