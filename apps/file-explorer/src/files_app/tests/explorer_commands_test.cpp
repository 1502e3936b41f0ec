// The explorer core driven by commands alone, as the root widget drives it: navigation, selection,
// view settings, the archive guard, the rename flow and the drag, with no widget tree.

#include <cmath>

#include "explorer_fixture.h"
#include "files_app/command_executor.h"
#include "i18n/i18n.h"
#include "vemo_ui/persist.h"

namespace fe {
namespace {

using testing_support::ExplorerTest;

// Runs during static initialization, before any test body, so the locale is pinned to English for
// every test in this file. The comma operator lets the setenv side effect initialize a constant.
const bool kEnglish = (::setenv("LC_ALL", "en_US.UTF-8", 1), true);

class Commands : public ExplorerTest {
 protected:
  // Indexes into the current entry list, in the order the selection reports them.
  std::vector<std::size_t> selected() { return explorer().state().selection.selected(); }
};

TEST_F(Commands, NavigationWalksTheHistory) {
  std::filesystem::create_directories(folder() / "a" / "b");
  explorer_at(folder());
  EXPECT_TRUE(explorer().run(cmd::NavigateTo{folder() / "a"}));
  // The only entry in "a" is the folder "b", so index 0 opens it and adds a history step.
  ASSERT_TRUE(explorer().run(cmd::ActivateEntry{0}));  // "b", a folder: opened by navigating
  EXPECT_EQ(explorer().state().current_path, folder() / "a" / "b");
  // Two steps back go from a/b to a, then to the start folder.
  explorer().run(cmd::GoBack{});
  explorer().run(cmd::GoBack{});
  EXPECT_EQ(explorer().state().current_path, folder());
  // Forward returns to "a", and a/b is still ahead, so forward stays possible.
  explorer().run(cmd::GoForward{});
  EXPECT_EQ(explorer().state().current_path, folder() / "a");
  EXPECT_TRUE(explorer().state().history.can_go_forward());
  // Up from "a" lands on the same folder that Back would reach, but it records a fresh step that
  // drops the forward history.
  explorer().run(cmd::GoUp{});
  EXPECT_EQ(explorer().state().current_path, folder());
  EXPECT_FALSE(explorer().state().history.can_go_forward()) << "Up is a new step";
  // The start folder lists only "a", so index 5 is out of range and run reports false.
  EXPECT_FALSE(explorer().run(cmd::ActivateEntry{5})) << "no such entry";
}

TEST_F(Commands, SelectionFollowsClicksKeysAndTheContextMenuRule) {
  for (const char* name : {"a", "b", "c", "d", "e"}) touch(folder() / name);
  explorer_at(folder());
  explorer().run(cmd::ClickEntry{1});
  // With the first flag set, the click adds 3 and keeps 1.
  explorer().run(cmd::ClickEntry{3, true, false});
  EXPECT_EQ(selected(), (std::vector<std::size_t>{1, 3}));
  // With the second flag set, the selection becomes the range from the last clicked index (3) to
  // 4, and the earlier 1 is dropped.
  explorer().run(cmd::ClickEntry{4, false, true});
  EXPECT_EQ(selected(), (std::vector<std::size_t>{3, 4})) << "a range from the cursor";

  // A secondary press keeps a selection it lands in, selects an unselected item alone, and clears
  // the selection on empty space.
  struct Case {
    std::optional<std::size_t> index;
    std::vector<std::size_t> after;
  };
  // Traced against {3, 4}: index 3 is inside the selection, so it stays. Index 0 is outside, so it
  // replaces the selection with {0}. No index clears the selection to {}.
  const Case cases[] = {{3, {3, 4}}, {0, {0}}, {std::nullopt, {}}};
  for (const Case& c : cases) {
    EXPECT_TRUE(explorer().run(cmd::SelectForContextMenu{c.index}));
    EXPECT_EQ(selected(), c.after);
  }

  // The last case above left the selection empty.
  EXPECT_FALSE(explorer().run(cmd::ClearSelection{})) << "nothing selected, nothing cleared";
  // Five entries give indexes 0 to 4, so 9 is refused.
  EXPECT_FALSE(explorer().run(cmd::MoveSelection{9, false}));
  explorer().run(cmd::MoveSelection{2, false});
  // Extending from the cursor at 2 to 4 selects 2, 3 and 4.
  explorer().run(cmd::MoveSelection{4, true});
  EXPECT_EQ(selected(), (std::vector<std::size_t>{2, 3, 4}));
  EXPECT_TRUE(explorer().run(cmd::ClearSelection{}));
  EXPECT_TRUE(selected().empty());
  explorer().run(cmd::SelectAll{});
  EXPECT_EQ(selected().size(), 5u);
}

TEST_F(Commands, ViewSettingsResortAndSayWhatChanged) {
  // The sizes are 100 bytes and 1 byte, so a size order must put "small" first.
  touch(folder() / "big", std::string(100, 'x'));
  touch(folder() / "small", "x");
  explorer_at(folder());
  // In the name order "big" comes before "small", so it sits at index 0.
  explorer().run(cmd::ClickEntry{0});  // "big"
  // Column 2 orders by size here: the 1-byte file moves ahead of the 100-byte one.
  explorer().run(cmd::SortByColumn{2});
  EXPECT_EQ(names(), (std::vector<std::string>{"small", "big"}));
  EXPECT_EQ(selected(), (std::vector<std::size_t>{1})) << "the selection follows its entry";
  explorer().run(cmd::SortByColumn{2});
  EXPECT_EQ(explorer().state().sort_order, SortOrder::Descending) << "the same column flips the order";
  // Column 4 is refused, and the descending order set above stays.
  EXPECT_FALSE(explorer().run(cmd::SortByColumn{4}));

  // Sorting by column has set no status text so far.
  EXPECT_FALSE(explorer().state().status_message);
  explorer().run(cmd::SetSortKey{SortKey::Name});
  EXPECT_FALSE(explorer().state().status_message) << "the folder command sorts quietly";
  // SortBy, unlike SetSortKey, reports the new key in the status line.
  explorer().run(cmd::SortBy{SortKey::Size});
  EXPECT_EQ(explorer().state().status_message, tr("files-sort-size"));

  // Nine steps are enough to reach the top, which the level never passes.
  for (int i = 0; i < 9; ++i) explorer().run(cmd::ZoomIn{});
  EXPECT_EQ(explorer().state().zoom_level, kMaxZoomLevel);
  // A request far below the range is clamped rather than refused.
  explorer().run(cmd::SetZoom{-40});
  EXPECT_EQ(explorer().state().zoom_level, kMinZoomLevel);
  explorer().run(cmd::SetViewMode{ViewMode::Grid});
  EXPECT_EQ(explorer().state().view_mode, ViewMode::Grid);
}

// refused_in_archive judges a command value alone, so this test needs no explorer or folder.
TEST(ArchiveGuard, RefusesExactlyTheCommandsThatChangeOrTakeItems) {
  // Inside an archive these would change the read-only folder or take items out of it.
  const Command refused[] = {cmd::OpenTerminal{},
                             cmd::NewFolder{},
                             cmd::BeginRename{},
                             cmd::CommitRename{},
                             cmd::MoveToTrash{},
                             cmd::Copy{},
                             cmd::Cut{},
                             cmd::Paste{},
                             cmd::Extract{},
                             cmd::CompressSelection{},
                             cmd::NewFileFromTemplate{},
                             cmd::ArmDrag{},
                             cmd::StartDrag{}};
  // Streaming index() makes a failure identify which command was misjudged.
  for (const Command& command : refused) EXPECT_TRUE(refused_in_archive(command)) << command.index();
  // These only read, move around, or end a flow already under way, so they stay usable inside an
  // archive.
  const Command allowed[] = {cmd::CancelRename{}, cmd::UndoTrash{},      cmd::EditRename{},  cmd::NavigateTo{},
                             cmd::GoUp{},         cmd::ActivateEntry{0}, cmd::SetViewMode{}, cmd::ShowProperties{},
                             cmd::DisarmDrag{},   cmd::ClearSelection{}};
  for (const Command& command : allowed) EXPECT_FALSE(refused_in_archive(command)) << command.index();
}

TEST_F(Commands, RenameTakesTheTypedNameAndAsksTheRootForTheField) {
  touch(folder() / "a.txt", "alpha");
  explorer_at(folder());
  // Rename needs a selected entry to act on.
  EXPECT_FALSE(explorer().run(cmd::BeginRename{})) << "nothing selected";
  explorer().run(cmd::ClickEntry{0});
  ASSERT_TRUE(explorer().run(cmd::BeginRename{}));
  // The request carries the current name to prefill the field and asks for focus there.
  const UiRequests asked = explorer().take_ui_requests();
  EXPECT_EQ(asked.rename_text, "a.txt");
  EXPECT_EQ(asked.focus, FocusTarget::RenameField);
  // Taking the requests empties them, so the root widget acts on each request once.
  EXPECT_TRUE(explorer().take_ui_requests().empty()) << "taken once";

  // The surrounding spaces are trimmed before commit, so the file becomes "b.txt".
  explorer().run(cmd::EditRename{"  b.txt "});
  EXPECT_TRUE(explorer().run(cmd::CommitRename{}));
  EXPECT_EQ(names(), (std::vector<std::string>{"b.txt"}));
  // The renamed entry stays selected after the re-listing.
  EXPECT_EQ(selected(), (std::vector<std::size_t>{0}));
  EXPECT_EQ(explorer().state().status_message, tr("files-renamed"));
  // An empty rename.index means no rename is in progress.
  EXPECT_FALSE(explorer().state().rename.index);

  // Unchanged or blank: the rename just ends.
  for (const char* typed : {"b.txt", "   "}) {
    // Clears any earlier status, so the check below sees only this pass.
    explorer().clear_status();
    explorer().run(cmd::BeginRename{});
    explorer().run(cmd::EditRename{typed});
    EXPECT_FALSE(explorer().run(cmd::CommitRename{})) << typed;
    EXPECT_FALSE(explorer().state().status_message) << typed;
    EXPECT_FALSE(explorer().state().rename.index) << typed;
  }
  // The loop above ended every rename, so an edit has nothing to apply to.
  EXPECT_FALSE(explorer().run(cmd::EditRename{"x"})) << "no rename in progress";
}

TEST_F(Commands, NewFolderIsCreatedSelectedAndRenamed) {
  explorer_at(folder());
  ASSERT_TRUE(explorer().run(cmd::NewFolder{}));
  // The second folder takes the next free name, "New Folder 2".
  ASSERT_TRUE(explorer().run(cmd::NewFolder{}));
  EXPECT_EQ(names(), (std::vector<std::string>{"New Folder", "New Folder 2"}));
  ASSERT_TRUE(explorer().state().rename.index);
  // Rename starts on the folder just made, found through its index in the re-sorted list.
  EXPECT_EQ(explorer().state().entry_list()[*explorer().state().rename.index].name, "New Folder 2");
  EXPECT_EQ(explorer().take_ui_requests().rename_text, "New Folder 2");
}

TEST_F(Commands, DragCarriesTheSelectionAndADropMovesIt) {
  std::filesystem::create_directories(folder() / "Docs");
  touch(folder() / "a");
  touch(folder() / "b");
  explorer_at(folder());
  // Folders sort first, so "Docs" is index 0, and "a" and "b" are 1 and 2.
  explorer().run(cmd::ClickEntry{1});
  explorer().run(cmd::ClickEntry{2, true, false});
  // The drag is armed on "b" alone.
  explorer().run(cmd::ArmDrag{folder() / "b", {10, 10}, false, true});
  explorer().run(cmd::StartDrag{});
  const std::vector<std::filesystem::path> dragged{folder() / "a", folder() / "b"};
  // Starting the drag takes the whole selection, not just the armed path.
  EXPECT_EQ(explorer().state().drag.dragging, dragged);
  EXPECT_EQ(explorer().take_ui_requests().drag, dragged) << "offered to other applications too";

  explorer().end_drag({folder() / "Docs", false, false});
  EXPECT_FALSE(explorer().state().drag.dragging);
  EXPECT_TRUE(std::filesystem::exists(folder() / "Docs" / "a"));
  EXPECT_TRUE(std::filesystem::exists(folder() / "Docs" / "b"));
  // After the move the listing is refreshed, and only "Docs" remains here.
  EXPECT_EQ(names(), (std::vector<std::string>{"Docs"}));
  EXPECT_EQ(explorer().state().status_message,
            tr_args("files-moved-to-folder", {{"count", 2.0}, {"destination", std::string("Docs")}}));
}

TEST_F(Commands, ADropOntoItselfOrNowhereMovesNothing) {
  std::filesystem::create_directories(folder() / "Docs" / "Inner");
  explorer_at(folder());
  // "Docs", the only entry, is selected and then dragged onto its own subfolder.
  explorer().run(cmd::ClickEntry{0});
  explorer().run(cmd::StartDrag{});
  explorer().end_drag({folder() / "Docs" / "Inner", false, false});
  // Nothing moved: the child folder is still where it was.
  EXPECT_TRUE(std::filesystem::is_directory(folder() / "Docs" / "Inner"));
  EXPECT_EQ(explorer().state().status_message, tr("files-nothing-to-move"));

  explorer().clear_status();
  explorer().run(cmd::StartDrag{});
  // Without a target the drag ends silently.
  explorer().end_drag({std::nullopt, false, false});
  EXPECT_FALSE(explorer().state().status_message) << "a release over nothing just ends the drag";
  EXPECT_FALSE(explorer().state().drag.dragging);
}

TEST_F(Commands, PersistedZoomIsClampedBeforeItBecomesALevel) {
  // A level written by hand, or by another version, must not reach the view unchecked: an
  // out-of-range double does not convert to int.
  struct Case {
    double stored;
    int level;
  };
  // Each case traced: 1e308 and -1e308 clamp to the bounds, 3.9 truncates to 3, and NaN falls back
  // to 0.
  const Case cases[] = {{1e308, kMaxZoomLevel}, {-1e308, kMinZoomLevel}, {3.9, 3}, {std::nan(""), 0}};
  for (const Case& c : cases) {
    // A new document opens each pass, so every stored value starts from a clean state.
    auto doc = vemo_ui::persist::open({"fe-zoom-test", root_ / "state"});
    ASSERT_TRUE(doc) << doc.error();
    doc->set_number("files.zoom-level", c.stored);
    // This is a separate explorer from the fixture's, and it reads the stored level when the
    // document is attached.
    Explorer fresh(std::nullopt, home());
    fresh.attach_view_state(&*doc);
    EXPECT_EQ(fresh.state().zoom_level, c.level) << c.stored;
    fresh.run(cmd::SetZoom{1});
    // A later zoom change is written back to the same document as 1.0.
    EXPECT_EQ(doc->number("files.zoom-level"), 1.0) << "changes are written back";
  }
}

}  // namespace
}  // namespace fe
