#include "files_app/remote_resources.h"

namespace fe {

// No remote accounts are configured in this build.
std::vector<vemo_actions::resource::Resource> remote_account_resources(const Explorer&) {
  return {};
}

std::vector<vemo_actions::resource::Resource> remote_entry_resources(const Explorer&) {
  return {};
}

}  // namespace fe
