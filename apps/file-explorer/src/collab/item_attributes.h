#pragma once
// The collaborative attributes of listed items, read the way a folder of many items can afford: the
// file system is asked once per item which attributes exist, and only those are read, each into a
// buffer sized to its bound (blind reads of every name cost several times more, and a larger buffer
// than the bound costs the kernel an allocation of that size per read).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/collab_ids.h"
#include "collab/collab_records.h"
#include "collab/sync_state.h"

namespace fe {

enum class ItemKind : std::uint8_t { File, Folder };

// What one item's attributes say. Folders never get a sync state, content hash or metadata.
struct ItemCollab {
  std::optional<SyncState> sync;
  std::optional<ContentHash> content_hash;
  std::optional<RecordId> record_id;
  std::shared_ptr<const CollabRecords> records;  // null when no record was valid
};

// Reads item after item, keeping its buffers between them. One per listing; not shared by threads.
class ItemAttributeReader {
 public:
  ItemAttributeReader();
  // `path` is the item's NUL-terminated path; a failure of any one attribute leaves only that field
  // absent, and nothing here fails.
  ItemCollab read(const char* path, ItemKind kind);

 private:
  std::vector<char> names_;
  std::unique_ptr<char[]> value_;  // as long as the largest bound
};

}  // namespace fe
