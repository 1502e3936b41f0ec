// Listing the shown folder: a folder asked for at launch is listed once, and the periodic re-listing
// runs on a background worker whose result is applied only while it still belongs to what is shown.

#include <chrono>
#include <functional>

#include "explorer_fixture.h"

namespace fe {
namespace {

using namespace std::chrono_literals;
using testing_support::ExplorerTest;

using Probe = ExplorerTestProbe;

TEST_F(ExplorerTest, AFolderAskedForAtLaunchIsTheOnlyOneListed) {
  touch(folder() / "b");
  touch(folder() / "a");
  // listings counts how many times a folder was listed. A count of 1 here means home() was never
  // listed first, even though it stays on the back stack as the one place back leads to.
  explorer_ = std::make_unique<Explorer>(std::nullopt, home(), folder());
  EXPECT_EQ(Probe::listings(*explorer_), 1u) << "the start folder is not listed before the one asked for";
  EXPECT_EQ(explorer_->state().current_path, folder());
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(explorer_->state().history.back_stack().size(), 1u) << "back still leads to the start folder";
  EXPECT_EQ(explorer_->state().history.back_stack().front(), home());

  // The first refresh falls due after the listing, not before it is shown.
  explorer_->sync(Explorer::Clock::now());
  EXPECT_EQ(Probe::listings(*explorer_), 1u);

  // Without a launch folder the explorer opens home() and lists it once, so the count of 1 holds
  // in both cases.
  explorer_ = std::make_unique<Explorer>(std::nullopt, home());
  EXPECT_EQ(Probe::listings(*explorer_), 1u);
  EXPECT_EQ(explorer_->state().current_path, home());
}

TEST_F(ExplorerTest, TheNextRefreshFallsDueAnIntervalAfterALoad) {
  struct Case {
    std::size_t files;
    Explorer::Clock::duration interval;
  };
  // The wait before the next refresh grows with the folder: 3 entries give at least 750ms, 600
  // entries at least 3s. The check uses >= against a time read before navigate_to, so it holds
  // however long the load itself took.
  const Case cases[] = {{3, 750ms}, {600, 3s}};
  for (const Case& c : cases) {
    const auto dir = folder() / std::to_string(c.files);
    std::filesystem::create_directories(dir);
    for (std::size_t i = 0; i < c.files; ++i) touch(dir / ("f" + std::to_string(i)));
    explorer();
    const auto before = Explorer::Clock::now();
    explorer().navigate_to(dir);
    EXPECT_GE(explorer().next_refresh(), before + c.interval) << c.files << " entries";
  }
}

TEST_F(ExplorerTest, AnUnchangedRelistingLeavesEverythingShownAlone) {
  touch(folder() / "a");
  explorer_at(folder());
  // Selecting "a" lets the last check show that a relisting which changes nothing also leaves the
  // selection alone.
  explorer().run(cmd::ClickEntry{0});
  (void)explorer().take_structure_dirty();
  // The entries pointer is kept to show that an unchanged listing keeps the same list object
  // instead of swapping in a new one.
  const auto* shown = explorer().state().entries.get();
  const auto listed_before = Probe::listings(explorer());

  // Relisting one second ahead makes the refresh due. The listing count rising by exactly one
  // shows that the listing ran, even though nothing shown changed.
  relist(Explorer::Clock::now() + 1s);
  EXPECT_EQ(Probe::listings(explorer()), listed_before + 1) << "the folder was listed again";
  EXPECT_EQ(explorer().state().entries.get(), shown);
  EXPECT_FALSE(explorer().take_structure_dirty()) << "nothing to lay out or draw again";
  EXPECT_EQ(explorer().state().selection.selected(), (std::vector<std::size_t>{0}));
}

TEST_F(ExplorerTest, ChangesOnDiskAppearAtTheNextRefresh) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> change;
    std::vector<std::string> names;
    std::uint64_t size_of_b;
  };
  // Each case changes the folder after "b" is selected: adding c, removing a (so b moves from
  // index 1 to 0), or writing four bytes into b so its size becomes 4.
  const Case cases[] = {
      {"added", [this](const auto& dir) { touch(dir / "c"); }, {"a", "b", "c"}, 0},
      {"removed", [](const auto& dir) { std::filesystem::remove(dir / "a"); }, {"b"}, 0},
      {"grown", [this](const auto& dir) { touch(dir / "b", "four"); }, {"a", "b"}, 4},
  };
  auto now = Explorer::Clock::now();
  for (const Case& c : cases) {
    const auto dir = folder() / c.what;
    std::filesystem::create_directories(dir);
    touch(dir / "a");
    touch(dir / "b");
    explorer_at(dir);
    explorer().run(cmd::ClickEntry{1});  // "b"
    c.change(dir);
    // now moves 10s forward for each case, so every relist lands past the refresh due time of the
    // explorer just opened.
    now += 10s;
    relist(now);
    EXPECT_EQ(names(), c.names) << c.what;
    const auto at = explorer().index_of(dir / "b");
    ASSERT_TRUE(at) << c.what;
    EXPECT_EQ(explorer().state().entry_list()[*at].size, c.size_of_b) << c.what;
    // The selection follows the path and not the index. In the "removed" case b's index drops from
    // 1 to 0, and the selection becomes {0}.
    EXPECT_EQ(explorer().state().selection.selected(), (std::vector<std::size_t>{*at})) << c.what << ": kept by path";
  }
}

// A re-listing that finishes after the user moved on must not bring back what was shown before.
TEST_F(ExplorerTest, ARelistingOvertakenByTheUserIsDropped) {
  struct Case {
    const char* what;
    std::function<void(Explorer&)> meanwhile;
    std::vector<std::string> names;
  };
  // Each case acts while the worker's listing of a, b, c is still outstanding. In the first,
  // second and fourth cases c is absent, so the worker's result was not applied. In the
  // hidden-items case the names match the folder as it is after the toggle.
  const Case cases[] = {
      {"navigated elsewhere", [this](Explorer& x) { x.navigate_to(folder() / "other"); }, {"x"}},
      {"sorted the other way", [](Explorer& x) { x.run(cmd::SetSortDirection{SortOrder::Descending}); }, {"b", "a"}},
      {"showed hidden items", [](Explorer& x) { x.run(cmd::ToggleHidden{}); }, {".h", "a", "b", "c"}},
      {"began a rename",
       [](Explorer& x) {
         x.run(cmd::ClickEntry{0});
         x.run(cmd::BeginRename{});
       },
       {"a", "b"}},
  };
  std::filesystem::create_directories(folder() / "other");
  touch(folder() / "other" / "x");
  auto now = Explorer::Clock::now();
  for (const Case& c : cases) {
    // The folder is rebuilt and the explorer reset for each case. Every case then starts from the
    // same a, b, .h listing, with no relisting left over from the one before.
    std::filesystem::remove_all(folder() / "shown");
    std::filesystem::create_directories(folder() / "shown");
    for (const char* name : {"a", "b", ".h"}) touch(folder() / "shown" / name);
    explorer_.reset();
    explorer_at(folder() / "shown");
    // With the relist grace set to {}, the sync below starts a re-listing, as the next_wake check
    // confirms.
    Probe::set_relist_grace(explorer(), {});

    touch(folder() / "shown" / "c");
    now += 10s;
    explorer().sync(now);  // the worker lists a, b, c; nothing is taken yet
    // next_wake earlier than next_refresh means a worker result is still awaited. Once that result
    // is taken or dropped the two become equal, which is checked at the end of each case.
    ASSERT_LT(explorer().next_wake(), explorer().next_refresh()) << c.what << ": a re-listing runs";
    c.meanwhile(explorer());
    ASSERT_TRUE(Probe::finish_relist(explorer(), now)) << c.what;
    EXPECT_EQ(names(), c.names) << c.what;
    EXPECT_EQ(explorer().next_wake(), explorer().next_refresh()) << c.what << ": nothing left to look at";
  }
}

TEST_F(ExplorerTest, ADroppedRelistingIsFollowedByTheNextRefresh) {
  touch(folder() / "a");
  touch(folder() / "b");
  explorer_at(folder());
  Probe::set_relist_grace(explorer(), {});
  touch(folder() / "c");
  auto now = Explorer::Clock::now() + 1s;
  explorer().sync(now);
  // Reversing the sort while the worker holds a, b, c drops its result, so only b, a show. The
  // relist one second later must still run and bring in c, so a dropped result does not stop later
  // refreshes.
  explorer().run(cmd::SetSortDirection{SortOrder::Descending});
  ASSERT_TRUE(Probe::finish_relist(explorer(), now));
  EXPECT_EQ(names(), (std::vector<std::string>{"b", "a"}));
  relist(now + 1s);
  EXPECT_EQ(names(), (std::vector<std::string>{"c", "b", "a"}));
}

}  // namespace
}  // namespace fe
