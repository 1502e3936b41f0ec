// Feeds arbitrary bytes as a ZIP, TAR or TAR.GZ file to the entry listing, then lists every folder
// level that browsing could open. Beyond not crashing, every listed path must be one that stays
// inside a destination (no "..", no leading "/", no empty or "." component, no NUL), the limits must
// hold, and every folder level must name its children once.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "archive/archive_entries.h"
#include "archive/archive_limits.h"
#include "archive/detail/archive_folder.h"
#include "fuzz_input.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void check_clean(const std::string& path) {
  require(!path.empty() && path.front() != '/' && path.back() != '/');
  require(path.find('\0') == std::string::npos);
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view component(path.data() + start, end - start);
    require(!component.empty() && component != "." && component != "..");
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto input = fe::fuzz::split_input(data, size);
  const int fd = ::memfd_create("archive", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  if (!input.bytes.empty() &&
      ::write(fd, input.bytes.data(), input.bytes.size()) != static_cast<ssize_t>(input.bytes.size())) {
    std::abort();
  }
  ::lseek(fd, 0, SEEK_SET);
  auto entries = fe::read_archive_entries(fd, input.kind, "fuzz");
  ::close(fd);
  if (!entries) return 0;

  require(entries->size() <= fe::kMaxArchiveEntries);
  std::uint64_t total = 0;
  std::set<std::string> folders{""};
  for (const fe::ArchiveEntry& entry : *entries) {
    check_clean(entry.path);
    total += entry.size;
    require(total <= fe::kMaxArchiveExpansionBytes);
    for (std::size_t slash = entry.path.find('/'); slash != std::string::npos;
         slash = entry.path.find('/', slash + 1)) {
      folders.insert(entry.path.substr(0, slash));
    }
    if (entry.is_dir) folders.insert(entry.path);
  }
  for (const std::string& folder : folders) {
    require(fe::detail::folder_kind(*entries, folder) == fe::detail::FolderKind::Folder);
    const auto children = fe::detail::folder_children(*entries, folder, "/fuzz.zip/" + folder);
    std::set<std::string> names;
    for (const fe::FileEntry& child : children) {
      require(!child.name.empty());
      require(names.insert(child.path.native()).second);
    }
  }
  return 0;
}
