// Internal drag and drop in the list view, driven through the automation mode: items dropped on a
// folder row or on the toolbar's Up button move there on disk, and the status tells how it went.

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "driver.h"
#include "process.h"

namespace fe::e2e {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Every test starts with work holding Docs, Music, a.txt, b.txt and c.txt, where each file holds
// its own name. Docs/c.txt holds "kept", so moving c.txt into Docs always clashes with an existing
// name.
class Drop : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(work() / "Docs");
    fs::create_directories(work() / "Music");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) write_text(work() / name, name);
    write_text(work() / "Docs/c.txt", "kept");
    // The tree is written before the client starts, and the tests read row rectangles right away
    // with no reload step.
    client_ = std::make_unique<AutomationClient>(home_, std::vector<std::string>{work().string()});
  }

  // work sits directly under the temporary home, so the Up button's parent folder is that home.
  fs::path work() const { return home_.home() / "work"; }

  // The check is a non-fatal EXPECT, so a missing rectangle falls back to the centre of an
  // all-zero rectangle, (0, 0), and the test goes on to its own checks.
  std::array<double, 2> centre(const std::string& id) {
    const auto r = rect_of(*client_, id);
    EXPECT_TRUE(r.has_value()) << id;
    const auto c = centre_of_rect(r.value_or(Rect4{}));
    return {c[0], c[1]};
  }
  std::array<double, 2> row(const std::string& name) { return centre("file_row:" + name); }
  // Presses on the row, moves well past the start distance and releases at `to`.
  void drag_row(const std::string& name, std::array<double, 2> to) { drag(*client_, row(name), to, 6); }

  TempHome home_;
  std::unique_ptr<AutomationClient> client_;
};

TEST_F(Drop, FileDroppedOnAFolderRowMovesIntoIt) {
  drag_row("a.txt", row("Docs"));
  EXPECT_EQ(status_message(*client_), "Moved 1 item to “Docs”");
  EXPECT_EQ(sorted_names(work() / "Docs"), (std::vector<std::string>{"a.txt", "c.txt"}));
  EXPECT_FALSE(fs::exists(work() / "a.txt"));
  EXPECT_EQ(read_text(work() / "Docs/a.txt"), "a.txt");
  // After a.txt leaves, work lists Docs, Music, b.txt and c.txt, which makes 4.
  EXPECT_EQ(snapshot(*client_)["entry_count"], 4) << "the folder is reloaded";
}

TEST_F(Drop, FolderDroppedOnItselfMovesNothing) {
  const auto docs = row("Docs");
  // Still inside the Docs row, but far enough for the drag to start.
  drag_row("Docs", {docs[0] + 60, docs[1] + 3});
  EXPECT_EQ(status_message(*client_), "Nothing to move");
  // The top folder and Docs stay exactly as SetUp made them.
  EXPECT_EQ(sorted_names(work()), (std::vector<std::string>{"Docs", "Music", "a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(sorted_names(work() / "Docs"), std::vector<std::string>{"c.txt"});
}

TEST_F(Drop, ThreeFilesWithOneClashMoveAllAndNeverReplace) {
  const auto a = row("a.txt");
  const auto b = row("b.txt");
  const auto c = row("c.txt");
  // The click selects a.txt, shift-clicking b.txt extends the selection to a.txt–b.txt, and
  // ctrl-clicking c.txt adds c.txt.
  click(*client_, a[0], a[1]);
  modified_click(*client_, b[0], b[1], {"shift"});
  modified_click(*client_, c[0], c[1], {"ctrl"});
  ASSERT_EQ(snapshot(*client_)["selected_names"], json::array({"a.txt", "b.txt", "c.txt"}));
  // A plain press on one item of the selection drags all of it.
  drag_row("b.txt", row("Docs"));
  EXPECT_EQ(status_message(*client_), "Moved 3 items to “Docs”");
  // The clashing c.txt becomes "c 2.txt". It sorts before "c.txt" because a space (0x20) is below
  // '.' (0x2E).
  EXPECT_EQ(sorted_names(work() / "Docs"), (std::vector<std::string>{"a.txt", "b.txt", "c 2.txt", "c.txt"}));
  EXPECT_EQ(sorted_names(work()), (std::vector<std::string>{"Docs", "Music"}));
  EXPECT_EQ(read_text(work() / "Docs/c.txt"), "kept") << "a move never replaces";
  EXPECT_EQ(read_text(work() / "Docs/c 2.txt"), "c.txt") << "it takes the next free name instead";
}

TEST_F(Drop, ThreeFilesWhereOneVanishedMoveTwoAndCountTheFailure) {
  const auto a = row("a.txt");
  const auto c = row("c.txt");
  click(*client_, a[0], a[1]);
  // Shift-clicking from a.txt to c.txt selects all three files through b.txt.
  modified_click(*client_, c[0], c[1], {"shift"});
  const auto from = row("b.txt");
  const auto to = row("Docs");
  pointer(*client_, "move", from[0], from[1]);
  pointer(*client_, "press", from[0], from[1]);
  // This move of 20 px right and 4 px down puts the drag under way before the file is removed.
  pointer(*client_, "move", from[0] + 20, from[1] + 4);
  // Another program takes one of the dragged files away before the drop.
  fs::remove(work() / "b.txt");
  pointer(*client_, "move", to[0], to[1]);
  pointer(*client_, "release", to[0], to[1]);
  EXPECT_EQ(status_message(*client_), "Moved 2 to “Docs” (1 failed)");
  EXPECT_EQ(sorted_names(work() / "Docs"), (std::vector<std::string>{"a.txt", "c 2.txt", "c.txt"}));
  EXPECT_EQ(read_text(work() / "Docs/c.txt"), "kept");
}

TEST_F(Drop, APlainClickInAMultiItemSelectionWithoutADragSelectsThatItemAlone) {
  const auto a = row("a.txt");
  const auto c = row("c.txt");
  click(*client_, a[0], a[1]);
  modified_click(*client_, c[0], c[1], {"shift"});
  ASSERT_EQ(snapshot(*client_)["selected_names"], json::array({"a.txt", "b.txt", "c.txt"}));
  const auto b = row("b.txt");
  pointer(*client_, "press", b[0], b[1]);
  EXPECT_EQ(snapshot(*client_)["selected_names"], json::array({"a.txt", "b.txt", "c.txt"}))
      << "the press keeps the selection for a drag";
  // The release is only 3 px from the press, so it counts as a click and the selection collapses
  // to the pressed row.
  pointer(*client_, "release", b[0] + 3, b[1]);
  EXPECT_EQ(snapshot(*client_)["selected_names"], json::array({"b.txt"}));
  // With the rows in the order Docs, Music, a.txt, b.txt, b.txt is at index 3.
  EXPECT_EQ(snapshot(*client_)["primary_index"], 3);
}

TEST_F(Drop, ItemDroppedOnTheUpButtonMovesToTheParent) {
  drag_row("Music", centre("files.up"));
  // The parent of work is the temporary home, so the status names the home folder's own file name.
  const std::string parent = home_.home().filename().string();
  EXPECT_EQ(status_message(*client_), "Moved 1 item to “" + parent + "”");
  EXPECT_TRUE(fs::is_directory(home_.home() / "Music"));
  EXPECT_FALSE(fs::exists(work() / "Music"));
  EXPECT_EQ(snapshot(*client_)["directory"], work().string()) << "dropping on Up does not navigate";
}

}  // namespace
}  // namespace fe::e2e
