#pragma once
// What Nearby Send publishes: one resource per transfer of the latest snapshot that has something to
// decide, retry or cancel, and one direct-send action per available device on each entry. The Nearby
// work fills these; until then there are none.

#include <filesystem>
#include <vector>

#include "vemo_actions/resource.h"

namespace fe {

class Explorer;

// "files.nearby-transfer" resources, each with at least one action.
std::vector<vemo_actions::resource::Resource> nearby_transfer_resources(const Explorer& explorer);

// The "files.nearby-send" actions of one entry, one per available nearby device.
std::vector<vemo_actions::resource::ActionSpec> nearby_send_actions(const Explorer& explorer,
                                                                    const std::filesystem::path& path);

}  // namespace fe
