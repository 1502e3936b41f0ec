#pragma once
// The accessible description of one listed item: kind and size, availability, sharing and
// conflicts, joined with ". ".

#include <string>
#include <string_view>
#include <unordered_map>

#include "model/file_entry.h"

namespace fe {

std::string entry_description(const FileEntry& entry);

// Describes many entries in turn, as entry_description does, looking each catalogue text up once:
// the parts repeat from entry to entry (the "File, { $size }" part by size text). Lives for one
// pass over a folder, in one locale.
class EntryDescriber {
 public:
  std::string describe(const FileEntry& entry);

 private:
  const std::string& text(std::string_view id);

  std::unordered_map<std::string_view, std::string> texts_;
  std::unordered_map<std::string, std::string> file_parts_;  // by size text
  std::unordered_map<long, std::string> share_parts_;        // by active grant count
};

// True when the item's history holds a conflict that is still open.
bool has_open_conflict(const FileEntry& entry);

}  // namespace fe
