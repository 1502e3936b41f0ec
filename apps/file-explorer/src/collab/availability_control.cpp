/*
 * Decides from an item's availability record which user requests apply to it, and sends requests
 * to the storage service by writing a fixed text into one of two control attributes on the item.
 * control_attribute and control_value map each ControlWrite to its attribute and text;
 * write_control performs one write, and write_controls runs it over a selection and sorts each
 * result into written, unverified or failed.
 */
#include "collab/availability_control.h"

#include <sys/xattr.h>

#include <cerrno>

namespace fe {

bool pinned_by_parent(const AvailabilityProjection* a) noexcept {
  return a && a->policy == StoragePolicy::Pinned && a->policy_inherited;
}

// A null record is never a target. Example: a Partial file that is Downloading fails both
// RetryTransfer and FreeLocalSpace because its transfer is not idle; once Idle it qualifies for
// both if its policy is automatic and its own.
bool is_eligible(AvailabilityRequest request, const AvailabilityProjection* a, ItemKind kind) noexcept {
  if (!a) return false;
  const bool idle = a->transfer.phase == TransferPhase::Idle;
  switch (request) {
    case AvailabilityRequest::KeepOffline:
      return a->policy == StoragePolicy::Automatic;
    case AvailabilityRequest::AutomaticStorage:
      return a->policy == StoragePolicy::Pinned && !a->policy_inherited;
    case AvailabilityRequest::FreeLocalSpace:
      return kind == ItemKind::File && a->policy == StoragePolicy::Automatic && !a->policy_inherited && idle &&
             a->residency.state != ResidencyState::NotResident;
    case AvailabilityRequest::RetryTransfer:
      return a->residency.state != ResidencyState::Resident && idle;
  }
  return false;
}

std::string_view control_attribute(ControlWrite write) noexcept {
  switch (write) {
    case ControlWrite::Pin:
    case ControlWrite::Unpin:
      return "user.vemo.pin";
    case ControlWrite::Evict:
    case ControlWrite::EvictDestructive:
    case ControlWrite::Retry:
      return "user.vemo.availability-control";
  }
  return {};
}

std::string_view control_value(ControlWrite write) noexcept {
  switch (write) {
    case ControlWrite::Pin:
      return "pinned";
    case ControlWrite::Unpin:
      return "automatic";
    case ControlWrite::Evict:
      return "evict";
    case ControlWrite::EvictDestructive:
      return "evict-destructive";
    case ControlWrite::Retry:
      return "retry";
  }
  return {};
}

std::expected<void, int> write_control(const std::filesystem::path& item, ControlWrite write) noexcept {
  // The names are views of string literals, so .data() is NUL-terminated.
  const std::string_view value = control_value(write);
  // The value's length is passed explicitly, so the text is stored without a terminator.
  if (::lsetxattr(item.c_str(), control_attribute(write).data(), value.data(), value.size(), 0) != 0) {
    return std::unexpected(errno);
  }
  return {};
}

ControlReport write_controls(std::span<const std::filesystem::path> targets, ControlWrite write) {
  ControlReport report;
  for (const auto& target : targets) {
    const auto written = write_control(target, write);
    if (written) {
      ++report.written;
    } else if (write == ControlWrite::Evict && written.error() == EBUSY) {
      report.unverified.push_back(target);
    } else {
      report.failures.push_back({target, written.error()});
    }
  }
  return report;
}

}  // namespace fe
