// The local side of downloads on real folders: nothing is replaced, nothing is left behind.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "process_support/temp_folder.h"
#include "remote/local_download.h"

namespace fe::remote {
namespace {

// Reads the whole file as bytes; a file that cannot be opened reads as empty.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lists the sorted names of every entry, hidden ones included, so a leftover temporary file shows
// up.
std::vector<std::string> listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class LocalDownloadFolder : public ::testing::Test {
 protected:
  // An ASSERT in SetUp ends the test before any case runs in a folder that was not made.
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  process_support::TempFolder dir_{"remote-download-"};
};

TEST_F(LocalDownloadFolder, PublishesTheFileOnlyWhenComplete) {
  auto download = LocalDownload::begin(dir_.path(), "report.pdf");
  ASSERT_TRUE(download.has_value()) << download.error();
  // The download writes to a hidden temporary file in the target folder until the file gets its
  // final name.
  EXPECT_TRUE(download->temp_name().starts_with(".vemo-download-"));
  ASSERT_EQ(::write(download->fd(), "hello", 5), 5);
  // Until it is complete, only the hidden private file exists.
  EXPECT_EQ(listing(dir_.path()), std::vector<std::string>{download->temp_name()});
  // commit gives the file its final name; afterwards the temporary name is gone.
  auto path = download->commit();
  ASSERT_TRUE(path.has_value()) << path.error();
  EXPECT_EQ(*path, dir_.path() / "report.pdf");
  EXPECT_EQ(read_file(*path), "hello");
  EXPECT_EQ(listing(dir_.path()), std::vector<std::string>{"report.pdf"});
}

TEST_F(LocalDownloadFolder, RefusesANameThatIsTaken) {
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path&);
  };
  // A dangling symbolic link counts as taken: the link itself exists even though its target does
  // not.
  const Case cases[] = {
      {"file", [](const std::filesystem::path& p) { std::ofstream(p) << "mine"; }},
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"dangling link", [](const std::filesystem::path& p) { ASSERT_EQ(::symlink("/nonexistent", p.c_str()), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto taken = dir_.path() / c.name;
    c.make(taken);
    auto download = LocalDownload::begin(dir_.path(), c.name);
    ASSERT_FALSE(download.has_value());
    // Compared whole, so http_status and sys must both be 0.
    EXPECT_EQ(download.error(), (RemoteError{RemoteFault::LocalExists, 0, 0}));
    EXPECT_EQ(download.error().code(), RemoteErrc::Changed);
  }
  // The taken names are untouched, and no temporary file remains after the refused begins.
  EXPECT_EQ(read_file(dir_.path() / "file"), "mine");
  EXPECT_EQ(listing(dir_.path()), (std::vector<std::string>{"dangling link", "file", "folder"}));
}

TEST_F(LocalDownloadFolder, ANameTakenDuringTheDownloadIsNotReplaced) {
  {
    auto download = LocalDownload::begin(dir_.path(), "notes.txt");
    ASSERT_TRUE(download.has_value());
    ASSERT_EQ(::write(download->fd(), "remote", 6), 6);
    // The name is taken after begin succeeded, so only commit can notice it.
    std::ofstream(dir_.path() / "notes.txt") << "local";
    auto path = download->commit();
    ASSERT_FALSE(path.has_value());
    EXPECT_EQ(path.error().fault, RemoteFault::LocalExists);
  }
  // Once the scope ends, the refused download leaves neither its data nor its temporary file.
  EXPECT_EQ(read_file(dir_.path() / "notes.txt"), "local");
  EXPECT_EQ(listing(dir_.path()), std::vector<std::string>{"notes.txt"});
}

TEST_F(LocalDownloadFolder, AnAbandonedDownloadLeavesNothing) {
  {
    auto download = LocalDownload::begin(dir_.path(), "big.iso");
    ASSERT_TRUE(download.has_value());
    ASSERT_EQ(::write(download->fd(), "partial", 7), 7);
  }
  EXPECT_TRUE(listing(dir_.path()).empty());
}

TEST_F(LocalDownloadFolder, AMissingFolderIsALocalWriteError) {
  auto download = LocalDownload::begin(dir_.path() / "gone", "x");
  ASSERT_FALSE(download.has_value());
  // The errno from the failed creation is kept in sys, and the fault maps to Failed.
  EXPECT_EQ(download.error(), (RemoteError{RemoteFault::LocalWriteFailed, 0, ENOENT}));
  EXPECT_EQ(download.error().code(), RemoteErrc::Failed);
}

}  // namespace
}  // namespace fe::remote
