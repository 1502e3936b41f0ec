// Availability requests: which items each request applies to, and the control writes answered by a
// workspace file system that behaves as the storage service does (FUSE, in a child process).

#include "collab/availability_control.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <optional>

#include "test_support/temp_dir.h"
#include "workspace_fuse/workspace_fuse.h"

namespace fe {
namespace {

namespace fs = std::filesystem;
using workspace_fuse::AvailabilityState;
using workspace_fuse::WorkspaceFuse;

// A minimal record in which only residency, phase, policy and inheritance vary. The id is a fixed
// sample.
AvailabilityProjection record(ResidencyState residency, TransferPhase phase, StoragePolicy policy,
                              bool inherited = false) {
  AvailabilityProjection a;
  a.record_id = "5f0c6b8e-4a3d-4c1b-9e2f-1a2b3c4d5e6f";
  // A not-resident item holds no bytes; every other residency gets 10.
  a.residency = {residency, residency == ResidencyState::NotResident ? 0u : 10u};
  a.transfer.phase = phase;
  a.policy = policy;
  a.policy_inherited = inherited;
  return a;
}

TEST(AvailabilityEligibility, EachRequestTakesExactlyItsItems) {
  using enum ResidencyState;
  using enum TransferPhase;
  using enum StoragePolicy;
  using R = AvailabilityRequest;
  struct Case {
    const char* what;
    std::optional<AvailabilityProjection> availability;
    ItemKind kind;
    bool keep_offline, automatic, free_space, retry;
  };
  // Read across the rows. A missing record allows nothing. KeepOffline is offered to any automatic
  // item, even one in transfer. AutomaticStorage is offered only to an item's own pin.
  // FreeLocalSpace goes only to idle files with stored bytes under their own automatic policy.
  // RetryTransfer goes to idle files that are not fully resident.
  const Case cases[] = {
      {"no record", std::nullopt, ItemKind::File, false, false, false, false},
      {"resident automatic file", record(Resident, Idle, Automatic), ItemKind::File, true, false, true, false},
      {"resident automatic folder", record(Resident, Idle, Automatic), ItemKind::Folder, true, false, false, false},
      {"partial automatic file", record(Partial, Idle, Automatic), ItemKind::File, true, false, true, true},
      {"metadata-only file", record(NotResident, Idle, Automatic), ItemKind::File, true, false, false, true},
      {"downloading file", record(Partial, Downloading, Automatic), ItemKind::File, true, false, false, false},
      {"queued file", record(NotResident, Queued, Automatic), ItemKind::File, true, false, false, false},
      {"verifying file", record(Resident, Verifying, Automatic), ItemKind::File, true, false, false, false},
      {"uploading file", record(Resident, Uploading, Automatic), ItemKind::File, true, false, false, false},
      {"own pin", record(Resident, Idle, Pinned), ItemKind::File, false, true, false, false},
      {"own pin on a folder", record(Resident, Idle, Pinned), ItemKind::Folder, false, true, false, false},
      {"pinned by parent", record(Resident, Idle, Pinned, true), ItemKind::File, false, false, false, false},
      {"pinned by parent, not stored", record(NotResident, Idle, Pinned, true), ItemKind::File, false, false, false,
       true},
      // An automatic policy handed down by a parent is still not this item's own choice.
      {"automatic by parent", record(Resident, Idle, Automatic, true), ItemKind::File, true, false, false, false},
  };
  for (const Case& c : cases) {
    // A null pointer stands for an item without an availability record.
    const AvailabilityProjection* a = c.availability ? &*c.availability : nullptr;
    EXPECT_EQ(is_eligible(R::KeepOffline, a, c.kind), c.keep_offline) << c.what;
    EXPECT_EQ(is_eligible(R::AutomaticStorage, a, c.kind), c.automatic) << c.what;
    EXPECT_EQ(is_eligible(R::FreeLocalSpace, a, c.kind), c.free_space) << c.what;
    EXPECT_EQ(is_eligible(R::RetryTransfer, a, c.kind), c.retry) << c.what;
  }
  // Only an inherited pin counts as pinned by the parent; an own pin and a missing record do not.
  const auto by_parent = record(Resident, Idle, Pinned, true);
  const auto own = record(Resident, Idle, Pinned);
  EXPECT_TRUE(pinned_by_parent(&by_parent));
  EXPECT_FALSE(pinned_by_parent(&own));
  EXPECT_FALSE(pinned_by_parent(nullptr));
}

// A backing folder and the workspace mounted over it; skips when FUSE cannot be mounted here.
class AvailabilityControl : public ::testing::Test {
 protected:
  // A host without user extended attributes or FUSE skips the test instead of failing it;
  // GTEST_SKIP in SetUp keeps the test body from running.
  void SetUp() override {
    const fs::path backing = dir_.folder("backing");
    const fs::path mount_point = dir_.folder("workspace");
    if (!test_support::set_attribute(dir_.file("probe"), "user.probe", "1")) {
      GTEST_SKIP() << "the temporary folder's file system has no user extended attributes";
    }
    auto mounted = WorkspaceFuse::mount(backing, mount_point);
    if (!mounted) GTEST_SKIP() << "FUSE cannot be mounted here: " << mounted.error();
    fs_.emplace(std::move(*mounted));
  }
  // Creates the file through the mount, then seeds its availability attribute from the given
  // state.
  fs::path item(const char* name, const AvailabilityState& state) {
    const fs::path p = fs_->root() / name;
    test_support::write_file(p, "content");
    EXPECT_TRUE(test_support::set_attribute(p, "user.vemo.availability", workspace_fuse::availability_json(state)));
    return p;
  }
  nlohmann::json availability(const fs::path& p) {
    const auto raw = workspace_fuse::backing_attribute(p, "user.vemo.availability");
    // A missing attribute yields null JSON, which equals no expected string, so such checks fail
    // instead of throwing.
    return raw ? nlohmann::json::parse(*raw) : nlohmann::json();
  }

  test_support::TempDir dir_{"fe-avail"};
  std::optional<WorkspaceFuse> fs_;
};

TEST_F(AvailabilityControl, WritesReachTheServiceAndItsAnswersAreSorted) {
  // Only safe.txt and failing.txt record a durable replica. The test expects the safe release of
  // unsafe.txt to come back unverified, with the file still resident.
  const fs::path safe = item("safe.txt", {.bytes = 7, .durable_replicas = 1});
  const fs::path unsafe = item("unsafe.txt", {.bytes = 7});
  const fs::path failing = item("failing.txt", {.bytes = 7, .durable_replicas = 1});
  // Never created, so a write to it is expected to fail with ENOENT.
  const fs::path gone = fs_->root() / "gone.txt";
  fs_->fail_control_writes("failing.txt", EIO);

  // The failures sit between items that succeed, to show that one failure does not stop the rest.
  // They are reported in target order.
  const fs::path targets[] = {unsafe, failing, gone, safe};
  const ControlReport report = write_controls(targets, ControlWrite::Evict);
  // Only safe.txt counts as written; the busy answer for unsafe.txt is neither written nor a
  // failure.
  EXPECT_EQ(report.written, 1u);
  EXPECT_EQ(report.unverified, std::vector<fs::path>{unsafe}) << "busy is the service's answer, not a failure";
  EXPECT_EQ(report.failures, (std::vector<ControlFailure>{{failing, EIO}, {gone, ENOENT}}));
  EXPECT_EQ(availability(safe)["residency"]["state"], "not_resident") << "a failure never stops the others";
  EXPECT_EQ(availability(unsafe)["residency"]["state"], "resident");

  // Busy is only special for the safe release: the forced one makes it metadata-only.
  const fs::path again[] = {unsafe};
  // The destructive release needs no durable replica, so the same file now becomes not resident.
  const ControlReport forced = write_controls(again, ControlWrite::EvictDestructive);
  EXPECT_EQ(forced.written, 1u);
  EXPECT_EQ(availability(unsafe)["residency"]["state"], "not_resident");
}

TEST_F(AvailabilityControl, EachWriteCarriesItsValue) {
  // The file starts not resident with a recorded error, so Retry can be seen both to queue and to
  // clear that error.
  const fs::path file = item("a.txt", {.residency = "not_resident", .last_error = "network down"});
  struct Case {
    ControlWrite write;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {ControlWrite::Pin, "policy", "pinned"},
      {ControlWrite::Unpin, "policy", "automatic"},
      {ControlWrite::Retry, "phase", "queued"},
  };
  // The writes apply in order to the same file, and each is checked right after it is made.
  for (const Case& c : cases) {
    ASSERT_TRUE(write_control(file, c.write)) << control_value(c.write);
    const auto a = availability(file);
    // The phase sits under "transfer", while the policy is a top-level member.
    const auto& value = std::string(c.key) == "phase" ? a["transfer"]["phase"] : a[c.key];
    EXPECT_EQ(value, c.expected) << control_value(c.write);
  }
  EXPECT_FALSE(availability(file)["transfer"].contains("last_error")) << "the retry cleared the error";
}

TEST_F(AvailabilityControl, ALinkIsNeverFollowed) {
  const fs::path target = item("target.txt", {.bytes = 7});
  const fs::path link = fs_->root() / "link.txt";
  // A relative link target resolves next to the link, inside the mount.
  fs::create_symlink("target.txt", link);
  const auto written = write_control(link, ControlWrite::Pin);
  ASSERT_FALSE(written);
  // Linux refuses user attributes on a symbolic link itself with EPERM. The target's policy is
  // still automatic, which shows the write did not reach it.
  EXPECT_EQ(written.error(), EPERM) << "user attributes cannot be set on a link itself";
  EXPECT_EQ(availability(target)["policy"], "automatic");
}

}  // namespace
}  // namespace fe
