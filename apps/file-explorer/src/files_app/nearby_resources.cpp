#include "files_app/nearby_resources.h"

namespace fe {

// No nearby devices or transfers are known in this build.
std::vector<vemo_actions::resource::Resource> nearby_transfer_resources(const Explorer&) {
  return {};
}

std::vector<vemo_actions::resource::ActionSpec> nearby_send_actions(const Explorer&, const std::filesystem::path&) {
  return {};
}

}  // namespace fe
