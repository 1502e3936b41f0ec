/*
 * Builds the published resources of remote accounts and of the browsed listing straight from
 * RemoteState, afresh on each call. Every action goes to one of two actions:
 * "files.remote-account" for the View sheets and "files.remote-dav" for the Effect operations that
 * start the worker. Each payload is a JSON array of strings that starts with the operation and the
 * account id, and entry actions add the entry's remote path.
 */
#include "files_app/remote_resources.h"

#include <nlohmann/json.hpp>

#include "files_app/remote_accounts.h"

namespace fe {
namespace {

using vemo_actions::ExecutionKind;
using PublishedAction = vemo_actions::resource::ActionSpec;
using vemo_actions::resource::derive_input;
using vemo_actions::resource::Resource;

constexpr char kAccountAction[] = "files.remote-account";
constexpr char kDavAction[] = "files.remote-dav";

// Encodes the parts as a JSON array of strings, e.g. {"download", "acct", "/a.txt"} gives
// ["download","acct","/a.txt"], the [operation, account id, ...] shape both remote actions read.
std::string payload(std::initializer_list<std::string_view> parts) {
  nlohmann::json array = nlohmann::json::array();
  for (std::string_view part : parts) array.push_back(part);
  return array.dump();
}

}  // namespace

// One resource per place, in the store's order and keyed by account id; details and reauthenticate
// open sheets, while create-folder and browse start the worker.
std::vector<Resource> remote_account_resources(const RemoteState& remote) {
  std::vector<Resource> resources;
  for (const remote::RemotePlace& place : remote.places) {
    const std::string& id = place.account_id;
    Resource resource(id, "files.remote-account", place.label);
    resource.with_action(PublishedAction("details", "Show connection details", ExecutionKind::View, kAccountAction,
                                         payload({"details", id})));
    // The payload names only the operation and the account; the folder name is the action's input,
    // prefilled with "New Folder".
    resource.with_action(PublishedAction("create-folder", "Create remote folder", ExecutionKind::Effect, kDavAction,
                                         payload({"create-folder", id}))
                             .with_input(derive_input("Folder name", "New Folder")));
    resource.with_action(
        PublishedAction("browse", "Browse remote files", ExecutionKind::Effect, kDavAction, payload({"browse", id})));
    resource.with_action(PublishedAction("reauthenticate", "How to sign in again", ExecutionKind::View, kAccountAction,
                                         payload({"reauthenticate", id})));
    resources.push_back(std::move(resource));
  }
  return resources;
}

std::vector<Resource> remote_entry_resources(const RemoteState& remote) {
  std::vector<Resource> resources;
  // Entries are published only while the panel browses an account that is still a place and has a
  // listing; otherwise the list is empty.
  if (!remote.browsing) return resources;
  const remote::RemotePlace* place = find_remote_place(remote, *remote.browsing);
  if (!place || !place->listing) return resources;
  const std::string& id = place->account_id;
  for (const remote::RemoteEntry& entry : *place->listing) {
    // Keyed by the entry's remote path, which is also the third payload part of each of its
    // actions.
    Resource resource(entry.path, "files.remote-entry", entry.name);
    PublishedAction download("download", "Download to this folder", ExecutionKind::Effect, kDavAction,
                             payload({"download", id, entry.path}));
    // A folder keeps its download action but marked unavailable, so a caller sees why it is
    // refused.
    if (entry.is_dir) {
      download.with_contract(
          vemo_actions::resource::Contract::unavailable("location_unavailable", "Remote folders cannot be downloaded"));
    }
    resource.with_action(std::move(download));
    resource.with_action(
        PublishedAction("rename", "Rename", ExecutionKind::Effect, kDavAction, payload({"rename", id, entry.path}))
            .with_input(derive_input("New name", entry.name)));
    resource.with_action(PublishedAction("delete", "Delete remote file", ExecutionKind::Effect, kDavAction,
                                         payload({"delete", id, entry.path}))
                             .destructive());
    resources.push_back(std::move(resource));
  }
  return resources;
}

// Accounts come first and the browsed entries follow, in the order the catalogue places them.
std::vector<Resource> remote_resources(const RemoteState& remote) {
  auto resources = remote_account_resources(remote);
  for (auto& entry : remote_entry_resources(remote)) resources.push_back(std::move(entry));
  return resources;
}

}  // namespace fe
