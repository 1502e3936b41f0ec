#pragma once
// The templates a new file can be made from.

#include <filesystem>
#include <string>
#include <vector>

namespace fe {

struct TemplateFile {
  std::filesystem::path path;
  std::string display_name;  // the file name without its extension (whole when it has no stem), UTF-8

  friend bool operator==(const TemplateFile&, const TemplateFile&) = default;
};

// The regular files directly inside `folder` (not symbolic links, not names starting with '.'),
// sorted by path. A missing or unreadable folder has none.
std::vector<TemplateFile> list_templates(const std::filesystem::path& folder);

}  // namespace fe
