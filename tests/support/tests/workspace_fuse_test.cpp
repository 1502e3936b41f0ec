// The workspace file system peer: it mounts, passes files and attributes through, answers control
// writes the way the storage service does, and never outlives its test.

#include "workspace_fuse/workspace_fuse.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <thread>

#include "test_support/temp_dir.h"

namespace fe::workspace_fuse {
namespace {

using test_support::TempDir;

// A backing folder and the workspace mounted over it; skips the test when FUSE cannot be mounted.
class WorkspaceFuseTest : public ::testing::Test {
 protected:
  // Skips instead of failing where the environment cannot host the peer: first if the temporary
  // folder's file system lacks user extended attributes, where the peer keeps its records, then if
  // mounting fails.
  void SetUp() override {
    backing_ = dir_.folder("backing");
    mount_point_ = dir_.folder("workspace");
    const auto probe = dir_.file("probe");
    if (!test_support::set_attribute(probe, "user.probe", "1")) {
      GTEST_SKIP() << "the temporary folder's file system has no user extended attributes";
    }
    auto mounted = WorkspaceFuse::mount(backing_, mount_point_);
    if (!mounted) GTEST_SKIP() << "FUSE cannot be mounted here: " << mounted.error();
    // Held in an optional, so the fixture exists before the mount does; destroying it at teardown
    // runs unmount.
    fs_.emplace(std::move(*mounted));
  }

  // Writes a control value through the mount; answers 0 or the errno of the failure.
  int control(const std::filesystem::path& relative, const std::string& name, const std::string& value) {
    const auto path = fs_->root() / relative;
    // Goes through the mount, so the daemon's control handling decides the result; errno is read
    // only when the call failed.
    return ::lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0 ? 0 : errno;
  }
  nlohmann::json availability(const std::filesystem::path& relative) {
    // Read through the mount, which passes this attribute through from the backing item; an item
    // without a record gives a null json value.
    const auto raw = backing_attribute(fs_->root() / relative, "user.vemo.availability");
    return raw ? nlohmann::json::parse(*raw) : nlohmann::json();
  }
  void set_availability(const std::filesystem::path& relative, const AvailabilityState& state) {
    // This is not a control name, so the daemon stores the text on the backing item as written.
    ASSERT_TRUE(
        test_support::set_attribute(fs_->root() / relative, "user.vemo.availability", availability_json(state)));
  }

  TempDir dir_{"fe-fuse"};
  std::filesystem::path backing_, mount_point_;
  std::optional<WorkspaceFuse> fs_;
};

TEST_F(WorkspaceFuseTest, PassesFilesAndAttributesThrough) {
  // Writes, a new folder and a rename made through the mount must land in the backing folder, and
  // an attribute set through the mount must read the same from both sides.
  ASSERT_TRUE(is_mount_point(fs_->root()));
  test_support::write_file(fs_->root() / "note.txt", "hello");
  EXPECT_EQ(test_support::read_file(backing_ / "note.txt"), "hello");
  std::filesystem::create_directory(fs_->root() / "sub");
  std::filesystem::rename(fs_->root() / "note.txt", fs_->root() / "sub" / "moved.txt");
  EXPECT_TRUE(std::filesystem::exists(backing_ / "sub" / "moved.txt"));
  EXPECT_EQ(test_support::names_in(fs_->root() / "sub"), std::set<std::string>{"moved.txt"});

  ASSERT_TRUE(test_support::set_attribute(fs_->root() / "sub" / "moved.txt", "user.vemo.sync", "local"));
  EXPECT_EQ(backing_attribute(backing_ / "sub" / "moved.txt", "user.vemo.sync"), "local");
  EXPECT_EQ(backing_attribute(fs_->root() / "sub" / "moved.txt", "user.vemo.sync"), "local");
}

TEST_F(WorkspaceFuseTest, TheTestsKnobsNeverShowThroughTheMount) {
  test_support::write_file(fs_->root() / "a.txt", "x");
  // The knob is set on the backing item. Through the mount it is missing from the list, reads as
  // absent, and cannot be set, which fails with EPERM.
  fs_->fail_control_writes("a.txt", EIO);
  const auto path = fs_->root() / "a.txt";
  char names[256];
  const ssize_t n = ::llistxattr(path.c_str(), names, sizeof names);
  ASSERT_GE(n, 0);
  EXPECT_EQ(std::string(names, static_cast<std::size_t>(n)).find("user.peer."), std::string::npos);
  EXPECT_EQ(backing_attribute(path, "user.peer.fail-control-errno"), std::nullopt);
  EXPECT_EQ(::lsetxattr(path.c_str(), "user.peer.fail-control-errno", "0", 1, 0), -1);
  EXPECT_EQ(errno, EPERM);
}

TEST_F(WorkspaceFuseTest, PinsUpdateTheItemAndWhatInheritsIt) {
  std::filesystem::create_directory(fs_->root() / "folder");
  test_support::write_file(fs_->root() / "folder" / "child.txt", "12345");
  test_support::write_file(fs_->root() / "folder" / "own-pin.txt", "1");
  // folder gets a record with the defaults, child.txt starts not resident, and own-pin.txt carries
  // a direct pin, so the pin below covers both kinds of descendant.
  set_availability("folder", {});
  set_availability("folder/child.txt", {.residency = "not_resident"});
  set_availability("folder/own-pin.txt", {.policy = "pinned"});

  ASSERT_EQ(control("folder", "user.vemo.pin", "pinned"), 0);
  EXPECT_EQ(availability("folder")["policy"], "pinned");
  EXPECT_EQ(availability("folder")["policy_inherited"], false);
  const auto child = availability("folder/child.txt");
  EXPECT_EQ(child["policy"], "pinned");
  EXPECT_EQ(child["policy_inherited"], true);
  // Pinning makes the inheriting child resident with its file size: "12345" is 5 bytes.
  EXPECT_EQ(child["residency"], (nlohmann::json{{"state", "resident"}, {"bytes", 5}}));
  EXPECT_EQ(availability("folder/own-pin.txt")["policy_inherited"], false);

  // Unpinning reverts only the descendants whose pin was inherited.
  ASSERT_EQ(control("folder", "user.vemo.pin", "automatic"), 0);
  EXPECT_EQ(availability("folder")["policy"], "automatic");
  EXPECT_EQ(availability("folder/child.txt")["policy"], "automatic");
  EXPECT_EQ(availability("folder/own-pin.txt")["policy"], "pinned") << "a direct pin stays";
}

TEST_F(WorkspaceFuseTest, ControlWritesAnswerAsTheStorageServiceDoes) {
  for (const char* name : {"unsafe", "safe", "forced", "failing", "bare", "retry"}) {
    test_support::write_file(fs_->root() / name, "content");
  }
  // Only safe and failing have durable replicas; bare gets no record at all.
  set_availability("unsafe", {.bytes = 7});
  set_availability("safe", {.bytes = 7, .durable_replicas = 2});
  set_availability("forced", {.bytes = 7});
  set_availability("failing", {.bytes = 7, .durable_replicas = 2});
  set_availability("retry", {.residency = "not_resident", .last_error = "network down"});
  // With the knob set, every control write on failing answers ENOSPC before its record is looked
  // at, even though its replicas would allow eviction.
  fs_->fail_control_writes("failing", ENOSPC);

  struct Case {
    const char* item;
    const char* name;
    const char* value;
    int error;
    const char* residency;  // afterwards; null: not checked
  };
  // Each row checks the errno of the write and, where a residency is given, the stored state
  // afterwards; invalid values and the record-less item fail before anything is stored.
  const Case cases[] = {
      {"unsafe", "user.vemo.availability-control", "evict", EBUSY, "resident"},
      {"safe", "user.vemo.availability-control", "evict", 0, "not_resident"},
      {"forced", "user.vemo.availability-control", "evict-destructive", 0, "not_resident"},
      {"failing", "user.vemo.availability-control", "evict", ENOSPC, "resident"},
      {"failing", "user.vemo.pin", "pinned", ENOSPC, nullptr},
      {"safe", "user.vemo.availability-control", "shred", EINVAL, nullptr},
      {"safe", "user.vemo.pin", "always", EINVAL, nullptr},
      {"bare", "user.vemo.availability-control", "evict", ENODATA, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(control(c.item, c.name, c.value), c.error) << c.item << " " << c.value;
    if (c.residency) {
      EXPECT_EQ(availability(c.item)["residency"]["state"], c.residency) << c.item;
    }
  }
  // Content stays readable after eviction, as if fetched on demand.
  EXPECT_EQ(test_support::read_file(fs_->root() / "forced"), "content");

  // Retry clears the stored error and its timestamp and sets the transfer back to queued.
  ASSERT_EQ(control("retry", "user.vemo.availability-control", "retry"), 0);
  const auto retried = availability("retry")["transfer"];
  EXPECT_EQ(retried["phase"], "queued");
  EXPECT_FALSE(retried.contains("last_error"));
  EXPECT_FALSE(retried.contains("last_error_at_ms"));

  fs_->fail_control_writes("failing", 0);
  // With the knob removed, failing's two durable replicas let the plain evict through.
  EXPECT_EQ(control("failing", "user.vemo.availability-control", "evict"), 0);
}

TEST_F(WorkspaceFuseTest, UnmountsWhenAsked) {
  // After the first call the pid is cleared, so the second call only checks the mount point and
  // returns true.
  ASSERT_TRUE(fs_->unmount());
  EXPECT_FALSE(is_mount_point(mount_point_));
  EXPECT_TRUE(fs_->unmount()) << "a second unmount is harmless";
}

TEST(WorkspaceFuse, UnmountsWhenItsTestDiesWithoutCleaningUp) {
  TempDir dir("fe-fuse-orphan");
  const auto backing = dir.folder("backing");
  const auto mount_point = dir.folder("workspace");
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  // The mount is made in a forked child, so the peer's parent is that child, and its death, not
  // the test's, is what the peer must notice.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto mounted = WorkspaceFuse::mount(backing, mount_point);
    const char answer = mounted && is_mount_point(mount_point) ? 'm' : 's';
    [[maybe_unused]] const auto ignored = ::write(report[1], &answer, 1);
    ::_exit(0);  // no destructors: as if the test had crashed
  }
  ::close(report[1]);
  char answer = 's';
  // If the child dies before writing, the read returns nothing and answer stays 's', which skips
  // the test.
  [[maybe_unused]] const auto got = ::read(report[0], &answer, 1);
  ::close(report[0]);
  ::waitpid(child, nullptr, 0);
  if (answer != 'm') GTEST_SKIP() << "FUSE cannot be mounted here";
  // The peer receives SIGTERM when its parent dies and then unmounts; this allows it up to 5 s,
  // checking every 10 ms.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (is_mount_point(mount_point) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(is_mount_point(mount_point)) << "the orphaned mount was left behind";
}

}  // namespace
}  // namespace fe::workspace_fuse
