// The load-error page belongs to the folder that failed: leaving it by Up, Back or a typed
// location shows the next folder without the error, also after the periodic re-listing. The
// failure is a real permission error: a folder of mode 000 read by a program without the
// privilege to ignore file modes.

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "driver.h"

namespace fe::e2e {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class ErrorPage : public testing::Test {
 protected:
  void SetUp() override {
    work_ = home_.home() / "work";
    make_tree(work_, {"Private", "Open"}, {"a.txt"});
    make_tree(work_ / "Private", {}, {"secret.txt"});
    ASSERT_EQ(::chmod((work_ / "Private").c_str(), 0), 0);
    // Root reads any folder whatever its mode; run the program without that privilege.
    if (::geteuid() == 0) {
      auto setpriv = find_on_path("setpriv");
      if (!setpriv) GTEST_SKIP() << "setpriv is not on PATH: as root no folder can be made unreadable";
      home_.launcher() = {setpriv->string(), "--bounding-set=-dac_override,-dac_read_search",
                          "--inh-caps=-dac_override,-dac_read_search", "--"};
      auto probe =
          run_tool({setpriv->string(), "--bounding-set=-dac_override,-dac_read_search",
                    "--inh-caps=-dac_override,-dac_read_search", "--", "/bin/ls", (work_ / "Private").string()},
                   home_.environment());
      if (probe.exit_code == 0) GTEST_SKIP() << "the folder stays readable without the privileges: " << probe.out;
    } else if (::access((work_ / "Private").c_str(), R_OK) == 0) {
      GTEST_SKIP() << "a folder of mode 000 is readable here";
    }
  }
  void TearDown() override {
    // So that the temporary home can be removed.
    ::chmod((work_ / "Private").c_str(), 0755);
  }
  std::unique_ptr<AutomationClient> start(const fs::path& folder) {
    return std::make_unique<AutomationClient>(home_, std::vector<std::string>{folder.string()});
  }
  // The snapshot's error flag and the root's error state agree; answers the flag.
  static bool shows_error(AutomationClient& c) {
    const bool flag = snapshot(c)["has_error"].get<bool>();
    const json tree = a11y_tree(c);
    EXPECT_EQ(has_state(tree, "error"), flag) << tree.dump();
    EXPECT_EQ(node_with_id(tree, "files-retry-folder").is_null(), !flag);
    return flag;
  }
  static std::string directory(AutomationClient& c) { return snapshot(c)["directory"]; }

  TempHome home_;
  fs::path work_;
};

TEST_F(ErrorPage, UpFromAnUnreadableFolderShowsTheParentWithoutTheError) {
  auto c = start(work_ / "Private");
  ASSERT_TRUE(shows_error(*c));
  EXPECT_NE(a11y_tree(*c).value("value", "").find("Permission denied"), std::string::npos);
  press_key(*c, "Backspace");
  EXPECT_EQ(directory(*c), work_.string());
  EXPECT_FALSE(shows_error(*c));
  // The periodic re-listing (every 0.75 s here) keeps it so.
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  EXPECT_FALSE(shows_error(*c));
  EXPECT_EQ(snapshot(*c)["entry_count"], 3);
}

TEST_F(ErrorPage, EveryWayOutOfTheErrorPageClearsIt) {
  auto c = start(work_);
  ASSERT_FALSE(shows_error(*c));
  struct Way {
    const char* name;
    std::function<void(AutomationClient&)> leave;
    fs::path lands_in;
  };
  const fs::path work = work_;
  const Way ways[] = {
      {"Up button",
       [](AutomationClient& a) {
         auto r = rect_of(a, "files.up");
         ASSERT_TRUE(r);
         auto m = centre_of_rect(*r);
         click(a, m[0], m[1]);
       },
       work},
      {"Back", [](AutomationClient& a) { press_key(a, "Left", {"alt"}); }, work},
      {"typed location",
       [work](AutomationClient& a) {
         press_key(a, "l", {"ctrl"});
         press_key(a, "a", {"ctrl"});
         type_text(a, (work / "Open").string());
         press_key(a, "Enter");
       },
       work / "Open"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // Into the unreadable folder through the typed location, so that Back leads out of it.
    if (directory(*c) != work_.string()) {
      press_key(*c, "l", {"ctrl"});
      press_key(*c, "a", {"ctrl"});
      type_text(*c, work_.string());
      press_key(*c, "Enter");
    }
    press_key(*c, "l", {"ctrl"});
    press_key(*c, "a", {"ctrl"});
    type_text(*c, (work_ / "Private").string());
    press_key(*c, "Enter");
    ASSERT_EQ(directory(*c), (work_ / "Private").string());
    ASSERT_TRUE(shows_error(*c));
    way.leave(*c);
    EXPECT_EQ(directory(*c), way.lands_in.string());
    EXPECT_FALSE(shows_error(*c));
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    EXPECT_FALSE(shows_error(*c)) << "after the periodic re-listing";
  }
}

}  // namespace
}  // namespace fe::e2e
