#pragma once
// Typing the first letters of a name in the list moves the selection to the next entry whose name
// starts with them, as desktop file managers do. Letters typed within a second of each other add
// up; after a pause a new search starts. Typing one letter again cycles through the names that
// start with it.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "model/file_entry.h"

namespace fe {

class TypeAhead {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kPause = std::chrono::milliseconds(1000);

  // The entry the typed character leads to, searching from the cursor (past it when the search
  // is for one letter, so that repeating it cycles) and wrapping round; none when no name matches.
  std::optional<std::size_t> type(char32_t character, const std::vector<FileEntry>& entries,
                                  std::optional<std::size_t> cursor, Clock::time_point now);

 private:
  std::string typed_;
  Clock::time_point last_{};
};

}  // namespace fe
