// The pop-up menus through the real program: the context menu opened by the Menu key, Shift + F10
// and a secondary press, its items chosen by keyboard and pointer acting on real folders; the
// view-options and sort menus changing the view; the new-file submenu; menus kept in the window.

#include <algorithm>

#include <gtest/gtest.h>

#include "driver.h"
#include "process.h"

namespace fe::e2e {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Values for invoke's kind argument: control() sends kEffect, while opening folders and folder
// commands send kView.
constexpr int kEffect = 1;
constexpr int kView = 2;

// Fixture: a work folder with Docs, a.txt holding alpha, b.txt holding beta and the hidden
// .secret; each test starts the program itself, after it has set options or the environment.
class Menus : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(work() / "Docs");
    write_text(work() / "a.txt", "alpha");
    write_text(work() / "b.txt", "beta");
    write_text(work() / ".secret", "hidden");
  }
  void start(std::vector<std::string> args = {}) {
    // The folder goes last, after any options the test passed.
    args.push_back(work().string());
    client_ = std::make_unique<AutomationClient>(home_, std::move(args));
  }
  fs::path work() const { return home_.home() / "work"; }
  // Where trashed files land under the home's data folder; tests read moved files back from here.
  fs::path trash_files() const { return home_.data() / "Trash" / "files"; }

  std::array<double, 2> row_centre(const std::string& name) {
    const auto r = rect_of(*client_, "file_row:" + name);
    EXPECT_TRUE(r) << name;
    // A missing row fails the test and yields (0, 0) instead of a centre.
    if (!r) return {0, 0};
    return {((*r)[0] + (*r)[2]) / 2, ((*r)[1] + (*r)[3]) / 2};
  }
  void select(const std::string& name) {
    const auto c = row_centre(name);
    click(*client_, c[0], c[1]);
  }
  void secondary_press(double x, double y) { click(*client_, x, y, "secondary"); }

  // The open menu's node (role "menu" directly under the root), or null.
  json menu() {
    const json tree = a11y_tree(*client_);
    // Only direct children of the root are checked, so a submenu nested in an item is never
    // returned here; the first menu child wins.
    for (const auto& child : tree.value("children", json::array())) {
      if (child.value("role", "") == "menu") return child;
    }
    return nullptr;
  }
  std::vector<std::string> items() {
    const json m = menu();
    // Names of the open menu's children, or empty when no menu is open.
    return m.is_null() ? std::vector<std::string>{} : child_names(m);
  }
  json item(const std::string& name) {
    const json m = menu();
    if (m.is_null()) return nullptr;
    return node_with_name(m, "menu item", name);
  }
  std::string focused_item() {
    const json m = menu();
    // Searches the whole menu subtree, so an item inside an open submenu can be the answer; empty
    // string when none has the focus.
    const json f =
        find_node(m, [](const json& n) { return n.value("role", "") == "menu item" && has_state(n, "focused"); });
    return f.is_null() ? "" : f.value("name", "");
  }
  // A click in the middle of the named menu item.
  void click_item(const std::string& name) {
    const json it = item(name);
    ASSERT_FALSE(it.is_null()) << name << " in " << menu().dump();
    // bounds is read as left, top, right, bottom, here and throughout.
    const auto b = it["bounds"];
    click(*client_, (b[0].get<double>() + b[2].get<double>()) / 2, (b[1].get<double>() + b[3].get<double>()) / 2);
  }
  // The rows of the file view, in display order.
  std::vector<std::string> listed() {
    // Only the list node named Files counts; its children's names come in display order.
    const json list = find_node(a11y_tree(*client_), [](const json& n) {
      return n.value("role", "") == "list" && n.value("name", "") == "Files";
    });
    return list.is_null() ? std::vector<std::string>{} : child_names(list);
  }
  // The file view's visible rectangle.
  std::optional<Rect4> view_rect() {
    const json r = snapshot(*client_)["viewport_rect"];
    // Absent when the snapshot has no four-element viewport array.
    if (!r.is_array() || r.size() != 4) return std::nullopt;
    return Rect4{r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
  }
  // Activates the toolbar control with this id through the vemo.ui.control.invoke action; the
  // answer carries an outcome field.
  json control(const std::string& id) { return invoke(*client_, kEffect, "vemo.ui.control.invoke", id); }

  TempHome home_;
  std::unique_ptr<AutomationClient> client_;
};

TEST_F(Menus, MenuKeyOpensAtTheCursorRowAndALetterChoosesMoveToTrash) {
  start();
  press_key(*client_, "Menu");
  EXPECT_TRUE(menu().is_null()) << "nothing selected: the Menu key does nothing";
  select("a.txt");
  press_key(*client_, "Menu");
  const json m = menu();
  ASSERT_FALSE(m.is_null());
  EXPECT_EQ(m["name"], "a.txt");
  EXPECT_EQ(m["id"], "files.context_menu");
  // 24 px right of and below the row's top-left corner.
  const auto row = rect_of(*client_, "file_row:a.txt");
  ASSERT_TRUE(row);
  EXPECT_EQ(m["bounds"][0].get<double>(), (*row)[0] + 24);
  EXPECT_EQ(m["bounds"][1].get<double>(), (*row)[1] + 24);
  EXPECT_EQ(focused_item(), "Open") << "a menu opened by key starts on its first item";
  const std::vector<std::string> expected = {"Open",
                                             "Rename",
                                             "Cut",
                                             "Copy",
                                             "Send to Nearby Device…",
                                             "Compress to ZIP",
                                             "Properties…",
                                             "New Folder",
                                             "Move to Trash",
                                             "Show Hidden Files",
                                             "Sort by Name",
                                             "Sort by Size",
                                             "Sort by Type",
                                             "Sort by Date",
                                             "Open Terminal Here"};
  // The full list for one selected file, in menu order.
  EXPECT_EQ(items(), expected);
  EXPECT_TRUE(has_state(item("Sort by Name"), "selected")) << "the current sort key is checked";
  // A letter moves the focus to the next item starting with it; Move to Trash is the only item
  // here starting with m.
  press_key(*client_, "m");
  EXPECT_EQ(focused_item(), "Move to Trash");
  press_key(*client_, "Enter");
  EXPECT_TRUE(menu().is_null());
  EXPECT_FALSE(fs::exists(work() / "a.txt"));
  // The file left work and its contents reached the trash unchanged.
  EXPECT_EQ(read_text(trash_files() / "a.txt"), "alpha");
}

TEST_F(Menus, ShiftF10OpensAndEscapeClosesWithoutEffect) {
  start();
  select("b.txt");
  press_key(*client_, "F10", {"shift"});
  ASSERT_FALSE(menu().is_null());
  // End and Home jump to the last and first items; Down moves one item.
  press_key(*client_, "End");
  EXPECT_EQ(focused_item(), "Open Terminal Here");
  press_key(*client_, "Home");
  EXPECT_EQ(focused_item(), "Open");
  press_key(*client_, "Down");
  EXPECT_EQ(focused_item(), "Rename");
  press_key(*client_, "Escape");
  EXPECT_TRUE(menu().is_null());
  // The listing is unchanged, and .secret is absent because hidden files are not shown.
  EXPECT_EQ(listed(), (std::vector<std::string>{"Docs", "a.txt", "b.txt"}));
  // The Escape went to the menu: the selection is still there.
  EXPECT_EQ(snapshot(*client_)["selected_names"].size(), 1u);
}

TEST_F(Menus, SecondaryPressSelectsTheRowAndPointerChoosesCopyThenPaste) {
  start();
  select("a.txt");
  const auto b = row_centre("b.txt");
  // The press lands on b.txt while a.txt is selected.
  secondary_press(b[0], b[1]);
  ASSERT_FALSE(menu().is_null());
  EXPECT_EQ(menu()["name"], "b.txt") << "a press on an unselected row selects it alone";
  EXPECT_EQ(menu()["bounds"][0].get<double>(), b[0]) << "the menu opens at the pointer";
  click_item("Copy");
  EXPECT_TRUE(menu().is_null());
  EXPECT_EQ(status_message(*client_), "Copied 1 item");

  // Empty space below the rows: the selection is cleared and Paste is offered.
  const auto view = view_rect();
  ASSERT_TRUE(view);
  // 200 px in from the view's left and 40 px above its bottom, below the three rows.
  secondary_press((*view)[0] + 200, (*view)[3] - 40);
  EXPECT_EQ(snapshot(*client_)["selected_names"].size(), 0u);
  const std::vector<std::string> expected = {"Paste",        "New Folder",   "Show Hidden Files", "Sort by Name",
                                             "Sort by Size", "Sort by Type", "Sort by Date",      "Open Terminal Here"};
  EXPECT_EQ(items(), expected);
  click_item("Paste");
  // Pasting into the copied file's own folder makes the copy b 2.txt and leaves b.txt in place.
  EXPECT_EQ(read_text(work() / "b 2.txt"), "beta");
  EXPECT_EQ(read_text(work() / "b.txt"), "beta");
}

TEST_F(Menus, SecondaryPressInsideAMultiSelectionKeepsItAndOffersNoSingleItems) {
  start();
  select("a.txt");
  const auto b = row_centre("b.txt");
  // Ctrl adds b.txt to the selection of a.txt, so two rows are selected when the secondary press
  // comes.
  modified_click(*client_, b[0], b[1], {"ctrl"});
  secondary_press(b[0], b[1]);
  const auto names = items();
  EXPECT_EQ(snapshot(*client_)["selected_names"].size(), 2u);
  EXPECT_EQ(std::ranges::count(names, "Properties…"), 0);
  EXPECT_EQ(std::ranges::count(names, "Send to Nearby Device…"), 0);
  click_item("Cut");
  // Opens Docs directly through the files.open action rather than by pointer.
  ASSERT_EQ(invoke(*client_, kView, "files.open", (work() / "Docs").string())["outcome"], "completed");
  const auto view = view_rect();
  ASSERT_TRUE(view);
  // Empty space inside Docs' view, which lists no rows yet.
  secondary_press((*view)[0] + 200, (*view)[1] + 200);
  click_item("Paste");
  // Cut then Paste moved both files: they are in Docs and gone from work.
  EXPECT_EQ(sorted_names(work() / "Docs"), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_FALSE(fs::exists(work() / "a.txt"));
}

TEST_F(Menus, NewFileSubmenuOpensBesideItsParentByKeyboardAndPointer) {
  const fs::path templates = home_.home() / "Templates";
  fs::create_directories(templates);
  write_text(templates / "Letter.odt", "letter");
  write_text(templates / "Note.txt", "note");
  // The two templates appear in the submenu as New Letter and New Note.
  home_.env()["XDG_TEMPLATES_DIR"] = templates.string();
  start();
  const auto view = view_rect();
  ASSERT_TRUE(view);
  secondary_press((*view)[0] + 100, (*view)[3] - 40);
  // The first n focuses New Folder; the second moves on to the next item starting with n, the New
  // File submenu parent.
  press_key(*client_, "n");
  EXPECT_EQ(focused_item(), "New Folder");
  press_key(*client_, "n");
  EXPECT_EQ(focused_item(), "New File  ›");
  press_key(*client_, "Right");
  const json parent = item("New File  ›");
  ASSERT_TRUE(parent.contains("children"));
  // The open submenu shows as the first child of its parent item, with role menu.
  const json sub = parent["children"][0];
  EXPECT_EQ(sub["role"], "menu");
  EXPECT_EQ(child_names(sub), (std::vector<std::string>{"New Letter", "New Note"}));
  // It may overlap the main menu's right edge by at most 2 px.
  EXPECT_GE(sub["bounds"][0].get<double>(), menu()["bounds"][2].get<double>() - 2) << "beside the main menu";
  // Left goes back to the main menu, Right in again, Down, Enter.
  press_key(*client_, "Left");
  EXPECT_FALSE(item("New File  ›").contains("children"));
  press_key(*client_, "Right");
  press_key(*client_, "Down");
  press_key(*client_, "Enter");
  // New Note, the second entry, creates Note.txt holding the template's contents.
  EXPECT_EQ(read_text(work() / "Note.txt"), "note");

  // The new file waits in the rename field; Escape keeps its name.
  press_key(*client_, "Escape");
  press_key(*client_, "Escape");
  // By pointer: hovering the parent opens the submenu, a click on its item chooses it.
  secondary_press((*view)[0] + 100, (*view)[3] - 40);
  ASSERT_FALSE(menu().is_null());
  const json again = item("New File  ›");
  const auto pb = again["bounds"];
  // Hovering the parent's centre opens the submenu; the item is then found by searching the whole
  // menu subtree.
  pointer(*client_, "move", (pb[0].get<double>() + pb[2].get<double>()) / 2,
          (pb[1].get<double>() + pb[3].get<double>()) / 2);
  const json letter = node_with_name(menu(), "menu item", "New Letter");
  ASSERT_FALSE(letter.is_null());
  const auto lb = letter["bounds"];
  const double lx = (lb[0].get<double>() + lb[2].get<double>()) / 2;
  const double ly = (lb[1].get<double>() + lb[3].get<double>()) / 2;
  pointer(*client_, "move", lx, ly);
  // The pointer is moved onto the item before the click presses it.
  click(*client_, lx, ly);
  // Choosing New Letter copies Letter.odt with its contents into work.
  EXPECT_EQ(read_text(work() / "Letter.odt"), "letter");
}

TEST_F(Menus, TrashMenuRestoresAndNeverOffersClipboardItems) {
  start();
  select("a.txt");
  // Ctrl+C leaves a.txt on the clipboard before Delete trashes it, so the check below shows Paste
  // is withheld in the trash even with something to paste.
  press_key(*client_, "c", {"ctrl"});
  press_key(*client_, "Delete");
  ASSERT_TRUE(fs::exists(trash_files() / "a.txt"));
  ASSERT_EQ(invoke(*client_, kView, "files.open", trash_files().string())["outcome"], "completed");
  const auto a = row_centre("a.txt");
  secondary_press(a[0], a[1]);
  // Exactly four items for a trashed file.
  EXPECT_EQ(items(), (std::vector<std::string>{"Open", "Restore", "Delete Permanently", "Empty Trash"}));
  click_item("Restore");
  // Restore puts the file back at its old place with its contents and takes it out of the trash.
  EXPECT_EQ(read_text(work() / "a.txt"), "alpha");
  EXPECT_FALSE(fs::exists(trash_files() / "a.txt"));
}

TEST_F(Menus, ContextMenuStaysInsideTheWindow) {
  start({"--window-size", "900x600"});
  // A press 5 px from the bottom-right corner, where a menu opened at the pointer would run off
  // the window.
  secondary_press(895, 595);
  const json m = menu();
  ASSERT_FALSE(m.is_null());
  const auto b = m["bounds"];
  EXPECT_GE(b[0].get<double>(), 0);
  EXPECT_GE(b[1].get<double>(), 0);
  EXPECT_LE(b[2].get<double>(), 900);
  EXPECT_LE(b[3].get<double>(), 600);
  // A press outside closes it and does nothing else.
  click(*client_, 10, 590);
  EXPECT_TRUE(menu().is_null());
}

TEST_F(Menus, ViewOptionsMenuShowsHiddenFilesAndChecksTheSetting) {
  start();
  // The View options menu is opened through its toolbar control, not by pointer.
  ASSERT_EQ(control("files.view_menu")["outcome"], "completed");
  const json m = menu();
  ASSERT_FALSE(m.is_null());
  EXPECT_EQ(m["name"], "View options");
  EXPECT_EQ(items(),
            (std::vector<std::string>{"New Folder", "Show Hidden Files", "Open Terminal Here", "Keyboard shortcuts"}));
  EXPECT_FALSE(has_state(item("Show Hidden Files"), "selected"));
  // Below its button, inside the window.
  const auto button = rect_of(*client_, "files.view_menu");
  ASSERT_TRUE(button);
  // Its top edge is exactly the button's bottom edge; its right edge stays within 1280 px.
  EXPECT_EQ(m["bounds"][1].get<double>(), (*button)[3]);
  EXPECT_LE(m["bounds"][2].get<double>(), 1280);
  EXPECT_EQ(std::ranges::count(listed(), ".secret"), 0);
  // s focuses Show Hidden Files, the only item starting with s, and Enter toggles it on.
  press_key(*client_, "s");
  press_key(*client_, "Enter");
  EXPECT_EQ(std::ranges::count(listed(), ".secret"), 1);
  // Reopened to read the check mark.
  control("files.view_menu");
  EXPECT_TRUE(has_state(item("Show Hidden Files"), "selected"));
  // The shortcuts sheet from the menu.
  click_item("Keyboard shortcuts");
  const json dialog = find_node(a11y_tree(*client_), [](const json& n) { return n.value("role", "") == "dialog"; });
  ASSERT_FALSE(dialog.is_null());
  EXPECT_EQ(dialog["name"], "Keyboard shortcuts");
}

TEST_F(Menus, SortMenuChangesKeyAndDirectionWithChecks) {
  // 34 bytes against 5 for a.txt and 4 for b.txt, so size order differs from name order.
  write_text(work() / "c.txt", "a much longer text than the others");
  start();
  // The view is switched to grid before the sort menu control is invoked.
  ASSERT_EQ(invoke(*client_, kView, "files.folder-command", "grid")["outcome"], "completed");
  ASSERT_EQ(control("files.sort_menu")["outcome"], "completed");
  EXPECT_EQ(menu()["name"], "Sort by");
  EXPECT_EQ(items(), (std::vector<std::string>{"Name", "Size", "Type", "Date", "Ascending", "Descending"}));
  // Default state: Name and Ascending checked, Descending not.
  EXPECT_TRUE(has_state(item("Name"), "selected"));
  EXPECT_TRUE(has_state(item("Ascending"), "selected"));
  EXPECT_FALSE(has_state(item("Descending"), "selected"));
  click_item("Size");
  EXPECT_EQ(snapshot(*client_)["sort_by"], "Size");
  control("files.sort_menu");
  EXPECT_TRUE(has_state(item("Size"), "selected"));
  press_key(*client_, "d");  // "Date"
  press_key(*client_, "d");  // "Descending"
  EXPECT_EQ(focused_item(), "Descending");
  press_key(*client_, "Enter");
  const json s = snapshot(*client_);
  EXPECT_EQ(s["sort_by"], "Size");
  EXPECT_EQ(s["sort_order"], "Descending");
  // Folders first, then 34, 5 and 4 bytes.
  EXPECT_EQ(listed(), (std::vector<std::string>{"Docs", "c.txt", "a.txt", "b.txt"}));
}

TEST_F(Menus, CompactToolbarMenuOffersViewModeAndSortSubmenu) {
  // A 700 px window gives the compact toolbar menu asserted below.
  start({"--window-size", "700x600"});
  ASSERT_EQ(control("files.view_menu")["outcome"], "completed");
  const auto names = items();
  ASSERT_GE(names.size(), 3u);
  // Only the first three items are fixed; Forward, when present, comes before them.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"List", "Grid", "Sort by"}))
      << "no Forward without forward history";
  EXPECT_TRUE(has_state(item("List"), "selected"));
  // g focuses Grid and Enter switches the view.
  press_key(*client_, "g");
  press_key(*client_, "Enter");
  EXPECT_EQ(snapshot(*client_)["view_mode"], "Grid");
  control("files.view_menu");
  EXPECT_TRUE(has_state(item("Grid"), "selected"));
  // Sort by is a submenu holding the sort menu.
  press_key(*client_, "s");
  EXPECT_EQ(focused_item(), "Sort by");
  // Right opens the Sort by submenu; End reaches its last item, Descending.
  press_key(*client_, "Right");
  press_key(*client_, "End");
  press_key(*client_, "Enter");
  EXPECT_EQ(snapshot(*client_)["sort_order"], "Descending");
  // Forward appears once there is somewhere to go.
  ASSERT_EQ(invoke(*client_, kView, "files.open", (work() / "Docs").string())["outcome"], "completed");
  // Open Docs then go back, so forward history exists.
  ASSERT_EQ(invoke(*client_, kView, "files.folder-command", "back")["outcome"], "completed");
  control("files.view_menu");
  EXPECT_EQ(items().front(), "Forward");
  click_item("Forward");
  EXPECT_EQ(snapshot(*client_)["directory"], (work() / "Docs").string());
}

}  // namespace
}  // namespace fe::e2e
