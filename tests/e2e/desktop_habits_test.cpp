// What desktop users expect of the list, end to end: a double click opens, the view follows the
// keyboard cursor and pages by what it shows, typed letters find names, Tab completes a location,
// and links say where they lead.

#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "driver.h"

namespace fe::e2e {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class DesktopHabits : public testing::Test {
 protected:
  void SetUp() override {
    work_ = home_.home() / "work";
    fs::create_directories(work_);
    open_log_ = home_.home() / "opened.log";
    home_.env()["VEMO_HOST_OPEN_LOG"] = open_log_.string();
  }
  std::unique_ptr<AutomationClient> start(std::vector<std::string> args = {}) {
    args.push_back(work_.string());
    return std::make_unique<AutomationClient>(home_, args);
  }
  // The paths handed to the desktop opener, one per line.
  std::vector<std::string> opened() {
    std::vector<std::string> out;
    std::ifstream in(open_log_);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  static std::string directory(AutomationClient& c) { return snapshot(c)["directory"]; }
  static json selected(AutomationClient& c) { return snapshot(c)["selected_names"]; }
  static std::array<double, 2> centre_of(AutomationClient& c, const std::string& id) {
    auto r = rect_of(c, id);
    EXPECT_TRUE(r) << id;
    const auto c4 = centre_of_rect(r.value_or(Rect4{}));
    return {c4[0], c4[1]};
  }
  // Whether the entry's row lies wholly inside the scroll viewport.
  static bool row_visible(AutomationClient& c, const std::string& name) {
    const json s = snapshot(c);
    const auto viewport = s["viewport_rect"].get<Rect4>();
    auto row = rect_of(c, "file_row:" + name);
    if (!row) return false;
    return (*row)[1] >= viewport[1] - 0.01 && (*row)[3] <= viewport[3] + 0.01;
  }

  TempHome home_;
  fs::path work_;
  fs::path open_log_;
};

// ---- Double click -----------------------------------------------------------------------------

TEST_F(DesktopHabits, ADoubleClickOpensFoldersAndFiles) {
  make_tree(work_, {"Docs"}, {"a.txt"});
  auto c = start();
  // Two presses in quick succession on a file: the opener gets it.
  const auto file = centre_of(*c, "file_row:a.txt");
  click(*c, file[0], file[1]);
  click(*c, file[0], file[1]);
  EXPECT_EQ(opened(), std::vector<std::string>{(work_ / "a.txt").string()});
  EXPECT_EQ(directory(*c), work_.string());
  // On a folder: it opens in the window.
  const auto folder = centre_of(*c, "file_row:Docs");
  click(*c, folder[0], folder[1]);
  click(*c, folder[0], folder[1]);
  EXPECT_EQ(directory(*c), (work_ / "Docs").string());
  EXPECT_EQ(opened().size(), 1u) << "a folder never goes to the opener";
}

TEST_F(DesktopHabits, TwoClicksApartOnlySelect) {
  make_tree(work_, {"Docs"}, {"a.txt"});
  auto c = start();
  const auto folder = centre_of(*c, "file_row:Docs");
  click(*c, folder[0], folder[1]);
  // Longer than the double-click interval.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  click(*c, folder[0], folder[1]);
  EXPECT_EQ(directory(*c), work_.string());
  EXPECT_EQ(selected(*c), json::array({"Docs"}));
  // Two quick clicks on two different rows are two selections, not an opening.
  const auto file = centre_of(*c, "file_row:a.txt");
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  click(*c, folder[0], folder[1]);
  click(*c, file[0], file[1]);
  EXPECT_EQ(directory(*c), work_.string());
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(selected(*c), json::array({"a.txt"}));
}

TEST_F(DesktopHabits, TheSecondPressOfADoubleClickNeverStartsADrag) {
  make_tree(work_, {"Docs"}, {"a.txt"});
  auto c = start();
  const auto file = centre_of(*c, "file_row:a.txt");
  const auto folder = centre_of(*c, "file_row:Docs");
  click(*c, file[0], file[1]);
  // The second press moves on to the folder's row before it is released: no drag, no move.
  pointer(*c, "press", file[0], file[1]);
  for (int i = 1; i <= 4; ++i) {
    pointer(*c, "move", file[0], file[1] + (folder[1] - file[1]) * i / 4);
  }
  pointer(*c, "release", folder[0], folder[1]);
  EXPECT_TRUE(fs::exists(work_ / "a.txt"));
  EXPECT_FALSE(fs::exists(work_ / "Docs" / "a.txt"));
  EXPECT_EQ(opened(), std::vector<std::string>{(work_ / "a.txt").string()});
}

// ---- The view follows the keyboard ------------------------------------------------------------

class FollowTheCursor : public DesktopHabits {
 protected:
  void SetUp() override {
    DesktopHabits::SetUp();
    for (int i = 0; i < 80; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "file-%02d.txt", i);
      std::ofstream(work_ / name) << name;
    }
  }
  static std::string cursor_name(AutomationClient& c) {
    const json s = snapshot(c);
    const json names = s["selected_names"];
    return names.size() == 1 ? names[0].get<std::string>() : std::string();
  }
};

TEST_F(FollowTheCursor, EndAndHomeBringTheirRowIntoView) {
  auto c = start({"--window-size", "900x500"});
  ASSERT_FALSE(row_visible(*c, "file-79.txt")) << "the folder must be longer than the window";
  const auto first = centre_of(*c, "file_row:file-00.txt");
  click(*c, first[0], first[1]);
  press_key(*c, "End");
  EXPECT_EQ(cursor_name(*c), "file-79.txt");
  EXPECT_TRUE(row_visible(*c, "file-79.txt"));
  press_key(*c, "Home");
  EXPECT_EQ(cursor_name(*c), "file-00.txt");
  EXPECT_TRUE(row_visible(*c, "file-00.txt"));
}

TEST_F(FollowTheCursor, PageDownAndPageUpMoveByWhatTheViewShows) {
  auto c = start({"--window-size", "900x500"});
  const auto first = centre_of(*c, "file_row:file-00.txt");
  click(*c, first[0], first[1]);
  // The rows wholly inside the viewport make a page.
  int shown = 0;
  for (int i = 0; i < 80; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "file-%02d.txt", i);
    if (row_visible(*c, name)) ++shown;
  }
  ASSERT_GT(shown, 3);
  ASSERT_LT(shown, 40);
  auto index_of = [](const std::string& name) { return std::stoi(name.substr(5, 2)); };
  press_key(*c, "PageDown");
  const std::string after_one = cursor_name(*c);
  ASSERT_FALSE(after_one.empty());
  // A page, give or take the partly shown row.
  EXPECT_NEAR(index_of(after_one), shown, 1.0);
  EXPECT_TRUE(row_visible(*c, after_one));
  press_key(*c, "PageDown");
  press_key(*c, "PageDown");
  const std::string after_three = cursor_name(*c);
  EXPECT_NEAR(index_of(after_three), 3 * index_of(after_one), 1.0);
  EXPECT_TRUE(row_visible(*c, after_three));
  press_key(*c, "PageUp");
  EXPECT_EQ(index_of(cursor_name(*c)), index_of(after_three) - index_of(after_one));
  EXPECT_TRUE(row_visible(*c, cursor_name(*c)));
  // Past the end it stops on the last entry.
  for (int i = 0; i < 10; ++i) press_key(*c, "PageDown");
  EXPECT_EQ(cursor_name(*c), "file-79.txt");
  EXPECT_TRUE(row_visible(*c, "file-79.txt"));
}

TEST_F(FollowTheCursor, GridArrowsKeepTheCursorTileInView) {
  auto c = start({"--window-size", "900x500"});
  invoke(*c, 2, "files.folder-command", "grid");
  ASSERT_EQ(snapshot(*c)["view_mode"], "Grid");
  const auto first = centre_of(*c, "file_row:file-00.txt");
  click(*c, first[0], first[1]);
  for (int i = 0; i < 30; ++i) press_key(*c, "Down");
  EXPECT_EQ(cursor_name(*c), "file-79.txt");
  EXPECT_TRUE(row_visible(*c, "file-79.txt"));
}

// ---- Type-ahead -------------------------------------------------------------------------------

TEST_F(DesktopHabits, TypedLettersGoToTheNextMatchingName) {
  make_tree(work_, {"Beta-folder"}, {"alpha.txt", "beta.txt", "bravo.txt", "charlie.txt"});
  auto c = start();
  const auto first = centre_of(*c, "file_row:alpha.txt");
  click(*c, first[0], first[1]);
  struct Step {
    const char* keys;
    int pause_ms;  // before typing
    const char* selected;
  };
  const Step steps[] = {
      {"b", 0, "beta.txt"},                                   // the next name after the cursor that starts with it
      {"b", 0, "bravo.txt"},                                  // the same letter again: the next one
      {"b", 0, "Beta-folder"},                                // wraps round; names compare without case
      {"b", 0, "beta.txt"},      {"c", 1100, "charlie.txt"},  // after a pause a new search
      {"br", 1100, "bravo.txt"},                              // letters in quick succession add up
      {"z", 1100, "bravo.txt"},                               // no match: the selection stays
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    std::this_thread::sleep_for(std::chrono::milliseconds(step.pause_ms));
    for (const char* k = step.keys; *k; ++k) press_key(*c, std::string(1, *k));
    EXPECT_EQ(selected(*c), json::array({step.selected}));
  }
  EXPECT_EQ(directory(*c), work_.string()) << "typing never opens";
}

// ---- Location entry ---------------------------------------------------------------------------

TEST_F(DesktopHabits, TabTakesTheCompletionAndAFolderGetsItsSlash) {
  fs::create_directories(home_.home() / "Music" / "Albums");
  auto c = start();
  press_key(*c, "l", {"ctrl"});
  press_key(*c, "a", {"ctrl"});
  type_text(*c, "~/Mu");
  press_key(*c, "Tab");
  json field = node_with_id(a11y_tree(*c), "files.path_input");
  ASSERT_FALSE(field.is_null()) << "Tab stays in the field";
  EXPECT_EQ(field.value("value", ""), "~/Music/");
  EXPECT_EQ(directory(*c), work_.string()) << "nothing is opened before Enter";
  // The list now completes inside the folder, and Tab again takes its first item.
  type_text(*c, "A");
  press_key(*c, "Tab");
  field = node_with_id(a11y_tree(*c), "files.path_input");
  EXPECT_EQ(field.value("value", ""), "~/Music/Albums/");
  press_key(*c, "Enter");
  EXPECT_EQ(directory(*c), (home_.home() / "Music" / "Albums").string());
}

TEST_F(DesktopHabits, EscapeWithTheListOpenLeavesTheFieldInOnePress) {
  fs::create_directories(home_.home() / "Music");
  fs::create_directories(home_.home() / "Movies");
  make_tree(work_, {}, {"a.txt"});
  auto c = start();
  press_key(*c, "l", {"ctrl"});
  press_key(*c, "a", {"ctrl"});
  type_text(*c, "~/M");
  json field = node_with_id(a11y_tree(*c), "files.path_input");
  ASSERT_FALSE(field.is_null());
  ASSERT_FALSE(find_node(field, [](const json& n) { return n.value("role", "") == "list"; }).is_null())
      << "the completions are shown";
  press_key(*c, "Escape");
  const json tree = a11y_tree(*c);
  EXPECT_TRUE(node_with_id(tree, "files.path_input").is_null()) << "the field closed with its list";
  EXPECT_FALSE(node_with_name(tree, "group", "Breadcrumbs").is_null());
  EXPECT_EQ(directory(*c), work_.string());
}

// ---- Links ------------------------------------------------------------------------------------

TEST_F(DesktopHabits, LinksOpenWhatTheyLeadToAndABrokenOneSaysSo) {
  make_tree(work_, {"Docs"}, {"a.txt"});
  fs::create_symlink("Docs", work_ / "to-docs");
  fs::create_symlink("a.txt", work_ / "to-a");
  fs::create_symlink("gone.txt", work_ / "dangling");
  auto c = start();
  // A link to a folder keeps the link's place in the order (not among the folders).
  const json list = node_with_name(a11y_tree(*c), "list", "Files");
  std::vector<std::string> names;
  for (const auto& child : list.value("children", json::array())) names.push_back(child["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Docs", "a.txt", "dangling", "to-a", "to-docs"}));

  auto open = [&](const std::string& name) {
    const auto at = centre_of(*c, "file_row:" + name);
    click(*c, at[0], at[1]);
    press_key(*c, "Enter");
  };
  open("dangling");
  EXPECT_EQ(status_message(*c), "\u201cdangling\u201d points to an item that no longer exists");
  EXPECT_EQ(directory(*c), work_.string());
  EXPECT_FALSE(snapshot(*c)["has_error"].get<bool>());
  EXPECT_TRUE(opened().empty());
  open("to-a");
  EXPECT_EQ(opened(), std::vector<std::string>{(work_ / "to-a").string()});
  open("to-docs");
  EXPECT_EQ(directory(*c), (work_ / "to-docs").string());
  EXPECT_FALSE(snapshot(*c)["has_error"].get<bool>());
}

}  // namespace
}  // namespace fe::e2e
