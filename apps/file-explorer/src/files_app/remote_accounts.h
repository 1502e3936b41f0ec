#pragma once
// The core's side of remote accounts: refreshing the places, the invocation gate's steps for
// "files.remote-dav" (which start the worker), taking the worker's result on the UI thread, and the
// details and sign-in sheets of "files.remote-account".

#include <string_view>

#include "files_app/action_table.h"
#include "files_app/remote_state.h"
#include "files_app/sheet.h"
#include "places_sidebar/places_sidebar.h"
#include "vemo_actions/action.h"

namespace fe {

struct CommandContext;

// Status and sheet texts of the remote panels.
inline constexpr std::string_view kRemoteRunningText = "Running remote file operation…";
inline constexpr std::string_view kRemoteFailedNotice = "files.remote_dav_failed";
inline constexpr std::string_view kRemoteFolderSubtitle = "Remote folder";
inline constexpr std::string_view kFolderDownloadRefused = "remote folders cannot be downloaded";

// Reads the account store and status records again; listings stay with their accounts, and the
// panel's account is forgotten when it left the store.
void refresh_remote_places(RemoteState& remote);

const remote::RemotePlace* find_remote_place(const RemoteState& remote, std::string_view account_id);

// The sidebar's rows of the remote places: label, short state label and host.
std::vector<RemotePlaceRow> remote_place_rows(const RemoteState& remote);

// The gate's steps for "files.remote-dav" after the busy check: checks the payload and the account,
// starts the worker and answers pending, or answers why not.
vemo_actions::InvocationResult start_remote_operation(CommandContext& ctx, const vemo_actions::Invocation& invocation);

// UI thread: applies a finished result (status, listing, panel, folder reload) and completes the
// pending action. Answers whether a result was taken.
bool take_remote_result(CommandContext& ctx);

// "files.remote-account" [operation, account id]: "details" and "reauthenticate" open their sheets.
DispatchResult remote_account_action(CommandContext& ctx, ExecutionKind kind, std::string_view payload);

// The sheets, built from a place.
Sheet remote_details_sheet(const remote::RemotePlace& place, bool reauthenticate);
// The remote folder panel for `place` (none when the account is no longer known).
Sheet remote_folder_sheet(const remote::RemotePlace* place, const std::vector<remote::RemoteEntry>& entries);

}  // namespace fe
