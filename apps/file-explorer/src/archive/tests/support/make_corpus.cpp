// Writes the small hostile archives of the test corpus into a folder (the committed copies live in
// apps/file-explorer/src/archive/tests/data/ and seed the fuzz target):
//
//   build/bin/fe_archive_make_corpus apps/file-explorer/src/archive/tests/data

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "hostile_corpus.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const auto& c : fe::testing::hostile_corpus()) {
    std::ofstream(folder / c.file_name, std::ios::binary | std::ios::trunc) << c.bytes;
    std::printf("%s (%zu bytes)\n", c.file_name.c_str(), c.bytes.size());
  }
  return 0;
}
