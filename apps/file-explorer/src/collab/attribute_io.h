#pragma once
// Raw reads of one extended attribute without following symbolic links, shared by the listing's
// reader and the on-demand readers. Every failure (no such attribute, no support, too long, any
// other error) is none.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "collab/collab_ids.h"
#include "collab/sync_state.h"

namespace fe {

// The value of `name` (NUL-terminated) read into `buffer`; none when it is longer than `capacity`.
std::optional<std::string_view> read_attribute_into(const char* path, const char* name, char* buffer,
                                                    std::size_t capacity) noexcept;

// The value of `name` when it is at most `max_bytes` long.
std::optional<std::string> read_attribute(const char* path, const char* name, std::size_t max_bytes);

// A value of exactly N bytes: read into N bytes, so a longer value fails the read (ERANGE) and a
// shorter one fails the length check of `from_raw`.
template <std::size_t N, typename FromRaw>
auto read_exact_attribute(const char* path, const char* name, FromRaw from_raw) noexcept {
  char buffer[N];
  const auto value = read_attribute_into(path, name, buffer, N);
  return value ? from_raw(*value) : decltype(from_raw(*value))();
}

// The sync state attribute: a small read first (every known state fits), the full value only for
// an unexpected longer text.
std::optional<SyncState> read_sync_attribute(const char* path);

}  // namespace fe
