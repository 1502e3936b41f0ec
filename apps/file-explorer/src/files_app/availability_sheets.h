#pragma once
// The sheets of the availability requests: the Availability sheet of one entry, and the question
// asked before local copies are released although no safe copy elsewhere could be proved.

#include <filesystem>
#include <span>

#include "files_app/sheet.h"
#include "model/file_entry.h"

namespace fe {

// Storage on this device, policy, replicas and transfer of an entry with an availability record.
Sheet availability_sheet(const FileEntry& entry, const AvailabilityProjection& availability);

// The transfer line's state: the phase as the service names it, followed by the last error when
// there is one.
std::string transfer_state_text(const ProjectedTransfer& transfer);

// Carries exactly `unverified`; its action releases them.
Sheet destructive_eviction_sheet(std::span<const std::filesystem::path> unverified);

}  // namespace fe
