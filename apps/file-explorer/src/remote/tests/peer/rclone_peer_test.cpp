// The same operations against a second, independent server: rclone serve webdav over HTTPS.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "../test_accounts.h"
#include "peer_env.h"
#include "remote/remote_operation.h"

namespace fe::remote {
namespace {

using testing::AccountSpec;
using testing::PeerEnv;
using testing::TestAccounts;

// Reads the file as raw bytes in one piece; if the file cannot be opened the stream is failed, the
// iterator range is empty and the result is an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class RclonePeer : public ::testing::Test {
 protected:
  // A skip here happens before served_ is set, so TearDown then finds it empty and removes
  // nothing. Each test gets its own folder under the peer's served root, and the account URL
  // points at that folder, so tests in other processes that share the peer never see these files.
  void SetUp() override {
    if (auto why = PeerEnv::get().unavailable("rclone")) GTEST_SKIP() << *why;
    ASSERT_TRUE(local_.ok());
    folder_ = testing::unique_folder();
    served_ = std::filesystem::path(PeerEnv::get().value("rclone_root")) / folder_;
    std::filesystem::create_directories(served_);
    AccountSpec account;
    account.id = "rclone";
    // The URL from peer.env is joined with no separator, so it is taken to end in a slash; the
    // trailing slash added here makes the account root a folder.
    account.server_url = PeerEnv::get().value("rclone_url") + folder_ + "/";
    account.user_name = "alice";
    account.password = "s3cret";
    account.ca_file = PeerEnv::get().value("rclone_ca");
    accounts_.add(account);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    if (!served_.empty()) std::filesystem::remove_all(served_, ec);
  }
  // Every operation runs against the account added in SetUp, and local_ is the local folder where
  // downloads are written.
  RemoteResult run(std::string operation, std::vector<std::string> arguments = {}) {
    return run_remote_operation(RemoteRequest{"rclone", std::move(operation), std::move(arguments), local_.path()},
                                accounts_.settings());
  }

  TestAccounts accounts_;
  process_support::TempFolder local_{"remote-rclone-"};
  std::string folder_;
  std::filesystem::path served_;
};

TEST_F(RclonePeer, BrowsesAFolder) {
  std::ofstream(served_ / "a.txt") << "hello";
  std::filesystem::create_directory(served_ / "sub dir");
  const RemoteResult result = run("browse");
  ASSERT_TRUE(result.has_value()) << result.error();
  auto entries = std::get<RemoteListing>(*result).entries;
  // Sorting by name makes the checks independent of the order in which the listing comes back.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "a.txt");
  EXPECT_EQ(entries[0].path, "a.txt");
  EXPECT_EQ(entries[0].size, 5u);
  EXPECT_FALSE(entries[0].is_dir);
  EXPECT_EQ(entries[1].name, "sub dir");
  // A folder's path keeps a trailing slash and a file's path has none, while the name has no slash
  // in either case.
  EXPECT_EQ(entries[1].path, "sub dir/");
  EXPECT_TRUE(entries[1].is_dir);
}

TEST_F(RclonePeer, CreatesRenamesDownloadsAndDeletes) {
  std::ofstream(served_ / "a.txt") << "hello";
  ASSERT_TRUE(run("create-folder", {"New Folder"}).has_value());
  EXPECT_TRUE(std::filesystem::is_directory(served_ / "New Folder"));
  ASSERT_TRUE(run("rename", {"a.txt", "b c.txt"}).has_value());
  EXPECT_EQ(read_file(served_ / "b c.txt"), "hello");
  ASSERT_TRUE(run("download", {"b c.txt"}).has_value());
  EXPECT_EQ(read_file(local_.path() / "b c.txt"), "hello");
  // The folder is deleted by its slash-ended path; once both deletes are done the served folder
  // must be empty, so nothing was left behind.
  ASSERT_TRUE(run("delete", {"New Folder/"}).has_value());
  ASSERT_TRUE(run("delete", {"b c.txt"}).has_value());
  EXPECT_TRUE(std::filesystem::is_empty(served_));
}

TEST_F(RclonePeer, RenamingOntoAnExistingNameChangesNothing) {
  std::ofstream(served_ / "one.txt") << "1";
  std::ofstream(served_ / "two.txt") << "2";
  // A rename onto a name that is already taken fails with PreconditionFailed, and both files keep
  // their contents, so nothing was overwritten.
  const RemoteResult result = run("rename", {"one.txt", "two.txt"});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().fault, RemoteFault::PreconditionFailed);
  EXPECT_EQ(read_file(served_ / "one.txt"), "1");
  EXPECT_EQ(read_file(served_ / "two.txt"), "2");
}

}  // namespace
}  // namespace fe::remote
