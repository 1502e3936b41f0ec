#pragma once
// A temporary home with its own data folder (so the home Trash lies inside it) and small file
// helpers for the Trash operations' tests.

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process_support/temp_folder.h"
#include "trash/trash_location.h"

namespace fe::trash_testing {

namespace fs = std::filesystem;

inline void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline bool exists_no_follow(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

inline std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class TrashFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.ok());
    fs::create_directories(home_);
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home_ / ".local/share").c_str(), 1);
  }

  fs::path file(const std::string& relative, const std::string& bytes = "x") const {
    write_file(home_ / relative, bytes);
    return home_ / relative;
  }
  fs::path stored(const std::string& name) const { return files_dir_ / name; }
  fs::path record(const std::string& name) const { return files_dir_.parent_path() / "info" / (name + ".trashinfo"); }
  // Plants an item as another program would have left it: a record and a stored file.
  void plant(const std::string& name, const std::string& path_value, const std::string& bytes = "stored") const {
    write_file(record(name), "[Trash Info]\nPath=" + path_value + "\nDeletionDate=2024-03-04T05:06:07\n");
    write_file(stored(name), bytes);
  }

  process_support::TempFolder root_{"fe-trash-"};
  fs::path home_ = root_.path() / "home";
  fs::path files_dir_ = home_ / ".local/share/Trash/files";
  // Only the home trash: the machine's other mounts stay out of these tests.
  TrashLocation trash_{files_dir_, std::vector<fs::path>{}};
};

}  // namespace fe::trash_testing
