/*
 * Lists a folder tree as sorted relative paths, marked "/" for folders and "@" for links, so tests
 * can compare the result with one vector. Also writes and reads whole files in one call each.
 */
#include "tree.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fe::testing {

std::vector<std::string> tree_of(const std::filesystem::path& root) {
  std::vector<std::string> items;
  std::error_code ec;
  // With the error_code overloads, an error ends the walk quietly and keeps what was gathered: a
  // missing root gives an empty list.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string relative = it->path().lexically_relative(root).native();
    // Checked before is_directory, so a link to a folder is shown as "name@"; the iterator does
    // not descend into links.
    if (it->is_symlink()) {
      relative += "@";
    } else if (it->is_directory()) {
      relative += "/";
    }
    items.push_back(std::move(relative));
  }
  // Walk order depends on the file system; sorting makes the result comparable.
  std::sort(items.begin(), items.end());
  return items;
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // The stream state is checked after writing, so both a failed open and a failed write throw.
  if (!out) throw std::runtime_error("cannot write " + path.native());
}

// Raises no error: a file that cannot be opened gives an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace fe::testing
