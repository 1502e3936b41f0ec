#pragma once
// The published resources of remote accounts: one "files.remote-account" resource per place with its
// details, browse, create-folder and sign-in actions, then one "files.remote-entry" resource per entry
// of the listing the remote folder panel shows, with download, rename and delete. The resource
// catalogue places them after the places and before the folder's entries.

#include <vector>

#include "files_app/remote_state.h"
#include "vemo_actions/resource.h"

namespace fe {

std::vector<vemo_actions::resource::Resource> remote_account_resources(const RemoteState& remote);
std::vector<vemo_actions::resource::Resource> remote_entry_resources(const RemoteState& remote);
// Both lists, accounts first.
std::vector<vemo_actions::resource::Resource> remote_resources(const RemoteState& remote);

}  // namespace fe
