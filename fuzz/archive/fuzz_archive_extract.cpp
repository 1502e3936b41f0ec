// Feeds arbitrary bytes as a ZIP, TAR or TAR.GZ file to extraction in a scratch folder. Whatever
// the input, nothing may appear outside the destination, a failure must leave neither the
// destination nor a temporary folder, and a success must publish exactly one folder.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "archive/extract_archive.h"
#include "fuzz_input.h"

namespace {

namespace fs = std::filesystem;

// One scratch folder for the whole run, in memory when /dev/shm is there.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = fs::is_directory("/dev/shm") ? "/dev/shm/fuzz-archive-XXXXXX" : "/tmp/fuzz-archive-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::size_t items_in(const fs::path& folder) {
  std::size_t n = 0;
  for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFolder scratch;
  const auto input = fe::fuzz::split_input(data, size);
  const fs::path archive = scratch.path() / (std::string("input") + input.extension);
  const fs::path out = scratch.path() / "out";
  fs::create_directories(out);
  std::ofstream(archive, std::ios::binary | std::ios::trunc) << input.bytes;

  auto extracted = fe::extract_archive(archive, out / "dest");
  // Beside the archive only "out", and in "out" only the published destination.
  if (items_in(scratch.path()) != 2) std::abort();
  if (items_in(out) != (extracted ? 1u : 0u)) std::abort();
  if (extracted && !fs::is_directory(fs::symlink_status(out / "dest"))) std::abort();
  std::error_code ignored;
  fs::remove_all(out / "dest", ignored);
  fs::remove(archive, ignored);
  return 0;
}
