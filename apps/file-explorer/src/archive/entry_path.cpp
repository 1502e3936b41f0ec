#include "archive/entry_path.h"

namespace fe {

std::expected<std::string, FileError> clean_entry_path(std::string_view name) {
  // A NUL would end the name early at the system call, so the entry would land somewhere else.
  if (name.starts_with('/') || name.find('\0') != std::string_view::npos) {
    return std::unexpected(FileErrc::EntryEscapes);
  }
  std::string clean;
  clean.reserve(name.size());
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view component = name.substr(start, end - start);
    if (component == "..") return std::unexpected(FileErrc::EntryEscapes);
    if (!component.empty() && component != ".") {
      if (!clean.empty()) clean += '/';
      clean += component;
    }
    start = end + 1;
  }
  if (clean.empty()) return std::unexpected(FileErrc::EntryEmpty);
  return clean;
}

}  // namespace fe
