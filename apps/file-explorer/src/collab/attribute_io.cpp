#include "collab/attribute_io.h"

#include <sys/xattr.h>

#include "collab/attribute_names.h"

namespace fe {

std::optional<std::string_view> read_attribute_into(const char* path, const char* name, char* buffer,
                                                    std::size_t capacity) noexcept {
  const ssize_t n = ::lgetxattr(path, name, buffer, capacity);
  if (n < 0) return std::nullopt;  // ERANGE (longer than capacity) included
  return std::string_view(buffer, static_cast<std::size_t>(n));
}

std::optional<std::string> read_attribute(const char* path, const char* name, std::size_t max_bytes) {
  std::string value(max_bytes, '\0');
  const auto read = read_attribute_into(path, name, value.data(), value.size());
  if (!read) return std::nullopt;
  value.resize(read->size());
  return value;
}

std::optional<SyncState> read_sync_attribute(const char* path) {
  // The name constants are views of string literals, so .data() is NUL-terminated.
  char small[64];
  if (const auto value = read_attribute_into(path, kAttrSync.data(), small, sizeof small)) {
    return sync_state_from_attribute(*value);
  }
  const ssize_t want = ::lgetxattr(path, kAttrSync.data(), nullptr, 0);
  if (want <= static_cast<ssize_t>(sizeof small) || static_cast<std::size_t>(want) > kSyncMaxBytes) {
    return std::nullopt;  // absent, unreadable, or it shrank in between (then it is read next time)
  }
  const auto value = read_attribute(path, kAttrSync.data(), kSyncMaxBytes);
  if (!value) return std::nullopt;
  return sync_state_from_attribute(*value);
}

}  // namespace fe
