// Opening a folder lists it on a background worker: a folder that is not listed within the load wait
// shows the loading page, and only the last folder asked for is ever shown.

#include <chrono>

#include "explorer_fixture.h"

namespace fe {
namespace {

using testing_support::ExplorerTest;

using Probe = ExplorerTestProbe;

TEST_F(ExplorerTest, ASlowFolderShowsTheLoadingPageUntilItsListingArrives) {
  std::filesystem::create_directories(folder() / "slow");
  touch(folder() / "slow" / "b");
  touch(folder() / "slow" / "a");
  explorer_at(folder());
  // Index 0 is the only entry, "slow". Selecting it and setting a status lets the checks below
  // show that the loading page clears both the selection and status_message.
  explorer().run(cmd::ClickEntry{0});
  explorer().set_status("left behind");
  // With the load wait set to {}, navigate_to returns while the listing is still with the worker,
  // so the loading state itself can be checked.
  Probe::set_load_wait(explorer(), {});

  explorer().navigate_to(folder() / "slow");
  EXPECT_TRUE(explorer().state().loading);
  EXPECT_EQ(explorer().state().current_path, folder() / "slow") << "the page names the folder being loaded";
  EXPECT_TRUE(names().empty()) << "nothing of the folder left is shown";
  EXPECT_TRUE(explorer().state().selection.selected().empty());
  EXPECT_FALSE(explorer().state().status_message);
  EXPECT_TRUE(explorer().background_work_running()) << "the window keeps looking for the result";

  // finish_load must report success before anything is taken. The files were made b then a, yet
  // the names come back a, b, so the listing is shown sorted and not in creation order.
  ASSERT_TRUE(Probe::finish_load(explorer()));
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(explorer().state().load_error);
  EXPECT_FALSE(explorer().background_work_running());
}

TEST_F(ExplorerTest, OnlyTheLastFolderAskedForIsShown) {
  for (const char* name : {"first", "second"}) {
    std::filesystem::create_directories(folder() / name);
    touch(folder() / name / (std::string(name) + ".txt"));
  }
  explorer_at(folder());
  Probe::set_load_wait(explorer(), {});
  explorer().navigate_to(folder() / "first");
  explorer().navigate_to(folder() / "second");
  // Two navigations in a row leave two workers. finish_load waits for the load, and the repeated
  // take_background_results calls that follow give any late result for "first" a chance to be
  // applied.
  ASSERT_TRUE(Probe::finish_load(explorer()));
  // However the two workers finished, the first one's listing is never shown.
  for (int i = 0; i < 20; ++i) explorer().take_background_results();
  EXPECT_EQ(explorer().state().current_path, folder() / "second");
  EXPECT_EQ(names(), std::vector<std::string>{"second.txt"});
}

TEST_F(ExplorerTest, AFolderThatFailsToLoadLateShowsItsError) {
  explorer_at(folder());
  Probe::set_load_wait(explorer(), {});
  // "missing" is never created, so the worker's listing fails. The error holds the system's text
  // for a missing path and is matched only as a substring.
  explorer().navigate_to(folder() / "missing");
  ASSERT_TRUE(Probe::finish_load(explorer()));
  ASSERT_TRUE(explorer().state().load_error);
  EXPECT_NE(explorer().state().load_error->find("No such file or directory"), std::string::npos)
      << *explorer().state().load_error;
  EXPECT_TRUE(names().empty());
}

TEST_F(ExplorerTest, AFolderAskedForAtLaunchIsShownWhenTheWindowFirstDraws) {
  touch(folder() / "a");
  // The third constructor argument is the folder asked for at launch. Its listing is already shown
  // on construction: loading is false without any finish_load call.
  explorer_ = std::make_unique<Explorer>(std::nullopt, home(), folder());
  EXPECT_FALSE(explorer().state().loading);
  EXPECT_EQ(names(), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace fe
