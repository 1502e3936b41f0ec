// A newcomer in a workspace: the real program over a workspace file system that answers as the
// storage service does (FUSE, served by a child of this test). They see each file's state, read
// Properties and Availability, keep items offline and hand them back, free local space (confirming
// with Enter or cancelling with Escape the question for copies whose safety is not proved) and retry
// a failed transfer.

#include <sys/xattr.h>

#include <gtest/gtest.h>

#include "driver.h"
#include "process.h"
#include "workspace_fuse/workspace_fuse.h"

namespace fe::e2e {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using workspace_fuse::AvailabilityState;
using workspace_fuse::WorkspaceFuse;

// Mounts a FUSE workspace over a backing folder and gives four files availability states through a
// user extended attribute, then starts the program on that workspace. Tests read what the program
// shows from the accessibility tree and status messages. They read what it did by fetching the
// attribute back with backing_attribute. The mount in fs_ must outlive the client, so TearDown
// stops the client before unmounting. kNotApplied is the generic error that refused entry commands
// return.
constexpr int kEffect = 1;
constexpr int kView = 2;
constexpr char kNotApplied[] = "file operation could not be applied";

// lsetxattr acts on a symbolic link itself rather than its target, and flag 0 creates or replaces
// the attribute. Any failure returns false and leaves errno set for the caller.
bool set_attribute(const fs::path& p, const std::string& name, const std::string& value) {
  return ::lsetxattr(p.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

class Availability : public testing::Test {
 protected:
  void SetUp() override {
    // backing holds the stored bytes, and workspace is the mount point the program is pointed at.
    const fs::path backing = home_.home() / "backing";
    fs::create_directories(backing);
    fs::create_directories(workspace());
    // Checks that the home's file system accepts user extended attributes before mounting; if it
    // does not, the test is skipped instead of failing.
    write_text(home_.home() / "probe", "x");
    if (!set_attribute(home_.home() / "probe", "user.probe", "1")) {
      GTEST_SKIP() << "the temporary home's file system has no user extended attributes";
    }
    // When mounting fails, error() carries the reason into the skip message.
    auto mounted = WorkspaceFuse::mount(backing, workspace());
    if (!mounted) GTEST_SKIP() << "FUSE cannot be mounted here: " << mounted.error();
    // Kept in an optional so that TearDown can reset it, which unmounts at a chosen point after
    // the client is gone.
    fs_.emplace(std::move(*mounted));

    // Designated initialisers must name AvailabilityState's fields in declaration order, and
    // fields left out keep their defaults.
    item("report.pdf", {.bytes = 6, .durable_replicas = 1});  // a safe release
    item("draft.txt", {.bytes = 6});                          // replicas unknown: the service is busy
    item("movie.mp4", {.residency = "not_resident", .last_error = "network down"});
    item("photo.jpg", {.bytes = 6, .policy = "pinned"});
    // Set before the client is created, so the program starts with this path as a workspace root.
    home_.env()["VEMO_WORKSPACE_ROOTS"] = workspace().string();
    client_ = std::make_unique<AutomationClient>(home_, std::vector<std::string>{workspace().string()});
  }
  void TearDown() override {
    // client_ is null when SetUp skipped before creating it. Finishing it before fs_.reset()
    // ensures the program is gone before the mount under it disappears.
    if (client_) client_->finish();
    client_.reset();
    fs_.reset();
  }

  fs::path workspace() const { return home_.home() / "Workspace"; }
  void item(const char* name, const AvailabilityState& state) {
    // Every item gets the same six-byte content, which matches the bytes = 6 that some states
    // declare.
    write_text(workspace() / name, "6bytes");
    // A fatal assertion in a void helper only returns from item. SetUp keeps going, but the test
    // is already marked failed.
    ASSERT_TRUE(set_attribute(workspace() / name, "user.vemo.availability", workspace_fuse::availability_json(state)));
  }
  json entry(const std::string& command, const char* name, int kind = kEffect) {
    // Defaults to the effect kind; view commands such as availability and properties pass kView
    // instead.
    return invoke(*client_, kind, "files.entry-command", json::array({command, (workspace() / name).string()}));
  }
  std::string description(const char* name) {
    const json node = node_with_name(a11y_tree(*client_), "list item", name);
    // Returns an empty string when no list item has that name, so callers' expectations fail with
    // readable output.
    return node.is_null() ? "" : node.value("description", "");
  }
  json sheet() {
    // Finds the first node anywhere in the tree whose role is dialog, or null when no sheet is
    // open.
    return find_node(a11y_tree(*client_), [](const json& n) { return n.value("role", "") == "dialog"; });
  }
  std::string residency(const char* name) {
    // Reads the attribute as the FUSE layer recorded it, not as the program displays it. An absent
    // attribute gives an empty string.
    const auto raw = workspace_fuse::backing_attribute(workspace() / name, "user.vemo.availability");
    return raw ? json::parse(*raw)["residency"]["state"].get<std::string>() : "";
  }

  TempHome home_;
  std::optional<WorkspaceFuse> fs_;
  std::unique_ptr<AutomationClient> client_;
};

bool ends_with(const std::string& text, const std::string& end) {
  // The size test comes first, so the compare's start position cannot wrap below zero when text is
  // shorter than end.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(Availability, EachFileSaysWhereItsContentIs) {
  struct Case {
    const char* name;
    const char* state;
  };
  // Each description ends with the residency, then "Kept offline" for a pinned item, then the
  // replica status; draft.txt differs from report.pdf only in its replica count.
  const Case cases[] = {
      {"report.pdf", "Available offline. Durably replicated"},
      {"draft.txt", "Available offline. Replica status unknown"},
      {"movie.mp4", "Transfer failed. Replica status unknown"},
      {"photo.jpg", "Available offline. Kept offline. Replica status unknown"},
  };
  for (const Case& c : cases) {
    const std::string described = description(c.name);
    EXPECT_TRUE(described.starts_with("File, ")) << described;
    // Only the prefix and suffix are checked, so whatever lies between them may change freely.
    EXPECT_TRUE(ends_with(described, c.state)) << c.name << ": " << described;
  }
}

TEST_F(Availability, PropertiesAndAvailabilityDescribeOneFile) {
  // The sheet's value joins residency, storage policy, replica status and transfer state, with the
  // last error after a middle dot.
  ASSERT_EQ(entry("availability", "movie.mp4", kView)["outcome"], "completed");
  json dialog = sheet();
  ASSERT_FALSE(dialog.is_null());
  EXPECT_EQ(dialog["name"], "Availability — movie.mp4");
  EXPECT_EQ(dialog["value"],
            "Not stored on this device. Automatic storage. Replicas not verified yet. Transfer: idle · network down");
  // Escape closes the sheet, and the null result from sheet() proves that no dialog is left.
  press_key(*client_, "Escape");
  EXPECT_TRUE(sheet().is_null());

  ASSERT_EQ(entry("properties", "photo.jpg", kView)["outcome"], "completed");
  dialog = sheet();
  ASSERT_FALSE(dialog.is_null());
  EXPECT_EQ(dialog["description"], "File details, storage, sharing and history. Press Escape to close");
  const std::string lines = dialog.value("value", "");
  // Only the text up to the opening parenthesis is matched.
  EXPECT_NE(lines.find("On this device: fully stored ("), std::string::npos) << lines;
  press_key(*client_, "Escape");

  // The action answers the same way for a file without availability.
  write_text(workspace() / "plain.txt", "x");
  // The refresh, with a null payload, lists plain.txt before the command addresses it.
  invoke(*client_, kEffect, "files.refresh", nullptr);
  // A file with no availability data fails with the generic error, and the status says what to
  // select.
  const json refused = entry("availability", "plain.txt", kView);
  EXPECT_EQ(refused["outcome"], "failed");
  EXPECT_EQ(refused["error"], kNotApplied);
  EXPECT_EQ(status_message(*client_), "Select one collaborative file");
}

TEST_F(Availability, KeepOfflineAndHandBack) {
  // keep-offline pins a file on automatic storage, and its description then gains "Kept offline".
  ASSERT_EQ(entry("keep-offline", "report.pdf")["outcome"], "completed");
  EXPECT_EQ(status_message(*client_), "Keeping 1 item offline");
  EXPECT_NE(description("report.pdf").find("Kept offline"), std::string::npos);

  // Pinning an item that is already pinned is reported as a failure with its own status, not as a
  // completed no-op.
  const json again = entry("keep-offline", "report.pdf");
  EXPECT_EQ(again["outcome"], "failed");
  EXPECT_EQ(again["error"], kNotApplied);
  EXPECT_EQ(status_message(*client_), "The selected items are already kept offline");

  // automatic-storage removes the pin, and the marker leaves the description.
  ASSERT_EQ(entry("automatic-storage", "report.pdf")["outcome"], "completed");
  EXPECT_EQ(status_message(*client_), "Using automatic storage for 1 item");
  EXPECT_EQ(description("report.pdf").find("Kept offline"), std::string::npos);
}

TEST_F(Availability, FreeLocalSpaceAsksBeforeAnUnprovedRelease) {
  // report.pdf has a durable replica, so no question is asked: the recorded residency becomes
  // not_resident at once and the description reads "Online only".
  ASSERT_EQ(entry("free-local-space", "report.pdf")["outcome"], "completed");
  EXPECT_EQ(status_message(*client_), "Freeing local space for 1 item…");
  EXPECT_EQ(residency("report.pdf"), "not_resident");
  EXPECT_TRUE(ends_with(description("report.pdf"), "Online only. Durably replicated"));

  // The service cannot prove the draft safe: the question comes, and Escape leaves it alone.
  ASSERT_EQ(entry("free-local-space", "draft.txt")["outcome"], "completed");
  // The command completes even though nothing is released yet; the status announces the
  // confirmation that follows.
  EXPECT_EQ(status_message(*client_),
            "Some items have no verified copy elsewhere; confirm before their local copy is removed");
  json dialog = sheet();
  ASSERT_FALSE(dialog.is_null());
  EXPECT_EQ(dialog["name"], "Free local space — no verified copy");
  // The first button in the dialog is the removal choice; the test only reads its name and presses
  // Escape instead.
  const json button = find_node(dialog, [](const json& n) { return n.value("role", "") == "button"; });
  ASSERT_FALSE(button.is_null());
  EXPECT_EQ(button["name"], "Remove Local Copy Anyway");
  press_key(*client_, "Escape");
  EXPECT_TRUE(sheet().is_null());
  // After cancelling, the draft's recorded residency is unchanged.
  EXPECT_EQ(residency("draft.txt"), "resident");

  // Asked again and confirmed with Enter: exactly the draft is released.
  ASSERT_EQ(entry("free-local-space", "draft.txt")["outcome"], "completed");
  ASSERT_FALSE(sheet().is_null());
  // Enter confirms the sheet's removal choice.
  press_key(*client_, "Enter");
  EXPECT_TRUE(sheet().is_null());
  EXPECT_EQ(status_message(*client_), "Destructive local removal started for 1 item.");
  EXPECT_EQ(residency("draft.txt"), "not_resident");
  // photo.jpg is still resident, which shows that the confirmation released only the draft.
  EXPECT_EQ(residency("photo.jpg"), "resident");

  // Nothing left to free on a pinned item.
  const json pinned = entry("free-local-space", "photo.jpg");
  // A pinned item has no freeable local content, so the command fails.
  EXPECT_EQ(pinned["outcome"], "failed");
  EXPECT_EQ(status_message(*client_), "None of the selected items has local content that can be freed");
}

TEST_F(Availability, RetryQueuesTheFailedTransferAgain) {
  // report.pdf has no failed download, so the retry is refused.
  const json stored = entry("retry-transfer", "report.pdf");
  EXPECT_EQ(stored["outcome"], "failed");
  EXPECT_EQ(status_message(*client_), "None of the selected items has a download to retry");

  ASSERT_EQ(entry("retry-transfer", "movie.mp4")["outcome"], "completed");
  EXPECT_EQ(status_message(*client_), "Retrying 1 transfer…");
  // After the retry, the description reports the transfer as queued.
  EXPECT_TRUE(description("movie.mp4").find("Transfer queued") != std::string::npos) << description("movie.mp4");

  // A write the service refuses is reported with the item's path.
  fs_->fail_control_writes("photo.jpg", EIO);
  ASSERT_EQ(entry("automatic-storage", "photo.jpg")["outcome"], "failed");
  EXPECT_EQ(status_message(*client_),
            "Could not change offline storage: " + (workspace() / "photo.jpg").string() + ": Input/output error");
  // "retry-download" is the menu's label, not an entry command.
  EXPECT_EQ(entry("retry-download", "movie.mp4")["outcome"], "not_handled");
}

}  // namespace
}  // namespace fe::e2e
