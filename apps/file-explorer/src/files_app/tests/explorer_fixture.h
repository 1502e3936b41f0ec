#pragma once
// A real explorer core over a temporary folder tree, with HOME and the workspace variable pinned: no
// widget tree and no renderer.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "files_app/explorer.h"
#include "test_support/scoped_env.h"

namespace fe {

// Stages situations that only background work makes.
struct ExplorerTestProbe {
  static ExplorerState& state(Explorer& explorer) { return explorer.state_; }
  // Folder listings started so far: loads and re-listings.
  static std::uint64_t listings(const Explorer& explorer) { return explorer.listings_; }
  // How long a starting re-listing is waited for; zero leaves every result to a later sync.
  static void set_relist_grace(Explorer& explorer, Explorer::Clock::duration grace) { explorer.relist_grace_ = grace; }
  // How long a load is waited for before the loading page shows; zero leaves every load to a sync.
  static void set_load_wait(Explorer& explorer, Explorer::Clock::duration wait) { explorer.load_wait_ = wait; }
  // Syncs until the pending load (if any) is shown; false after `limit`.
  static bool finish_load(Explorer& explorer, std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    const auto end = Explorer::Clock::now() + limit;
    while (explorer.state().loading) {
      if (Explorer::Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      explorer.take_background_results();
    }
    return true;
  }
  // Syncs at `now` until the running re-listing (if any) has been taken; false after `limit`.
  static bool finish_relist(Explorer& explorer, Explorer::Clock::time_point now,
                            std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    const auto end = Explorer::Clock::now() + limit;
    while (explorer.next_wake() < explorer.next_refresh()) {
      if (Explorer::Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      explorer.sync(now);
    }
    return true;
  }
};

namespace testing_support {

using test_support::ScopedEnv;

class ExplorerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "fe-explorer-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    root_ = pattern;
    std::filesystem::create_directories(home());
    std::filesystem::create_directories(folder());
    env_.push_back(std::make_unique<ScopedEnv>("HOME", home().string()));
    env_.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", (home() / ".local/share").string()));
    env_.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (home() / ".config").string()));
    env_.push_back(std::make_unique<ScopedEnv>("VEMO_WORKSPACE_ROOTS", std::string()));
  }
  void TearDown() override {
    explorer_.reset();
    env_.clear();
    std::filesystem::remove_all(root_);
  }

  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path folder() const { return root_ / "folder"; }
  void touch(const std::filesystem::path& p, const std::string& content = {}) const { std::ofstream(p) << content; }

  Explorer& explorer() {
    if (!explorer_) explorer_ = std::make_unique<Explorer>(std::nullopt, home());
    return *explorer_;
  }
  Explorer& explorer_at(const std::filesystem::path& path) {
    explorer().navigate_to(path);
    return *explorer_;
  }
  // One periodic refresh at `now`, waited for until its background listing has been taken.
  void relist(Explorer::Clock::time_point now) {
    explorer().sync(now);
    ASSERT_TRUE(ExplorerTestProbe::finish_relist(explorer(), now)) << "the re-listing never finished";
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& e : explorer().state().entry_list()) out.push_back(e.name);
    return out;
  }

  std::filesystem::path root_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
  std::unique_ptr<Explorer> explorer_;
};

}  // namespace testing_support
}  // namespace fe
