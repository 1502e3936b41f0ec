// Reading the whole window through the accessibility tree: every control a screen reader reaches
// has a name, in every face of the window, and the root describes the folder it shows.

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "driver.h"

namespace fe::e2e {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Each test gets a temporary home whose work folder holds one folder and one file, so a fresh
// window shows two items.
class Accessibility : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = home_.home() / "work";
    make_tree(folder_, {"Docs"}, {"a.txt"});
  }
  // Each call launches a new instance under automation with the given window size, opened on the
  // work folder.
  std::unique_ptr<AutomationClient> start(const std::string& size) {
    return std::make_unique<AutomationClient>(home_, std::vector<std::string>{"--window-size", size, folder_.string()});
  }
  // Every node of a role that a screen reader announces by name, without one.
  static void collect_unnamed(const json& node, std::vector<std::string>& out) {
    // These are the roles the check requires a name for. A node with one of these roles and an
    // absent or empty name is reported as its JSON dump, so a failure shows the offending node.
    // Children are visited recursively, so every node in the tree is checked.
    static const std::set<std::string> named_roles = {"button",     "link",   "list item",     "list",
                                                      "text field", "menu",   "toggle button", "menu item",
                                                      "heading",    "dialog", "column header"};
    if (named_roles.contains(node.value("role", "")) && node.value("name", "").empty()) out.push_back(node.dump());
    if (node.contains("children")) {
      for (const auto& child : node["children"]) collect_unnamed(child, out);
    }
  }
  static std::vector<std::string> unnamed(AutomationClient& c) {
    std::vector<std::string> out;
    collect_unnamed(a11y_tree(c), out);
    return out;
  }

  TempHome home_;
  fs::path folder_;
};

// For each window size, no unnamed control may appear in the list view, the grid view (switched
// through a folder command), the rename field (Home then F2 on the first item), or the location
// entry while completions show (Ctrl+L, Ctrl+A to select, then typing "~/").
TEST_F(Accessibility, EveryFaceOfTheWindowNamesItsControls) {
  for (const char* size : {"600x500", "1280x800"}) {
    auto c = start(size);
    EXPECT_EQ(unnamed(*c), std::vector<std::string>{}) << size << " list";
    c->request({{"op", "invoke"}, {"kind", 2}, {"action", "files.folder-command"}, {"payload", "grid"}});
    EXPECT_EQ(unnamed(*c), std::vector<std::string>{}) << size << " grid";
    press_key(*c, "Home");
    press_key(*c, "F2");
    EXPECT_FALSE(node_with_id(a11y_tree(*c), "files.rename_input").is_null());
    EXPECT_EQ(unnamed(*c), std::vector<std::string>{}) << size << " renaming";
    // Escape closes the rename field before the location editor is opened.
    press_key(*c, "Escape");
    press_key(*c, "l", {"ctrl"});
    press_key(*c, "a", {"ctrl"});
    type_text(*c, "~/");
    EXPECT_EQ(unnamed(*c), std::vector<std::string>{}) << size << " editing the location with completions";
  }
}

// The root's value counts the items and then the selection too, joined by two spaces, a middle dot
// and two spaces. After the folder is emptied on disk and Ctrl+H is pressed, the value must read
// as empty, with no busy or error state, no retry control and no child holding either state.
TEST_F(Accessibility, TheRootDescribesTheShownFolder) {
  auto c = start("1280x800");
  auto root = a11y_tree(*c);
  EXPECT_EQ(root["role"], "group");
  EXPECT_EQ(root["name"], "Files activity");
  EXPECT_EQ(root["description"], "Current folder: " + folder_.string());
  EXPECT_EQ(root["value"], "2 items");
  press_key(*c, "Down");
  EXPECT_EQ(a11y_tree(*c)["value"], "2 items  ·  1 selected");
  auto toggle_hidden = [&] { press_key(*c, "h", {"ctrl"}); };
  fs::remove_all(folder_ / "Docs");
  fs::remove(folder_ / "a.txt");
  toggle_hidden();
  auto empty = a11y_tree(*c);
  EXPECT_EQ(empty["value"], "This folder is empty");
  EXPECT_FALSE(has_state(empty, "busy") || has_state(empty, "error"));
  EXPECT_TRUE(node_with_id(empty, "files-retry-folder").is_null());
  EXPECT_TRUE(find_node(empty, [](const json& n) { return has_state(n, "busy") || has_state(n, "error"); }).is_null())
      << "an empty folder has no folder-state child";
}

// Right after start, no Places row is selected and the list's value is "Home".
TEST_F(Accessibility, PlacesMarkTheCurrentOneButFocusNoneUntilTheSidebarIsUsed) {
  auto c = start("1280x800");
  const std::string home = home_.home().string();
  auto places = node_with_name(a11y_tree(*c), "list", "Places");
  ASSERT_FALSE(places.is_null());
  EXPECT_EQ(places["value"], "Home") << "no row is current: a key would act on the first";
  for (const auto& row : places["children"]) EXPECT_FALSE(has_state(row, "selected")) << row.dump();

  // Backspace goes up from the work folder to home. The only row marked selected must then be the
  // one described as the home favourite, and neither the list nor any row may take focus.
  press_key(*c, "Backspace");
  places = node_with_name(a11y_tree(*c), "list", "Places");
  EXPECT_FALSE(has_state(places, "focused"));
  for (const auto& row : places["children"]) {
    EXPECT_FALSE(has_state(row, "focused")) << row.dump();
    EXPECT_EQ(has_state(row, "selected"), row["description"] == "Favourite, " + home) << row.dump();
  }
}

// After the Documents place is clicked and Backspace goes up, exactly one row, Home, is selected
// and no row is focused.
TEST_F(Accessibility, PlacesFollowTheShownFolderAfterTheSidebarWasUsed) {
  fs::create_directories(home_.home() / "Documents");
  auto c = start("1280x800");
  const json documents = node_with_name(node_with_name(a11y_tree(*c), "list", "Places"), "list item", "Documents");
  ASSERT_FALSE(documents.is_null());
  // The click lands at the centre of the row's reported bounds.
  const auto at = centre_of_rect(documents["bounds"].get<Rect4>());
  click(*c, at[0], at[1]);
  ASSERT_EQ(snapshot(*c)["directory"], (home_.home() / "Documents").string());
  // Up goes home; the sidebar's value and its one selected row follow the folder shown.
  press_key(*c, "Backspace");
  ASSERT_EQ(snapshot(*c)["directory"], home_.home().string());
  const json places = node_with_name(a11y_tree(*c), "list", "Places");
  EXPECT_EQ(places["value"], "Home");
  std::vector<std::string> selected;
  std::vector<std::string> focused;
  for (const auto& row : places["children"]) {
    if (has_state(row, "selected")) selected.push_back(row["name"]);
    if (has_state(row, "focused")) focused.push_back(row["name"]);
  }
  EXPECT_EQ(selected, std::vector<std::string>{"Home"});
  EXPECT_EQ(focused, std::vector<std::string>{}) << "the keyboard is in the list, not the sidebar";
}

// The list's column headers: in the tree before the list, each saying how it sorts, following clicks.
TEST_F(Accessibility, ColumnHeadersSayHowTheListIsSorted) {
  auto c = start("1280x800");
  // Each call reads a fresh tree and returns a (name, sort) pair for every header. A missing
  // "sort" reads as an empty string, and a missing header group yields an empty list after a
  // recorded failure.
  auto sorts = [&] {
    std::vector<std::pair<std::string, std::string>> out;
    const json tree = a11y_tree(*c);
    const json headers = node_with_name(tree, "group", "Column headers");
    EXPECT_FALSE(headers.is_null()) << tree.dump();
    if (headers.is_null()) return out;
    for (const auto& h : headers["children"]) {
      EXPECT_EQ(h["role"], "column header");
      out.emplace_back(h["name"], h.value("sort", ""));
    }
    return out;
  };
  using Sorts = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(sorts(), (Sorts{{"Name", "ascending"}, {"Size", "none"}, {"Modified", "none"}}));
  // Headers come right before the list they belong to.
  const json tree = a11y_tree(*c);
  const json* parent = nullptr;
  // The recursive walk records the node that has a direct child named "Column headers". The
  // pointer stays valid because the tree outlives it.
  std::function<void(const json&)> find_parent = [&](const json& node) {
    if (!node.contains("children")) return;
    for (const auto& child : node["children"]) {
      if (child.value("name", "") == "Column headers") parent = &node;
      find_parent(child);
    }
  };
  find_parent(tree);
  ASSERT_NE(parent, nullptr);
  // The header group's next sibling must be the list named "Files".
  const auto names = child_names(*parent);
  const auto at = std::ranges::find(names, "Column headers");
  ASSERT_NE(at, names.end());
  ASSERT_NE(at + 1, names.end());
  EXPECT_EQ(*(at + 1), "Files");

  // The ASSERT inside this lambda only returns from the lambda, not from the test.
  auto click_header = [&](const std::string& name) {
    const json header = node_with_name(a11y_tree(*c), "column header", name);
    ASSERT_FALSE(header.is_null()) << name;
    const auto m = centre_of_rect(header["bounds"].get<Rect4>());
    click(*c, m[0], m[1]);
  };
  click_header("Size");
  EXPECT_EQ(snapshot(*c)["sort_by"], "Size") << "the header's rectangle is where a press sorts";
  EXPECT_EQ(sorts(), (Sorts{{"Name", "none"}, {"Size", "ascending"}, {"Modified", "none"}}));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // not a double click
  // A second click on the same header reverses its direction to descending and leaves the other
  // headers at none.
  click_header("Size");
  EXPECT_EQ(sorts(), (Sorts{{"Name", "none"}, {"Size", "descending"}, {"Modified", "none"}}));
  // The grid sorts from the toolbar: no headers there.
  c->request({{"op", "invoke"}, {"kind", 2}, {"action", "files.folder-command"}, {"payload", "grid"}});
  EXPECT_TRUE(node_with_name(a11y_tree(*c), "group", "Column headers").is_null());
}

// A disabled button must report disabled and not focusable, and an enabled one the reverse.
// Forward starts disabled and becomes enabled after Alt+Left.
TEST_F(Accessibility, DisabledButtonsSaySo) {
  auto c = start("1280x800");
  auto states_of = [&](const std::string& id) {
    const json node = node_with_id(a11y_tree(*c), id);
    EXPECT_FALSE(node.is_null()) << id;
    return std::pair{has_state(node, "disabled"), has_state(node, "focusable")};
  };
  // Nothing to go forward to yet; Up has a parent.
  EXPECT_EQ(states_of("files.forward"), std::pair(true, false));
  EXPECT_EQ(states_of("files.up"), std::pair(false, true));
  press_key(*c, "Left", {"alt"});
  EXPECT_EQ(states_of("files.forward"), std::pair(false, true));
  // At the root there is no parent.
  press_key(*c, "l", {"ctrl"});
  press_key(*c, "a", {"ctrl"});
  type_text(*c, "/");
  press_key(*c, "Enter");
  ASSERT_EQ(snapshot(*c)["directory"], "/");
  EXPECT_EQ(states_of("files.up"), std::pair(true, false));
  EXPECT_EQ(states_of("files.back"), std::pair(false, true));
  // The view-mode toggle group has a name.
  const json toggle = node_with_id(a11y_tree(*c), "files.view-mode");
  ASSERT_FALSE(toggle.is_null());
  EXPECT_EQ(toggle.value("name", ""), "View mode");
}

}  // namespace
}  // namespace fe::e2e
