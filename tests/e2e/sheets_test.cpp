// Sheets and folder states through the real program: a sheet opened by key is the window's modal
// dialog and holds the keyboard; Escape, a press outside and the close box dismiss it and the focus
// returns; the load-error page's Try Again is reached by Tab and by the control action; the empty
// folder and the empty Trash say so.

#include <functional>

#include <gtest/gtest.h>

#include "driver.h"
#include "process.h"

namespace fe::e2e {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class Sheets : public testing::Test {
 protected:
  void start(const fs::path& folder) {
    client_ = std::make_unique<AutomationClient>(
        home_, std::vector<std::string>{"--window-size", "1000x700", folder.string()});
  }
  fs::path work() const { return home_.home() / "work"; }
  json tree() { return a11y_tree(*client_); }
  json dialog() {
    return find_node(tree(), [](const json& n) { return n.value("role", "") == "dialog"; });
  }
  json file_list() { return node_with_name(tree(), "list", "Files"); }
  Rect4 bounds(const json& node) { return node["bounds"].get<Rect4>(); }

  TempHome home_;
  std::unique_ptr<AutomationClient> client_;
};

TEST_F(Sheets, TheShortcutSheetHoldsTheFocusAndGivesItBack) {
  make_tree(work(), {"Docs"}, {"a.txt"});
  start(work());
  press_key(*client_, "Down");
  ASSERT_TRUE(has_state(file_list(), "focused"));

  struct Case {
    const char* name;
    std::function<void(const Rect4& panel)> dismiss;
  };
  const Case cases[] = {
      {"Escape", [&](const Rect4&) { press_key(*client_, "Escape"); }},
      {"press outside", [&](const Rect4& panel) { click(*client_, panel[0] - 10, panel[1] - 10); }},
      // Inside the widened close box, off the glyph itself.
      {"close box", [&](const Rect4& panel) { click(*client_, panel[2] - 10, panel[1] + 8); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    press_key(*client_, "F1");
    const json sheet = dialog();
    ASSERT_FALSE(sheet.is_null());
    EXPECT_EQ(sheet["name"], "Keyboard shortcuts");
    EXPECT_TRUE(has_state(sheet, "modal"));
    EXPECT_TRUE(has_state(sheet, "focused"));
    EXPECT_EQ(sheet["description"],
              "Files controls that work with the current desktop keyboard convention. Press "
              "Escape to close");
    EXPECT_EQ(child_names(sheet).size(), 2u + 11u) << "heading, summary and the eleven shortcut lines";
    // While open the sheet takes every key: Down does not move the cursor behind it.
    press_key(*client_, "Down");
    EXPECT_FALSE(dialog().is_null());
    // A press on the panel itself keeps it; Enter without an action keeps it too.
    const Rect4 panel = bounds(sheet);
    click(*client_, (panel[0] + panel[2]) / 2, (panel[1] + panel[3]) / 2);
    press_key(*client_, "Enter");
    EXPECT_FALSE(dialog().is_null());

    c.dismiss(panel);
    EXPECT_TRUE(dialog().is_null());
    EXPECT_TRUE(has_state(file_list(), "focused")) << "the keyboard is back in the list";
    EXPECT_EQ(snapshot(*client_)["primary_index"], 0) << "the key pressed while the sheet was open did nothing";
  }
  // "?" opens it as well.
  press_key(*client_, "Question");
  EXPECT_FALSE(dialog().is_null());
}

TEST_F(Sheets, PropertiesDescribeTheSelectedFile) {
  fs::create_directories(work());
  write_text(work() / "notes.txt", std::string(2048, 'n'));
  start(work());
  ASSERT_EQ(invoke(*client_, 2, "files.entry-command",
                   json::array({"properties", (work() / "notes.txt").string()}))["outcome"],
            "completed");
  const json sheet = dialog();
  ASSERT_FALSE(sheet.is_null());
  EXPECT_EQ(sheet["name"], "Properties — notes.txt");
  const auto lines = child_names(sheet);
  ASSERT_EQ(lines.size(), 6u) << sheet.dump();
  EXPECT_EQ(lines[0], "Properties — notes.txt");
  EXPECT_EQ(lines[1], "File details");
  EXPECT_EQ(lines[2], "Type: text/plain");
  EXPECT_EQ(lines[3], "Location: ~/work");
  EXPECT_EQ(lines[4].rfind("Size: 2", 0), 0u) << lines[4];
  EXPECT_EQ(lines[5].rfind("Modified: ", 0), 0u) << lines[5];
}

TEST_F(Sheets, TheActionButtonDeletesForGood) {
  make_tree(work(), {}, {"a.txt"});
  start(work());
  ASSERT_EQ(invoke(*client_, 1, "files.entry-command", json::array({"trash", (work() / "a.txt").string()}))["outcome"],
            "completed");
  const fs::path trash = home_.data() / "Trash" / "files";
  ASSERT_EQ(invoke(*client_, 2, "files.open", trash.string())["outcome"], "completed");
  const auto row = rect_of(*client_, "file_row:a.txt");
  ASSERT_TRUE(row);
  click(*client_, centre_of_rect(*row)[0], centre_of_rect(*row)[1]);
  press_key(*client_, "Delete");
  const json sheet = dialog();
  ASSERT_FALSE(sheet.is_null());
  const json button = find_node(sheet, [](const json& n) { return n.value("role", "") == "button"; });
  ASSERT_FALSE(button.is_null());
  EXPECT_EQ(button["name"], "Delete Permanently");
  EXPECT_EQ(button["description"], "This cannot be undone.");
  const auto c = centre_of_rect(button["bounds"].get<Rect4>());
  click(*client_, c[0], c[1]);
  EXPECT_TRUE(dialog().is_null());
  EXPECT_EQ(status_message(*client_), "Permanently deleted 1 item");
  EXPECT_TRUE(sorted_names(trash).empty());
  // The emptied Trash says so.
  EXPECT_EQ(tree()["value"], "Trash is empty");
}

TEST_F(Sheets, TryAgainIsReachedByTabAndByTheControlAction) {
  start(work());  // not made yet
  json tree_now = tree();
  EXPECT_TRUE(has_state(tree_now, "error"));
  ASSERT_FALSE(node_with_id(tree_now, "files-retry-folder").is_null());
  make_tree(work(), {}, {"late.txt"});

  // Tab moves through the window's controls to the button; Enter presses it.
  bool reached = false;
  for (int i = 0; i < 16 && !reached; ++i) {
    press_key(*client_, "Tab");
    reached = has_state(node_with_id(tree(), "files-retry-folder"), "focused");
  }
  ASSERT_TRUE(reached) << tree().dump();
  EXPECT_FALSE(rect_of(*client_, "file_row:late.txt"));
  press_key(*client_, "Enter");
  EXPECT_TRUE(rect_of(*client_, "file_row:late.txt"));
  EXPECT_FALSE(has_state(tree(), "error"));

  // Gone again: the control action presses the button without the keyboard.
  fs::remove_all(work());
  ASSERT_EQ(invoke(*client_, 1, "files.refresh", nullptr)["outcome"], "completed");
  ASSERT_TRUE(has_state(tree(), "error"));
  make_tree(work(), {}, {"later.txt"});
  const json pressed = invoke(*client_, 1, "vemo.ui.control.invoke", "files.retry");
  EXPECT_EQ(pressed["outcome"], "completed") << pressed.dump();
  EXPECT_TRUE(rect_of(*client_, "file_row:later.txt"));
  // Without the page the button is not there to press.
  EXPECT_EQ(invoke(*client_, 1, "vemo.ui.control.invoke", "files.retry")["outcome"], "not_handled");
}

TEST_F(Sheets, EveryToolbarControlAnswersTheControlAction) {
  make_tree(work(), {"Docs"}, {});
  start(work() / "Docs");
  ASSERT_EQ(invoke(*client_, 1, "vemo.ui.control.invoke", "files.up")["outcome"], "completed");
  EXPECT_EQ(snapshot(*client_)["directory"], work().string());
  ASSERT_EQ(invoke(*client_, 1, "vemo.ui.control.invoke", "files.back")["outcome"], "completed");
  EXPECT_EQ(snapshot(*client_)["directory"], (work() / "Docs").string());
  ASSERT_EQ(invoke(*client_, 1, "vemo.ui.control.invoke", "files.forward")["outcome"], "completed");
  EXPECT_EQ(snapshot(*client_)["directory"], work().string());
  ASSERT_EQ(invoke(*client_, 1, "vemo.ui.control.invoke", json::array({"files.view-mode", "grid"}))["outcome"],
            "completed");
  EXPECT_EQ(snapshot(*client_)["view_mode"], "Grid");
  EXPECT_EQ(invoke(*client_, 1, "vemo.ui.control.invoke", "files.no-such-control")["outcome"], "not_handled");
}

TEST_F(Sheets, AnEmptyFolderSaysSo) {
  fs::create_directories(work());
  start(work());
  const json root = tree();
  EXPECT_EQ(root["value"], "This folder is empty");
  EXPECT_TRUE(node_with_id(root, "files-retry-folder").is_null());
  EXPECT_FALSE(has_state(root, "busy"));
}

}  // namespace
}  // namespace fe::e2e
