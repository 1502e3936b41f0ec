// The explorer's own state rules: status texts, loading, navigation history and the periodic
// re-listing.

#include <chrono>

#include "explorer_fixture.h"

namespace fe {
namespace {

using namespace std::chrono_literals;
using testing_support::ExplorerTest;

TEST_F(ExplorerTest, StatusKeepsTheFirst512Characters) {
  std::string text;
  // The text has 600 characters that alternate a one-byte "a" with a two-byte "ä", so a byte-count
  // cut could split a character.
  for (int i = 0; i < 600; ++i) text += (i % 2) ? "ä" : "a";
  explorer().set_status(text);
  const std::string& kept = *explorer().state().status_message;
  EXPECT_EQ(kept, truncate_chars(text, 512));
  std::size_t chars = 0;
  // This counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which gives the
  // number of characters kept.
  for (unsigned char c : kept) chars += (c & 0xC0) != 0x80;
  EXPECT_EQ(chars, 512u);
}

TEST_F(ExplorerTest, RefreshIntervalGrowsWithTheFolder) {
  // The boundaries are: under 512 entries gives 750 ms, 512 to 4095 gives 3 s, 4096 to 19999 gives
  // 12 s, and 20000 and up gives 30 s.
  EXPECT_EQ(Explorer::refresh_interval(511), 750ms);
  EXPECT_EQ(Explorer::refresh_interval(512), 3s);
  EXPECT_EQ(Explorer::refresh_interval(4095), 3s);
  EXPECT_EQ(Explorer::refresh_interval(4096), 12s);
  EXPECT_EQ(Explorer::refresh_interval(19999), 12s);
  EXPECT_EQ(Explorer::refresh_interval(20000), 30s);
}

TEST_F(ExplorerTest, LoadingAFolderListsSortsAndHidesDotFiles) {
  touch(folder() / "b.txt");
  touch(folder() / "A.txt");
  touch(folder() / ".hidden");
  std::filesystem::create_directories(folder() / "zdir");
  explorer_at(folder());
  // Folders come before files, and ".hidden" is absent.
  EXPECT_EQ(names(), (std::vector<std::string>{"zdir", "A.txt", "b.txt"}));
  EXPECT_FALSE(explorer().state().load_error);
}

TEST_F(ExplorerTest, UnreadableFolderReportsAndStaysUsable) {
  explorer_at(folder() / "missing");
  ASSERT_TRUE(explorer().state().load_error);
  EXPECT_NE(explorer().state().load_error->find("Could not open this folder: "), std::string::npos);
  EXPECT_TRUE(explorer().state().entry_list().empty());
  // A failed load still records the requested folder as current.
  EXPECT_EQ(explorer().state().current_path, folder() / "missing");
  // Stepping back loads the previous folder, which clears the error.
  explorer().go_back();
  EXPECT_FALSE(explorer().state().load_error);
}

TEST_F(ExplorerTest, HistoryStepsOnlyForNewFolders) {
  std::filesystem::create_directories(folder() / "sub");
  explorer_at(folder());
  const auto back_before = explorer().state().history.back_stack().size();
  explorer().navigate_to(folder());  // the same folder again: a reload, not a step
  EXPECT_EQ(explorer().state().history.back_stack().size(), back_before);
  explorer().navigate_to(folder() / "sub");
  explorer().go_back();
  EXPECT_EQ(explorer().state().current_path, folder());
  // Back from "sub" leaves exactly that folder ahead.
  ASSERT_EQ(explorer().state().history.forward_stack().size(), 1u);
  explorer().navigate_to(home());
  EXPECT_TRUE(explorer().state().history.forward_stack().empty()) << "a new step after back drops forward history";
}

TEST_F(ExplorerTest, UpStopsAtTheRoot) {
  // "/" has no parent, so Up neither moves nor records a step.
  explorer_at("/");
  EXPECT_FALSE(explorer().can_go_up());
  const auto steps = explorer().state().history.back_stack().size();
  explorer().go_up();
  EXPECT_EQ(explorer().state().current_path, "/");
  EXPECT_EQ(explorer().state().history.back_stack().size(), steps);
}

TEST_F(ExplorerTest, PeriodicRelistingPicksUpNewFilesAndKeepsTheSelection) {
  touch(folder() / "a");
  touch(folder() / "c");
  explorer_at(folder());
  explorer().run(cmd::ClickEntry{1});  // "c"
  // One second ahead puts the small folder past its 750 ms refresh interval.
  auto now = Explorer::Clock::now() + 1s;
  relist(now);
  const auto* unchanged = explorer().state().entries.get();
  now += 1s;
  relist(now);
  // Comparing pointers shows that the identical listing was not replaced.
  EXPECT_EQ(explorer().state().entries.get(), unchanged) << "an unchanged listing is kept as it is";

  touch(folder() / "b");
  now += 1s;
  relist(now);
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
  // "c" moved from index 1 to 2, and the selection moved with it.
  EXPECT_EQ(explorer().state().selection.selected(), (std::vector<std::size_t>{2}));
}

TEST_F(ExplorerTest, NothingIsRelistedWhileRenaming) {
  touch(folder() / "a");
  explorer_at(folder());
  explorer().run(cmd::ClickEntry{0});
  ASSERT_TRUE(explorer().run(cmd::BeginRename{}));
  touch(folder() / "b");
  // The refresh is due, but an open rename holds the listing, so "b" stays out.
  relist(Explorer::Clock::now() + 5s);
  EXPECT_EQ(names(), (std::vector<std::string>{"a"}));
}

TEST_F(ExplorerTest, VanishedFolderIsReportedAtTheNextRefresh) {
  std::filesystem::create_directories(folder() / "gone");
  explorer_at(folder() / "gone");
  std::filesystem::remove(folder() / "gone");
  relist(Explorer::Clock::now() + 5s);
  EXPECT_TRUE(explorer().state().load_error);

  std::filesystem::create_directories(folder() / "gone");
  touch(folder() / "gone" / "back");
  // The later time makes another refresh due, and that refresh finds the recreated folder.
  relist(Explorer::Clock::now() + 10s);
  EXPECT_FALSE(explorer().state().load_error) << "a folder that came back is shown again";
  EXPECT_EQ(names(), (std::vector<std::string>{"back"}));
}

}  // namespace
}  // namespace fe
