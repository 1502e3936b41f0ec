#pragma once
// One child of a browsed remote folder.

#include <cstdint>
#include <optional>
#include <string>

namespace fe::remote {

struct RemoteEntry {
  std::string name;  // 1-255 characters: the display name, else the last path segment
  std::string path;  // relative to the account's root, decoded, "/"-separated; folders end with "/"
  bool is_dir = false;
  std::optional<std::uint64_t> size;
  std::optional<std::string> content_type;  // at most 255 characters
  std::optional<std::string> etag;          // at most 1024 characters

  friend bool operator==(const RemoteEntry&, const RemoteEntry&) = default;
};

}  // namespace fe::remote
