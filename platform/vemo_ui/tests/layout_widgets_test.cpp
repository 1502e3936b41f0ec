// Context menus, the navigation shell, the scroll container and the stacking containers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "test_support/scoped_env.h"
#include "test_support/temp_dir.h"
#include "vemo_ui/persist.h"
#include "vemo_ui/widgets/column.h"
#include "vemo_ui/widgets/context_menu.h"
#include "vemo_ui/widgets/empty_state.h"
#include "vemo_ui/widgets/nav_shell.h"
#include "vemo_ui/widgets/row.h"
#include "vemo_ui/widgets/scrollable.h"
#include "vemo_ui/widgets/spinner.h"
#include "widget_env.h"

namespace vemo_ui {
namespace {

using test_support::TempDir;
using testing::WidgetEnv;

// A leaf of fixed natural height that records what it saw.
class Block : public Widget {
 public:
  explicit Block(double height, std::string id = {}) : height_(height), id_(std::move(id)) {}
  std::string_view type_name() const override { return "Block"; }
  std::string_view id() const override { return id_; }
  // Under MinContent it reports a fixed width of 50; otherwise it takes the whole offered width.
  // The height is always the fixed one, so containers see predictable sizes.
  Size measure(LayoutContext&, const Constraints& c) override {
    return {c.mode == Constraints::Mode::MinContent ? 50 : c.width, height_};
  }
  // Every delivered event is recorded and counted, so tests can tell which events a container
  // forwarded. Only a press inside the block's own bounds is consumed.
  EventResult handle_event(const Event& e, EventContext&) override {
    last = e.type;
    ++events;
    return e.type == Event::Type::PointerPress && bounds_.contains(e.position) ? EventResult::Consumed
                                                                               : EventResult::Ignored;
  }
  // Keeps the visible region handed down by the parent, for checks on clipping.
  void draw(Painter&, DrawContext& ctx) override { visible = ctx.visible; }
  std::optional<a11y::AccessNode> accessibility() const override {
    // The accessible label carries the block's id, so tree dumps show which block is which.
    return a11y::AccessNode(a11y::Role::Label).with_name(id_);
  }
  double height_;
  std::string id_;
  // Fields are public so tests read them directly: the last event type, the number of events seen
  // and the last visible region.
  std::optional<Event::Type> last;
  int events = 0;
  std::optional<Rect> visible;
};

// ───────────────────────── ContextMenu ─────────────────────────

MenuCommand cmd(std::int64_t n) {
  // Wraps an integer as a command; the submenu items below use string commands instead, and tests
  // compare the two forms by value.
  return MenuCommand{n};
}

// The sample menu's indices are: 0 Open, 1 Rename, 2 separator, 3 inactive "Pinned…", 4 the "New
// File" submenu, 5 separator, 6 Open Terminal Here. This gives five rows and two separators, and
// the keyboard, hit-test, height and accessibility tests below all depend on this order.
ContextMenu sample_menu() {
  ContextMenu menu;
  menu.push(MenuItem::action("Open", cmd(1)));
  menu.push(MenuItem::action("Rename", cmd(2)));
  menu.push(MenuItem::separator_line());
  menu.push(MenuItem::inactive("Pinned by Parent Folder"));
  menu.push(MenuItem::submenu("New File", {MenuItem::action("New Text", std::string("tpl:text")),
                                           MenuItem::action("New Sheet", std::string("tpl:sheet"))}));
  menu.push(MenuItem::separator_line());
  menu.push(MenuItem::action("Open Terminal Here", cmd(9)));
  return menu;
}

const Rect kWindow{0, 0, 800, 600};

// The menu opens at the point and flips to the other side when it would cross the window edge. At
// (700, 100) a 200-wide menu would end at 900, so it ends at 700 instead (500..700). At x 150 a
// 700-wide menu fits on neither side (850 on the right, -550 on the left), so its right edge is
// pushed to 800. A 900-tall menu is cut to the window's 0..600.
TEST(ContextMenuPlace, StaysInsideTheWindow) {
  struct Case {
    const char* name;
    Point at;
    Size size;
    Rect expected;
  };
  const Case cases[] = {
      {"fits", {100, 100}, {200, 150}, {100, 100, 300, 250}},
      {"flips left at the right edge", {700, 100}, {200, 150}, {500, 100, 700, 250}},
      {"flips up at the bottom", {100, 550}, {200, 150}, {100, 400, 300, 550}},
      {"corner flips both", {790, 590}, {200, 150}, {590, 440, 790, 590}},
      {"no room on either side: pushed to the edge", {150, 300}, {700, 100}, {100, 300, 800, 400}},
      {"taller than the window: window height", {100, 200}, {200, 900}, {100, 0, 300, 600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContextMenu::place(c.size, c.at, kWindow), c.expected) << c.name;
  }
}

// Opened near the bottom-right corner, it must flip into the window. Its height is exactly five
// rows, two separator bands and padding above and below, which shows that separators are thinner
// than rows.
TEST(ContextMenu, OpensInsideWindowNearTheCorner) {
  WidgetEnv env;
  ContextMenu menu = sample_menu();
  menu.open_at({790, 590}, kWindow, env.text);
  ASSERT_TRUE(menu.is_open());
  const Rect r = menu.menu_rect();
  EXPECT_GE(r.x0, 0);
  EXPECT_GE(r.y0, 0);
  EXPECT_LE(r.x1, 800);
  EXPECT_LE(r.y1, 600);
  EXPECT_GE(r.width(), ContextMenu::kMinWidth);
  EXPECT_EQ(r.height(), 5 * ContextMenu::kRowHeight + 2 * ContextMenu::kSeparatorHeight + 2 * ContextMenu::kPadding);
}

// The first Down lands on item 0. Down then steps 0, 1, 4, 6 and wraps back to 0, passing over the
// separators (2, 5) and the inactive item (3). Up from 0 wraps to 6. Enter on Rename closes the
// menu and leaves cmd(2), which take_chosen hands out only once.
TEST(ContextMenu, KeyboardSkipsSeparatorsAndInactiveItems) {
  WidgetEnv env;
  ContextMenu menu = sample_menu();
  menu.open_at({50, 50}, kWindow, env.text);
  const std::size_t expected[] = {0, 1, 4, 6, 0};
  for (std::size_t e : expected) {
    EXPECT_EQ(env.key(menu, Key::Down), EventResult::Consumed);
    EXPECT_EQ(menu.highlighted(), e);
  }
  env.key(menu, Key::Up);
  EXPECT_EQ(menu.highlighted(), 6u);
  env.key(menu, Key::Home);
  EXPECT_EQ(menu.highlighted(), 0u);
  env.key(menu, Key::Down);
  env.key(menu, Key::Enter);
  EXPECT_FALSE(menu.is_open());
  EXPECT_EQ(menu.take_chosen(), cmd(2));
  EXPECT_EQ(menu.take_chosen(), std::nullopt);
}

// End goes to 6, and Up skips the separator at 5 to reach the submenu item at 4. Right opens the
// submenu with its first entry highlighted, placed to the right with at most 2 px of overlap. Left
// closes only the submenu. Enter opens it again, Down moves to "New Sheet", and Enter closes the
// whole menu with that entry's string command.
TEST(ContextMenu, SubmenuByKeyboard) {
  WidgetEnv env;
  ContextMenu menu = sample_menu();
  menu.open_at({50, 50}, kWindow, env.text);
  env.key(menu, Key::End);
  env.key(menu, Key::Up);  // "New File"
  EXPECT_EQ(menu.highlighted(), 4u);
  env.key(menu, Key::Right);
  ASSERT_EQ(menu.submenu_parent(), 4u);
  EXPECT_EQ(menu.submenu_highlighted(), 0u);
  EXPECT_GE(menu.submenu_rect().x0, menu.menu_rect().x1 - 2);  // beside, to the right
  env.key(menu, Key::Left);
  EXPECT_EQ(menu.submenu_parent(), std::nullopt);
  EXPECT_TRUE(menu.is_open());
  env.key(menu, Key::Enter);  // Enter on a submenu item opens it too
  env.key(menu, Key::Down);
  env.key(menu, Key::Enter);
  EXPECT_EQ(menu.take_chosen(), MenuCommand{std::string("tpl:sheet")});
  EXPECT_FALSE(menu.is_open());
}

// Opened at x 790, the main menu has already flipped left, so the submenu must also open to its
// left. It may overlap by up to 2 px and must still start inside the window.
TEST(ContextMenu, SubmenuFlipsLeftAtTheRightEdge) {
  WidgetEnv env;
  ContextMenu menu = sample_menu();
  menu.open_at({790, 50}, kWindow, env.text);
  env.key(menu, Key::End);
  env.key(menu, Key::Up);
  env.key(menu, Key::Right);
  EXPECT_LE(menu.submenu_rect().x1, menu.menu_rect().x0 + 2);
  EXPECT_GE(menu.submenu_rect().x0, 0);
}

// After Escape nothing is chosen, and a closed menu ignores further keys.
TEST(ContextMenu, EscapeClosesWithoutChoice) {
  WidgetEnv env;
  ContextMenu menu = sample_menu();
  menu.open_at({50, 50}, kWindow, env.text);
  env.key(menu, Key::Down);
  env.key(menu, Key::Escape);
  EXPECT_FALSE(menu.is_open());
  EXPECT_EQ(menu.take_chosen(), std::nullopt);
  EXPECT_EQ(env.key(menu, Key::Down), EventResult::Ignored);
}

// The menu opens on a secondary press at (50, 50). The release of that same press arrives over the
// menu's first item and must not choose it.
TEST(ContextMenu, ReleaseOfTheOpeningPressDoesNotChoose) {
  WidgetEnv env;
  ContextMenu menu = sample_menu();
  menu.open_at({50, 50}, kWindow, env.text);
  // Menu top (50) plus the padding plus 4 px lands just inside the first row, which item_at
  // confirms is row 0 of the main menu.
  const Point first{60, 50 + ContextMenu::kPadding + 4};
  ASSERT_EQ(menu.item_at(first), (MenuHit{0, false}));
  env.release(menu, {50, 50}, PointerButton::Secondary);
  EXPECT_TRUE(menu.is_open());
  // A click on an item chooses it.
  env.move(menu, first);
  env.press(menu, first);
  env.release(menu, first);
  EXPECT_EQ(menu.take_chosen(), cmd(1));
}

// Below the padding, two rows and one separator band is row 3, the inactive item. Hovering it
// highlights nothing, and a click on it leaves the menu open. One row further down is "New File",
// and hovering there is enough to open its submenu. The test only checks that releasing over the
// submenu's centre chooses some entry, not which one.
TEST(ContextMenu, HoverOpensSubmenuAndReleaseOnInactiveDoesNothing) {
  WidgetEnv env;
  ContextMenu menu = sample_menu();
  menu.open_at({50, 50}, kWindow, env.text);
  const Point inactive{60,
                       50 + ContextMenu::kPadding + 2 * ContextMenu::kRowHeight + ContextMenu::kSeparatorHeight + 4};
  ASSERT_EQ(menu.item_at(inactive), (MenuHit{3, false}));
  env.move(menu, inactive);
  EXPECT_EQ(menu.highlighted(), std::nullopt);
  env.press(menu, inactive);
  env.release(menu, inactive);
  EXPECT_TRUE(menu.is_open());
  const Point new_file{inactive.x, inactive.y + ContextMenu::kRowHeight};
  env.move(menu, new_file);
  ASSERT_EQ(menu.submenu_parent(), 4u);
  const Point sub_item = menu.submenu_rect().center();
  ASSERT_TRUE(menu.item_at(sub_item).has_value());
  EXPECT_TRUE(menu.item_at(sub_item)->in_submenu);
  env.move(menu, sub_item);
  env.release(menu, sub_item);
  EXPECT_TRUE(menu.take_chosen().has_value());
}

TEST(ContextMenu, PressOutsideCloses) {
  WidgetEnv env;
  ContextMenu menu = sample_menu();
  menu.open_at({50, 50}, kWindow, env.text);
  // A press outside the menu is consumed rather than passed to whatever lies beneath, and it
  // closes the menu without a choice.
  EXPECT_EQ(env.press(menu, {700, 500}), EventResult::Consumed);
  EXPECT_FALSE(menu.is_open());
  EXPECT_EQ(menu.take_chosen(), std::nullopt);
}

// A closed menu exposes no node. Open, it lists five children because the two separators are left
// out. The inactive item (menu index 3) becomes child 2 and is not focusable. The submenu item is
// child 4, at set position 5 of 5.
TEST(ContextMenu, AccessibilityListsItemsWithoutSeparators) {
  WidgetEnv env;
  ContextMenu menu = sample_menu();
  EXPECT_EQ(menu.accessibility(), std::nullopt);
  menu.open_at({50, 50}, kWindow, env.text);
  const auto node = menu.accessibility();
  ASSERT_TRUE(node.has_value());
  EXPECT_EQ(node->role, a11y::Role::Menu);
  ASSERT_EQ(node->children.size(), 5u);
  EXPECT_EQ(node->children[2].name, "Pinned by Parent Folder");
  EXPECT_FALSE(node->children[2].states.focusable);
  EXPECT_EQ(node->children[4].role, a11y::Role::MenuItem);
  EXPECT_EQ(node->children[4].position, (std::pair{5, 5}));
}

// The menu's top meets the anchor's bottom (42) and their left edges line up. At 760 a 200-wide
// menu would reach 960, so its right edge is aligned to the anchor's 796 instead (596..796). Below
// an anchor at 582 a 150-tall menu would reach 732, so it goes above, ending at the anchor's top
// 550. A 900-wide menu is cut to the window's 800.
TEST(ContextMenuPlace, BelowAnAnchorStaysInsideTheWindow) {
  struct Case {
    const char* name;
    Rect anchor;
    Size size;
    Rect expected;
  };
  const Case cases[] = {
      {"left edges meet", {100, 10, 136, 42}, {200, 150}, {100, 42, 300, 192}},
      {"right edges meet at the window edge", {760, 10, 796, 42}, {200, 150}, {596, 42, 796, 192}},
      {"above when no room below", {100, 550, 136, 582}, {200, 150}, {100, 400, 300, 550}},
      {"wider than the window: the window's width", {10, 10, 40, 40}, {900, 100}, {0, 40, 800, 140}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContextMenu::place_below(c.size, c.anchor, kWindow), c.expected) << c.name;
  }
}

// open_below gets no text renderer, so the menu is measured only when the first event arrives. The
// anchor alignment must still hold after that late measurement changes the size.
TEST(ContextMenu, OpenBelowKeepsTheAnchorOnceMeasured) {
  WidgetEnv env;
  ContextMenu menu = sample_menu();
  const Rect button{760, 10, 796, 42};
  menu.open_below(button, kWindow);
  env.key(menu, Key::Down);  // measures with the real text renderer
  EXPECT_EQ(menu.menu_rect().x1, button.x1);
  EXPECT_EQ(menu.menu_rect().y0, button.y1);
}

// From no highlight, 'o' goes to "Open" (0), then to the next O item (6), then wraps to 0. 'p'
// only matches the inactive item, so the highlight stays at 0. 'n' finds "New File" (4) and 'r'
// finds "Rename" (1). 'z' matches nothing and changes nothing.
TEST(ContextMenu, LetterJumpsToTheNextActiveItemStartingWithIt) {
  WidgetEnv env;
  ContextMenu menu = sample_menu();
  menu.open_at({50, 50}, kWindow, env.text);
  struct Step {
    char32_t letter;
    std::optional<std::size_t> highlighted;
  };
  // "Open", "Rename", —, "Pinned…" (inactive), "New File", —, "Open Terminal Here".
  const Step steps[] = {{U'o', 0}, {U'o', 6}, {U'o', 0}, {U'p', 0}, {U'n', 4}, {U'r', 1}, {U'z', 1}};
  for (const Step& s : steps) {
    env.send(menu, Event::char_press(s.letter));
    EXPECT_EQ(menu.highlighted(), s.highlighted) << static_cast<char>(s.letter);
  }
  // In the submenu the letter walks the submenu's items.
  env.send(menu, Event::char_press(U'n'));
  env.key(menu, Key::Right);
  env.send(menu, Event::char_press(U'n'));
  EXPECT_EQ(menu.submenu_highlighted(), 1u);
  env.key(menu, Key::Enter);
  EXPECT_EQ(menu.take_chosen(), MenuCommand{std::string("tpl:sheet")});
}

// The submenu's node hangs under its parent item. That item is child 3 because the separator at
// menu index 2 is left out. The node is a Menu named after the item's label, and both it and its
// highlighted first entry report focus.
TEST(ContextMenu, AccessibleNamesOfMenuAndSubmenu) {
  WidgetEnv env;
  ContextMenu menu = sample_menu();
  menu.set_accessible_name("Actions");
  menu.open_at({50, 50}, kWindow, env.text);
  env.send(menu, Event::char_press(U'n'));
  env.key(menu, Key::Right);
  const auto node = menu.accessibility();
  ASSERT_TRUE(node.has_value());
  EXPECT_EQ(node->name, "Actions");
  ASSERT_EQ(node->children[3].children.size(), 1u);
  const auto& sub = node->children[3].children[0];
  EXPECT_EQ(sub.role, a11y::Role::Menu);
  EXPECT_EQ(sub.name, "New File");
  EXPECT_TRUE(sub.states.focused);
  EXPECT_TRUE(sub.children[0].states.focused);
}

// ───────────────────────── NavShell ─────────────────────────

struct ShellCase {
  // Expected geometry for one shell width; the shell is always laid out over y 40..800.
  double width;
  bool narrow;
  Rect sidebar;
  Rect content;
};

// The boundary sits between 639 and 640 for this shell. Wide, the sidebar keeps 320 and the
// content takes the rest. Narrow, the content spans the full width but loses its bottom 60 px to
// the toggle band. At 300 wide the overlay sidebar shrinks to 252.
TEST(NavShell, NarrowAndWideGeometry) {
  const ShellCase cases[] = {
      {1280, false, {0, 40, 320, 800}, {320, 40, 1280, 800}},
      {640, false, {0, 40, 320, 800}, {320, 40, 640, 800}},
      // Narrow: the toggle's band (36 + twice the 12 px margin) is taken from the content's bottom.
      {639, true, {0, 40, 320, 800}, {0, 40, 639, 740}},
      {300, true, {0, 40, 252, 800}, {0, 40, 300, 740}},
  };
  for (const ShellCase& c : cases) {
    WidgetEnv env;
    NavShell shell(320, 640, 200);
    shell.set_sidebar(std::make_unique<Block>(10, "sidebar"));
    shell.set_content(std::make_unique<Block>(10, "content"));
    env.lay_out(shell, {0, 40, c.width, 800});
    SCOPED_TRACE(c.width);
    EXPECT_EQ(shell.is_narrow(), c.narrow);
    EXPECT_EQ(shell.sidebar_rect(), c.sidebar);
    EXPECT_EQ(shell.content_rect(), c.content);
    EXPECT_EQ(shell.content()->bounds(), c.content);
    EXPECT_EQ(shell.toggle_rect().is_empty(), !c.narrow);
    // The toggle never lies over the content, where rows are.
    EXPECT_TRUE(shell.toggle_rect().intersection(shell.content_rect()).is_empty());
  }
}

// At 450 this shell is still wide (above its 400 collapse width). A full 320 sidebar would leave
// 130, under the 200 minimum, so the sidebar gives way: 450 − 200 = 250.
TEST(NavShell, WideSidebarShrinksToKeepMinimumContent) {
  WidgetEnv env;
  NavShell shell(320, 400, 200);
  shell.set_sidebar(std::make_unique<Block>(10));
  shell.set_content(std::make_unique<Block>(10));
  env.lay_out(shell, {0, 0, 450, 600});
  EXPECT_FALSE(shell.is_narrow());
  EXPECT_EQ(shell.sidebar_rect().width(), 250);
  EXPECT_EQ(shell.content_rect().width(), 200);
}

// While narrow and closed, the sidebar is not reachable by find_widget but the toggle is. Clicking
// the toggle opens it and starts an animation. A press at x 450, right of the sidebar, lands on
// the scrim. snap_open then opens without animation, so progress is already 1 and no frames are
// requested.
TEST(NavShell, NarrowOverlayOpensClosesAndHidesTheSidebar) {
  WidgetEnv env;
  NavShell shell;
  auto sidebar = std::make_unique<Block>(10, "sidebar");
  Block* side = sidebar.get();
  shell.set_sidebar(std::move(sidebar));
  shell.set_content(std::make_unique<Block>(10, "content"));
  env.lay_out(shell, {0, 0, 500, 700});
  ASSERT_TRUE(shell.is_narrow());
  // Closed: the sidebar is out of the tree.
  EXPECT_EQ(find_widget(shell, "sidebar"), nullptr);
  EXPECT_NE(find_widget(shell, "nav.sidebar_toggle"), nullptr);
  // The toggle opens it.
  const Point toggle = shell.toggle_rect().center();
  env.press(shell, toggle);
  env.release(shell, toggle);
  EXPECT_TRUE(shell.is_sidebar_open());
  EXPECT_TRUE(shell.needs_animation_frame(env.now));
  EXPECT_EQ(find_widget(shell, "sidebar"), side);
  // A press on the scrim closes it and does not reach the content.
  EXPECT_EQ(env.press(shell, {450, 300}), EventResult::Consumed);
  EXPECT_FALSE(shell.is_sidebar_open());
  // Escape closes too.
  shell.snap_open();
  EXPECT_EQ(shell.slide_progress(env.now), 1.0);
  EXPECT_FALSE(shell.needs_animation_frame(env.now));
  EXPECT_EQ(env.key(shell, Key::Escape), EventResult::Consumed);
  EXPECT_FALSE(shell.is_sidebar_open());
}

// An open state set before any layout survives the first narrow layout. A wide layout in between
// resets it, so returning to narrow finds it closed.
TEST(NavShell, SnapOpenBeforeTheFirstLayoutSurvivesIt) {
  WidgetEnv env;
  NavShell shell;
  shell.set_sidebar(std::make_unique<Block>(10, "sidebar"));
  shell.set_content(std::make_unique<Block>(10));
  shell.snap_open();
  env.lay_out(shell, {0, 0, 500, 700});
  EXPECT_TRUE(shell.is_sidebar_open());
  EXPECT_EQ(shell.slide_progress(env.now), 1.0);
  // Widening past the collapse width and back closes it.
  env.lay_out(shell, {0, 0, 900, 700});
  env.lay_out(shell, {0, 0, 500, 700});
  EXPECT_FALSE(shell.is_sidebar_open());
}

// The slide's clock starts at the sync after open_sidebar, not at the open call. Progress is 0 at
// that instant, past one half at half the duration and exactly 1 at kSlide, when frame requests
// stop.
TEST(NavShell, SlideRunsForItsDurationAfterTheFirstSync) {
  WidgetEnv env;
  NavShell shell;
  shell.set_sidebar(std::make_unique<Block>(10));
  shell.set_content(std::make_unique<Block>(10));
  env.lay_out(shell, {0, 0, 500, 700});
  shell.open_sidebar();
  SyncContext sync{env.services, env.now};
  shell.sync(sync);
  EXPECT_EQ(shell.slide_progress(env.now), 0.0);
  EXPECT_GT(shell.slide_progress(env.now + NavShell::kSlide / 2), 0.5);
  EXPECT_EQ(shell.slide_progress(env.now + NavShell::kSlide), 1.0);
  EXPECT_TRUE(shell.needs_animation_frame(env.now + NavShell::kSlide / 2));
  EXPECT_FALSE(shell.needs_animation_frame(env.now + NavShell::kSlide));
}

// In wide mode presses go by position: x 100 reaches only the sidebar block and x 600 only the
// content block. Each block consumes its own press, which makes the shell report Consumed.
TEST(NavShell, WideModeRoutesToSidebarThenContent) {
  WidgetEnv env;
  NavShell shell;
  auto s = std::make_unique<Block>(10);
  auto c = std::make_unique<Block>(10);
  Block* side = s.get();
  Block* content = c.get();
  shell.set_sidebar(std::move(s));
  shell.set_content(std::move(c));
  env.lay_out(shell, {0, 0, 1000, 700});
  EXPECT_EQ(env.press(shell, {100, 100}), EventResult::Consumed);
  EXPECT_EQ(side->events, 1);
  EXPECT_EQ(content->events, 0);
  EXPECT_EQ(env.press(shell, {600, 100}), EventResult::Consumed);
  EXPECT_EQ(content->events, 1);
}

// ───────────────────────── Scrollable ─────────────────────────

Event scroll_by(Point at, double dy) {
  // Builds a wheel event at a point carrying only a vertical delta.
  Event e = Event::pointer(Event::Type::Scroll, at);
  e.scroll_dy = dy;
  return e;
}

// The viewport is y 50..350 (300 tall) over a 1000-tall child laid out at 50..1050. An offset of
// 120 moves the child's top to 50 − 120 = −70 at the next layout. Larger wheel deltas clamp to
// 0..700.
TEST(Scrollable, ChildIsShiftedByTheClampedOffset) {
  WidgetEnv env;
  auto child = std::make_unique<Block>(1000);
  Block* block = child.get();
  Scrollable scroll(std::move(child));
  env.lay_out(scroll, {0, 50, 400, 350});
  EXPECT_EQ(block->bounds(), (Rect{0, 50, 400, 1050}));
  EXPECT_EQ(env.send(scroll, scroll_by({10, 100}, 120)), EventResult::Consumed);
  EXPECT_EQ(scroll.offset(), 120);
  env.lay_out(scroll, {0, 50, 400, 350});
  EXPECT_EQ(block->bounds(), (Rect{0, -70, 400, 930}));
  env.send(scroll, scroll_by({10, 100}, 5000));
  EXPECT_EQ(scroll.offset(), 700);  // 1000 − 300
  env.send(scroll, scroll_by({10, 100}, -9000));
  EXPECT_EQ(scroll.offset(), 0);
  // Outside the viewport the wheel is not ours.
  EXPECT_EQ(env.send(scroll, scroll_by({10, 400}, 50)), EventResult::Ignored);
}

// The point (10, 500) lies inside the child's bounds but below the viewport's bottom (350), so the
// press is dropped before reaching the child. Moving the pointer there after hovering sends the
// child a PointerLeave.
TEST(Scrollable, HiddenPartsOfTheChildDoNotTakeThePointer) {
  WidgetEnv env;
  auto child = std::make_unique<Block>(1000);
  Block* block = child.get();
  Scrollable scroll(std::move(child));
  env.lay_out(scroll, {0, 50, 400, 350});
  EXPECT_EQ(env.press(scroll, {10, 500}), EventResult::Ignored);  // inside the child, below the viewport
  EXPECT_EQ(block->events, 0);
  EXPECT_EQ(env.press(scroll, {10, 100}), EventResult::Consumed);
  EXPECT_EQ(block->events, 1);
  env.move(scroll, {10, 500});
  EXPECT_EQ(block->last, Event::Type::PointerLeave);
}

// Rects are in the laid-out child's coordinates. With offset 0, a bottom edge at 354 needs 354 −
// 300 = 54. At offset 54, a top at −20 is 20 above the viewport, so the offset drops to 54 − 20 =
// 34.
TEST(Scrollable, RevealScrollsTheLeastAmount) {
  WidgetEnv env;
  Scrollable scroll(std::make_unique<Block>(1000));
  env.lay_out(scroll, {0, 0, 400, 300});
  scroll.scroll_to_reveal({0, 320, 400, 354});  // below: bottom edge to the viewport's bottom
  env.lay_out(scroll, {0, 0, 400, 300});
  EXPECT_EQ(scroll.offset(), 54);
  scroll.scroll_to_reveal({0, 100, 400, 134});  // already visible
  EXPECT_EQ(scroll.offset(), 54);
  scroll.scroll_to_reveal({0, -20, 400, 14});  // above
  EXPECT_EQ(scroll.offset(), 34);
}

// Offsets are stored in the state document under "scroll:" plus the key. Once the first container
// is gone the stored value is 250, and a new container with the same key restores it at layout.
TEST(Scrollable, OffsetPersistsAcrossRebuildsWithTheSameKey) {
  TempDir tmp;
  auto doc = persist::open({"vemo.test", tmp / "state"});
  ASSERT_TRUE(doc.has_value()) << doc.error();
  WidgetEnv env;
  env.services.set_state(&*doc);
  {
    auto first = Scrollable::with_persisted_offset("files:/home/u", std::make_unique<Block>(2000));
    env.lay_out(*first, {0, 0, 400, 300});
    env.send(*first, scroll_by({10, 10}, 250));
    EXPECT_EQ(first->offset(), 250);
  }
  EXPECT_EQ(doc->number("scroll:files:/home/u"), 250);
  auto child = std::make_unique<Block>(2000);
  Block* block = child.get();
  auto second = Scrollable::with_persisted_offset("files:/home/u", std::move(child));
  env.lay_out(*second, {0, 0, 400, 300});
  EXPECT_EQ(second->offset(), 250);
  EXPECT_EQ(block->bounds().y0, -250);
  // Another key starts at the top.
  auto other = Scrollable::with_persisted_offset("files:/tmp", std::make_unique<Block>(2000));
  env.lay_out(*other, {0, 0, 400, 300});
  EXPECT_EQ(other->offset(), 0);
  // A short content clamps the shown offset but keeps the stored place.
  auto short_one = Scrollable::with_persisted_offset("files:/home/u", std::make_unique<Block>(400));
  env.lay_out(*short_one, {0, 0, 400, 300});
  // A 400-tall child in a 300 viewport allows at most 100, which is shown, while the stored 250 is
  // left unchanged.
  EXPECT_EQ(short_one->offset(), 100);
  EXPECT_EQ(doc->number("scroll:files:/home/u"), 250);
}

// ───────────────────────── Column, Row, EmptyState, Spinner ─────────────────────────

TEST(Column, StacksAndFills) {
  // With spacing 4, the fixed children take 40 and 20 and the gaps take 8, so the fill child gets
  // 500 − 68 = 432 (44..476). The measured height uses the fill child's natural 0: 40 + 0 + 20 + 2
  // × 4 = 68.
  WidgetEnv env;
  Column col;
  col.set_spacing(4);
  col.push(std::make_unique<Block>(40));
  Widget& fill = col.push(std::make_unique<Block>(0), Sizing::Fill);
  col.push(std::make_unique<Block>(20));
  env.lay_out(col, {0, 0, 300, 500});
  EXPECT_EQ(col.child(0)->bounds(), (Rect{0, 0, 300, 40}));
  EXPECT_EQ(fill.bounds(), (Rect{0, 44, 300, 476}));
  EXPECT_EQ(col.child(2)->bounds(), (Rect{0, 480, 300, 500}));
  auto ctx = env.layout_ctx();
  EXPECT_EQ(col.measure(ctx, {Constraints::Mode::Definite, 300}).height, 68);
}

TEST(Row, FixedChildrenAtNaturalWidthAndOneFilling) {
  WidgetEnv env;
  Row row;
  row.set_spacing(8);
  row.set_padding(10, 0);
  row.push(std::make_unique<Block>(32));
  Widget& fill = row.push(std::make_unique<Block>(34), Sizing::Fill);
  row.push(std::make_unique<Block>(32));
  env.lay_out(row, {0, 0, 500, 48});
  EXPECT_EQ(row.child(0)->bounds(), (Rect{10, 8, 60, 40}));
  EXPECT_EQ(fill.bounds(), (Rect{68, 7, 432, 41}));
  EXPECT_EQ(row.child(2)->bounds(), (Rect{440, 8, 490, 40}));
}

// The title is centred horizontally within 1 px. The stack runs spinner, then title, then detail,
// then the retry button, and is centred vertically so the gaps above and below match within 1 px.
// A click on the button queues its control id. The node reports busy while the spinner is present,
// with the detail text as its description.
TEST(EmptyState, CentredWithSpinnerAndAction) {
  WidgetEnv env;
  auto queue = std::make_shared<vemo_actions::ControlQueue>();
  EmptyState page("Couldn't open this folder", "denied");
  page.with_spinner(28);
  Button& retry = page.with_action("files.retry", "Try Again", queue);
  env.lay_out(page, {0, 0, 600, 400});
  const double title_mid = (page.title_rect().x0 + page.title_rect().x1) / 2;
  EXPECT_NEAR(title_mid, 300, 1);
  EXPECT_GT(page.title_rect().y0, page.spinner()->bounds().y1);
  EXPECT_GT(retry.bounds().y0, page.detail_rect().y1);
  const double top_gap = page.spinner()->bounds().y0;
  const double bottom_gap = 400 - retry.bounds().y1;
  EXPECT_NEAR(top_gap, bottom_gap, 1);
  EXPECT_TRUE(page.needs_animation_frame(env.now));
  env.press(page, retry.bounds().center());
  env.release(page, retry.bounds().center());
  ASSERT_FALSE(queue->empty());
  EXPECT_EQ(queue->take()->control_id, "files.retry");
  const auto node = page.accessibility();
  ASSERT_TRUE(node.has_value());
  EXPECT_TRUE(node->states.busy);
  EXPECT_EQ(node->description, "denied");
}

TEST(Spinner, TurnsOncePerSecondAndStopsAskingWhenStopped) {
  // One turn per second: a quarter second advances the angle by π/2, and a whole second returns it
  // to the same value. A stopped spinner asks for no frames.
  const auto t = Clock::time_point{} + std::chrono::seconds(10);
  EXPECT_NEAR(Spinner::angle_at(t + std::chrono::milliseconds(250)) - Spinner::angle_at(t), std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(Spinner::angle_at(t + std::chrono::seconds(1)), Spinner::angle_at(t), 1e-9);
  Spinner s(28);
  EXPECT_TRUE(s.needs_animation_frame(t));
  s.set_spinning(false);
  EXPECT_FALSE(s.needs_animation_frame(t));
}

}  // namespace
}  // namespace vemo_ui
