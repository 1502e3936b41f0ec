// The values taken without JSON: the sync state text, the 16-byte record id and the 32-byte digest.
// Never a crash; exact lengths only; a state only for valid UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "collab/collab_ids.h"
#include "collab/sync_state.h"
#include "vemo_sys/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const auto state = fe::sync_state_from_attribute(raw);
  if (state.has_value() != vemo_sys::is_valid_utf8(raw)) std::abort();
  if (state == fe::SyncState::Local && raw != "local") std::abort();
  const auto id = fe::record_id_from_attribute(raw);
  if (id.has_value() != (size == 16) || (id && std::memcmp(id->data(), data, 16) != 0)) std::abort();
  const auto hash = fe::content_hash_from_attribute(raw);
  if (hash.has_value() != (size == 32) || (hash && std::memcmp(hash->data(), data, 32) != 0)) std::abort();
  return 0;
}
