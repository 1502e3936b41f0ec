#pragma once
// The resources remote file accounts publish: one per configured account and one per entry of the
// account being browsed. The remote-account work fills these; until then there are none.

#include <vector>

#include "vemo_actions/resource.h"

namespace fe {

class Explorer;

// "files.remote-account" resources with their "details", "create-folder", "browse" and
// "reauthenticate" actions.
std::vector<vemo_actions::resource::Resource> remote_account_resources(const Explorer& explorer);

// "files.remote-entry" resources of the listing being browsed, with "download", "rename" and "delete".
std::vector<vemo_actions::resource::Resource> remote_entry_resources(const Explorer& explorer);

}  // namespace fe
