// Where the keyboard is: one focused node at a time, the entries after every way of going somewhere,
// the list after leaving the location field, and toolbar clicks that leave the arrows to the list.

#include <gtest/gtest.h>

#include "driver.h"

namespace fe::e2e {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Each test gets a fresh home and a program started on work, whose listing the tests read as Docs,
// a.txt, b.txt, so one Down from a.txt selects b.txt and one Down with nothing selected selects
// Docs.
class Focus : public testing::Test {
 protected:
  void SetUp() override {
    work_ = home_.home() / "work";
    make_tree(work_, {"Docs", "Docs/Inner"}, {"a.txt", "b.txt"});
    client_ = std::make_unique<AutomationClient>(home_, std::vector<std::string>{work_.string()});
  }

  // The ids (or roles, for nodes without one) of every node that says it has the focus.
  std::vector<std::string> focused() {
    std::vector<std::string> out;
    // A std::function rather than a plain lambda, so the walk can call itself; it visits a node
    // before its children, so the ids come out in tree order.
    std::function<void(const json&)> walk = [&](const json& node) {
      // A node with neither an id nor a role is listed as an empty string.
      if (has_state(node, "focused")) out.push_back(node.value("id", node.value("role", std::string())));
      if (node.contains("children")) {
        for (const auto& child : node["children"]) walk(child);
      }
    };
    walk(a11y_tree(*client_));
    return out;
  }
  bool list_focused() {
    const json list = node_with_name(a11y_tree(*client_), "list", "Files");
    // False when no list named Files is in the tree.
    return !list.is_null() && has_state(list, "focused");
  }
  std::array<double, 2> centre(const std::string& id) {
    auto r = rect_of(*client_, id);
    // A missing rectangle fails the test here but still yields the centre of a default Rect4, so
    // the caller's click goes ahead.
    EXPECT_TRUE(r) << id;
    auto c = centre_of_rect(r.value_or(Rect4{}));
    return {c[0], c[1]};
  }
  void click_id(const std::string& id) {
    auto c = centre(id);
    click(*client_, c[0], c[1]);
  }
  json selected() { return snapshot(*client_)["selected_names"]; }

  TempHome home_;
  fs::path work_;
  std::unique_ptr<AutomationClient> client_;
};

TEST_F(Focus, APressOnARowWhileTheLocationIsEditedTakesTheKeyboard) {
  press_key(*client_, "l", {"ctrl"});
  // Comparing with a one-element vector also fails if a second node claims the focus.
  EXPECT_EQ(focused(), std::vector<std::string>{"files.path_input"});
  click_id("file_row:a.txt");
  EXPECT_EQ(focused(), std::vector<std::string>{"list"}) << "only one node has the focus";
  press_key(*client_, "Down");
  EXPECT_EQ(selected(), json::array({"b.txt"})) << "the next Down goes to the list";
}

TEST_F(Focus, EscapeInTheLocationFieldGivesTheKeyboardBackToTheList) {
  press_key(*client_, "l", {"ctrl"});
  press_key(*client_, "Escape");
  EXPECT_TRUE(list_focused());
  press_key(*client_, "Down");
  // With no selection, Down selects the first row.
  EXPECT_EQ(selected(), json::array({"Docs"}));
}

TEST_F(Focus, EveryWayOfGoingSomewhereEndsInTheList) {
  // A typed location.
  press_key(*client_, "l", {"ctrl"});
  press_key(*client_, "a", {"ctrl"});
  type_text(*client_, (work_ / "Docs").string());
  press_key(*client_, "Enter");
  ASSERT_EQ(snapshot(*client_)["directory"], (work_ / "Docs").string());
  EXPECT_TRUE(list_focused()) << "after a typed location";

  // The toolbar's Up button.
  click_id("files.up");
  ASSERT_EQ(snapshot(*client_)["directory"], work_.string());
  EXPECT_TRUE(list_focused()) << "after Up";
  press_key(*client_, "Down");
  EXPECT_EQ(selected(), json::array({"Docs"}));

  // A breadcrumb.
  const json crumbs = node_with_name(a11y_tree(*client_), "group", "Breadcrumbs");
  ASSERT_FALSE(crumbs.is_null());
  // The first child of the Breadcrumbs group is taken as the home crumb; the check below asks only
  // that the directory left work.
  const json home_crumb = crumbs["children"].front();
  const auto mid = centre_of_rect(home_crumb["bounds"].get<Rect4>());
  click(*client_, mid[0], mid[1]);
  ASSERT_NE(snapshot(*client_)["directory"], work_.string());
  EXPECT_TRUE(list_focused()) << "after a breadcrumb";
}

TEST_F(Focus, AFocusedListWithoutASelectionSaysSo) {
  click_id("file_row:a.txt");
  press_key(*client_, "Escape");
  // Escape clears the selection that the click on a.txt made, yet the list keeps the focus.
  EXPECT_TRUE(selected().empty());
  EXPECT_TRUE(list_focused());
}

TEST_F(Focus, TheViewModeToggleLeavesTheArrowsToTheList) {
  click_id("file_row:a.txt");
  click_id("files.view-mode:grid");
  ASSERT_EQ(snapshot(*client_)["view_mode"], "Grid");
  click_id("files.view-mode:list");
  // Down must move the selection from a.txt, clicked before the toggles, to b.txt and leave the
  // view mode as the last toggle set it.
  press_key(*client_, "Down");
  EXPECT_EQ(snapshot(*client_)["view_mode"], "List") << "the toggle kept no keys";
  EXPECT_EQ(selected(), json::array({"b.txt"}));
}

}  // namespace
}  // namespace fe::e2e
