// Buttons, toggle groups and the text field, driven through events as the run loop delivers them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "vemo_ui/widgets/autocomplete.h"
#include "vemo_ui/widgets/button.h"
#include "vemo_ui/widgets/text_input.h"
#include "vemo_ui/widgets/toggle_group.h"
#include "widget_env.h"

namespace vemo_ui {
namespace {

using testing::shift;
using testing::WidgetEnv;
using vemo_actions::ControlInvocation;
using vemo_actions::ControlResult;

// Takes invocations until take() yields none, keeping queue order; the queue is left empty, so a
// later empty() check only sees new pushes.
std::vector<ControlInvocation> drain(vemo_actions::ControlQueue& q) {
  std::vector<ControlInvocation> out;
  while (auto inv = q.take()) out.push_back(std::move(*inv));
  return out;
}

// Compares all three fields: the control id, the unit from the binding (for example "view:grid")
// and the option, which is empty for buttons.
MATCHER_P3(Invocation, id, unit, option, "") {
  return arg.control_id == id && arg.unit == unit && arg.option == option;
}

// ───────────────────────── Button ─────────────────────────

struct ButtonFixture : ::testing::Test {
  WidgetEnv env;
  vemo_actions::SharedControlQueue queue = std::make_shared<vemo_actions::ControlQueue>();
  // The button is given its control id, label, the shared queue it pushes into and the action
  // binding that becomes each invocation's unit.
  Button button{"files.back", "Back", queue, vemo_actions::ActionBinding("files.navigate")};
  // Points (20, 20) and (30, 25) fall inside this rectangle; (200, 20) and (5, 5) fall outside it.
  void SetUp() override { env.lay_out(button, Rect::from_size(10, 10, 36, 32)); }
};

TEST_F(ButtonFixture, PressAndReleaseInsidePushesItsInvocation) {
  // The press captures the pointer but queues nothing; the invocation is pushed only when the
  // release also lands inside.
  EXPECT_EQ(env.press(button, {20, 20}), EventResult::Consumed);
  EXPECT_TRUE(button.wants_pointer_capture());
  EXPECT_TRUE(queue->empty());  // not before the release
  EXPECT_EQ(env.release(button, {30, 25}), EventResult::Consumed);
  EXPECT_THAT(drain(*queue), ::testing::ElementsAre(Invocation("files.back", "files.navigate", "")));
  // take_activated reports how many activations happened, one here.
  EXPECT_EQ(button.take_activated(), 1);
  EXPECT_FALSE(button.wants_pointer_capture());
}

TEST_F(ButtonFixture, ReleaseOutsideOrOtherButtonDoesNothing) {
  env.press(button, {20, 20});
  // A release outside is still consumed, since it ends the captured press, but pushes nothing.
  EXPECT_EQ(env.release(button, {200, 20}), EventResult::Consumed);
  // Only the primary button starts a press, so the next release has no press to finish and is
  // ignored.
  EXPECT_EQ(env.press(button, {20, 20}, PointerButton::Secondary), EventResult::Ignored);
  EXPECT_EQ(env.release(button, {20, 20}), EventResult::Ignored);  // no press began inside
  EXPECT_EQ(env.press(button, {5, 5}), EventResult::Ignored);
  EXPECT_TRUE(queue->empty());
  EXPECT_EQ(button.take_activated(), 0);
}

TEST_F(ButtonFixture, SpaceOrEnterWhileFocused) {
  EXPECT_EQ(env.key(button, Key::Enter), EventResult::Ignored);  // not focused yet
  button.set_focus(true);
  EXPECT_EQ(env.key(button, Key::Enter), EventResult::Consumed);
  EXPECT_EQ(env.key(button, Key::Space), EventResult::Consumed);
  // The third argument marks a key repeat: it is consumed but pushes nothing, which is why only
  // Enter and Space give the two invocations.
  EXPECT_EQ(env.send(button, Event::key_press(Key::Space, {}, true)), EventResult::Consumed);  // repeat
  EXPECT_EQ(drain(*queue).size(), 2u);
}

TEST_F(ButtonFixture, PressRequestsFocusForItsId) {
  // The context is built here so its focus_request can be read after the event.
  auto ctx = env.event_ctx();
  button.handle_event(Event::pointer(Event::Type::PointerPress, {20, 20}), ctx);
  EXPECT_EQ(ctx.focus_request, "files.back");
}

TEST_F(ButtonFixture, InvokeControlByIdAndDisabledError) {
  // An invocation for another control id is answered NotHandled and pushes nothing; a matching id
  // pushes one invocation just as a click does.
  EXPECT_EQ(button.invoke_control({"files.forward", ""}).result, ControlResult::NotHandled);
  EXPECT_EQ(button.invoke_control({"files.back", ""}).result, ControlResult::Handled);
  EXPECT_EQ(drain(*queue).size(), 1u);
  // Once disabled, invoking by id returns Error with this message, and press and release push
  // nothing either.
  button.set_enabled(false);
  const auto answer = button.invoke_control({"files.back", ""});
  EXPECT_EQ(answer.result, ControlResult::Error);
  EXPECT_EQ(answer.error, "control is disabled");
  env.press(button, {20, 20});
  env.release(button, {20, 20});
  EXPECT_TRUE(queue->empty());
}

TEST_F(ButtonFixture, ReportsRectAndAccessibleName) {
  std::vector<IdentifiedRect> rects;
  button.identified_rects(rects);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].id, "files.back");
  EXPECT_EQ(rects[0].rect, Rect::from_size(10, 10, 36, 32));

  // The accessible name replaces the visible label "Back" in the node.
  button.with_accessible_name("Go back");
  button.set_focus(true);
  const auto node = button.accessibility();
  ASSERT_TRUE(node.has_value());
  EXPECT_EQ(node->role, a11y::Role::Button);
  EXPECT_EQ(node->name, "Go back");
  EXPECT_EQ(node->id, "files.back");
  EXPECT_TRUE(node->states.focusable);
  EXPECT_TRUE(node->states.focused);
  EXPECT_FALSE(node->states.disabled);

  // A disabled button says so, not only by dropping out of the focus order.
  button.set_enabled(false);
  // A disabled button stays in the tree, reporting disabled set and focusable cleared.
  const auto disabled = button.accessibility();
  ASSERT_TRUE(disabled.has_value());
  EXPECT_TRUE(disabled->states.disabled);
  EXPECT_FALSE(disabled->states.focusable);
}

TEST(ButtonMeasure, FixedSizeOrLabelWidth) {
  WidgetEnv env;
  auto ctx = env.layout_ctx();
  Button fixed("a", "Sort by");
  // with_size fixes the measured size outright; without it the width follows the label, and the
  // height is at least 32.
  fixed.with_size({104, 32});
  EXPECT_EQ(fixed.measure(ctx, {}), (Size{104, 32}));
  Button short_label("b", "Go");
  Button long_label("c", "Extract archive here");
  EXPECT_LT(short_label.measure(ctx, {}).width, long_label.measure(ctx, {}).width);
  EXPECT_GE(short_label.measure(ctx, {}).height, 32);
}

TEST(ButtonMeasure, MinimumSizeGrowsToHoldItsLabel) {
  WidgetEnv env;
  auto ctx = env.layout_ctx();
  struct Case {
    const char* label;
    ButtonFont font;
  };
  const Case cases[] = {
      {"Sort by", ButtonFont::Small},          {"Sortieren nach", ButtonFont::Small},
      {"Sortieren nach", ButtonFont::Body},    {"Archiv entpacken …", ButtonFont::Small},
      {"Extract archive…", ButtonFont::Small},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Button button("files.sort_menu", c.label);
    button.with_icon(icons::Icon::Sort).with_min_size({104, 32}).with_font(c.font);
    const double font = c.font == ButtonFont::Small ? env.theme.font_small : env.theme.font_body;
    // Padding on both sides, the 18 px icon, its 6 px gap and the whole label.
    const double needed = 3 * env.theme.padding + 18 + 6 + env.text.measure(c.label, font, FontWeight::Medium).width;
    const Size size = button.measure(ctx, {});
    // The width is the larger of the 104 minimum and what the icon, gap, padding and label need,
    // and comes within one pixel of it, so a short label such as "Sort by" can keep 104 while a
    // longer one grows.
    EXPECT_GE(size.width, std::max(104.0, needed));
    EXPECT_LT(size.width, std::max(104.0, needed) + 1);
    EXPECT_EQ(size.height, 32);
  }
}

// ───────────────────────── ToggleGroup ─────────────────────────

struct ToggleFixture : ::testing::Test {
  WidgetEnv env;
  vemo_actions::SharedControlQueue queue = std::make_shared<vemo_actions::ControlQueue>();
  // Two options, "list" initially selected; invocations carry this control id and a unit built
  // from the "view" binding.
  ToggleGroup group{"files.view-mode",
                    {{"list", "List", std::nullopt}, {"grid", "Grid", std::nullopt}},
                    "list",
                    queue,
                    vemo_actions::ActionBinding("view")};
  void SetUp() override { env.lay_out(group, Rect::from_size(100, 0, 120, 32)); }
};

TEST_F(ToggleFixture, ClickingAnOptionSelectsAndPushesIt) {
  // Option 1's centre lies right of option 0's, so options run left to right across the 120 px
  // strip.
  const Point grid = group.option_rect(1).center();
  EXPECT_GT(grid.x, group.option_rect(0).center().x);
  EXPECT_EQ(env.press(group, grid), EventResult::Consumed);
  EXPECT_EQ(env.release(group, grid), EventResult::Consumed);
  EXPECT_EQ(group.selected(), "grid");
  // Clicking "grid" selects it and pushes unit "view:grid" with option "grid".
  EXPECT_THAT(drain(*queue), ::testing::ElementsAre(Invocation("files.view-mode", "view:grid", "grid")));
}

TEST_F(ToggleFixture, InvokeControlWithOption) {
  // A valid option selects and pushes once; an unknown option gives Error and keeps the previous
  // selection, so only one invocation is queued.
  EXPECT_EQ(group.invoke_control({"files.view-mode", "grid"}).result, ControlResult::Handled);
  EXPECT_EQ(group.selected(), "grid");
  const auto bad = group.invoke_control({"files.view-mode", "tiles"});
  EXPECT_EQ(bad.result, ControlResult::Error);
  EXPECT_EQ(group.selected(), "grid");
  EXPECT_EQ(drain(*queue).size(), 1u);
}

TEST_F(ToggleFixture, KeyboardMovesAndChooses) {
  group.set_focus(true);
  // Keyboard focus starts at option 0.
  EXPECT_EQ(group.focused_option(), 0u);
  env.key(group, Key::Right);
  // Right on the last option stays there; the group does not wrap.
  env.key(group, Key::Right);  // stays on the last
  EXPECT_EQ(group.focused_option(), 1u);
  // Space chooses the focused option and pushes the same invocation a click does.
  env.key(group, Key::Space);
  EXPECT_EQ(group.selected(), "grid");
  EXPECT_THAT(drain(*queue), ::testing::ElementsAre(Invocation("files.view-mode", "view:grid", "grid")));
}

TEST_F(ToggleFixture, AccessibilityIsAGroupOfToggleButtons) {
  // The group becomes a Group node with one ToggleButton child per option, selected marking the
  // chosen one, and position reading (index counted from 1, count): (2, 2) for the second of two.
  const auto node = group.accessibility();
  ASSERT_TRUE(node.has_value());
  EXPECT_EQ(node->role, a11y::Role::Group);
  ASSERT_EQ(node->children.size(), 2u);
  EXPECT_EQ(node->children[0].role, a11y::Role::ToggleButton);
  EXPECT_EQ(node->children[0].name, "List");
  EXPECT_TRUE(node->children[0].states.selected);
  EXPECT_FALSE(node->children[1].states.selected);
  EXPECT_EQ(node->children[1].position, (std::pair{2, 2}));
}

// ───────────────────────── TextInput ─────────────────────────

struct TextInputFixture : ::testing::Test {
  WidgetEnv env;
  // The second argument, "New name", is the accessible name the node reports.
  TextInput input{"files.rename_input", "New name"};
  std::optional<std::string> clipboard;
  void SetUp() override {
    // The clipboard services read and write the fixture's optional, so tests can set and inspect
    // it directly; the setter reports success.
    env.services.set_clipboard_text = [this](const std::string& t) {
      clipboard = t;
      return true;
    };
    env.services.clipboard_text = [this] { return clipboard; };
    env.lay_out(input, Rect::from_size(0, 0, 300, 34));
  }
};

TEST_F(TextInputFixture, IgnoresInputUntilFocused) {
  // Without focus, typed text is ignored and nothing becomes dirty.
  EXPECT_EQ(env.type(input, "x"), EventResult::Ignored);
  EXPECT_EQ(input.text(), "");
  EXPECT_FALSE(input.take_dirty());
}

TEST_F(TextInputFixture, EditsMultiByteTextByWholeCharacters) {
  input.set_focus(true);
  // The cursor ends after all five characters; two Lefts leave it before ß, so Backspace removes
  // ü, both of its bytes, and the cursor reads 2.
  env.type(input,
           "Gr\xC3\xBC\xC3\x9F"
           "e");  // "Grüße"
  EXPECT_TRUE(input.take_dirty());
  // take_dirty returns the flag and clears it.
  EXPECT_FALSE(input.take_dirty());  // once
  env.key(input, Key::Left);
  env.key(input, Key::Left);       // before ß
  env.key(input, Key::Backspace);  // removes ü (2 bytes)
  EXPECT_EQ(input.text(),
            "Gr\xC3\x9F"
            "e");
  EXPECT_EQ(input.editor().cursor(), 2u);
  env.key(input, Key::Delete);  // removes ß
  EXPECT_EQ(input.text(), "Gre");
  // A three-byte character is inserted at cursor 2, between "Gr" and "e".
  env.type(input, "\xE2\x82\xAC");
  EXPECT_EQ(input.text(),
            "Gr\xE2\x82\xAC"
            "e");
  env.key(input, Key::Home);
  // Home then Shift+End selects the whole text.
  env.key(input, Key::End, shift());
  EXPECT_EQ(input.editor().selected_text(), input.text());
  EXPECT_TRUE(input.take_dirty());
}

TEST_F(TextInputFixture, SetTextIsNotAnEdit) {
  // set_text leaves dirty unset and puts the cursor at the end, 9 for "notes.txt".
  input.set_text("notes.txt");
  EXPECT_FALSE(input.take_dirty());
  EXPECT_EQ(input.editor().cursor(), 9u);
}

TEST_F(TextInputFixture, ClipboardThroughServices) {
  input.set_focus(true);
  input.set_text("alpha beta");
  // Ctrl+A selects everything and Ctrl+C copies it through the clipboard service.
  env.ctrl(input, 'a');
  env.ctrl(input, 'c');
  EXPECT_EQ(clipboard, "alpha beta");
  env.key(input, Key::End);
  // From the end, four Shift+Lefts select "beta"; Ctrl+X copies and removes it, leaving "alpha ".
  for (int i = 0; i < 4; ++i) env.key(input, Key::Left, shift());
  env.ctrl(input, 'x');
  EXPECT_EQ(clipboard, "beta");
  EXPECT_EQ(input.text(), "alpha ");
  clipboard = "line1\nline2";
  // Pasting turns the newline into a space, giving "alpha line1 line2".
  env.ctrl(input, 'v');
  EXPECT_EQ(input.text(), "alpha line1 line2");
  EXPECT_TRUE(input.take_dirty());
}

TEST_F(TextInputFixture, EnterAndEscapeAreReportedOnce) {
  input.set_focus(true);
  // Enter and Escape are consumed and each raises a flag that its take_ call returns once and then
  // clears.
  EXPECT_EQ(env.key(input, Key::Enter), EventResult::Consumed);
  EXPECT_TRUE(input.take_submitted());
  EXPECT_FALSE(input.take_submitted());
  EXPECT_EQ(env.key(input, Key::Escape), EventResult::Consumed);
  EXPECT_TRUE(input.take_cancelled());
  EXPECT_FALSE(input.take_cancelled());
}

TEST_F(TextInputFixture, TypingKeysDoNotLeakToShortcutsButOthersDo) {
  input.set_focus(true);
  // Text keys are consumed so they reach no shortcut; Ctrl+L, F5 and Down are ignored and pass on
  // to other handlers.
  EXPECT_EQ(env.send(input, Event::char_press('h')), EventResult::Consumed);
  EXPECT_EQ(env.key(input, Key::Space), EventResult::Consumed);
  EXPECT_EQ(env.ctrl(input, 'l'), EventResult::Ignored);
  EXPECT_EQ(env.key(input, Key::F5), EventResult::Ignored);
  EXPECT_EQ(env.key(input, Key::Down), EventResult::Ignored);
}

TEST_F(TextInputFixture, ComposingTextIsNotInserted) {
  input.set_focus(true);
  Event e = Event::text_input("ka");
  // Text still being composed is ignored and inserts nothing.
  e.composing = true;
  EXPECT_EQ(env.send(input, e), EventResult::Ignored);
  EXPECT_EQ(input.text(), "");
}

TEST_F(TextInputFixture, ClickPlacesCursorAndRequestsFocus) {
  input.set_text("abcdefghij");
  auto ctx = env.event_ctx();
  // A press works without focus: it requests focus by id, and x = 1 puts the cursor before the
  // first character.
  input.handle_event(Event::pointer(Event::Type::PointerPress, {1, 17}), ctx);
  EXPECT_EQ(ctx.focus_request, "files.rename_input");
  EXPECT_EQ(input.editor().cursor(), 0u);
  // The release ends the first press before the second begins.
  env.release(input, {1, 17});
  // A press near the right edge puts the cursor after all ten characters.
  input.handle_event(Event::pointer(Event::Type::PointerPress, {299, 17}), ctx);
  EXPECT_EQ(input.editor().cursor(), 10u);
}

TEST_F(TextInputFixture, AccessibleTextField) {
  input.set_text("draft");
  // The field reports the TextField role, its accessible name, the current text as value and its
  // id.
  const auto node = input.accessibility();
  ASSERT_TRUE(node.has_value());
  EXPECT_EQ(node->role, a11y::Role::TextField);
  EXPECT_EQ(node->name, "New name");
  EXPECT_EQ(node->value, "draft");
  EXPECT_EQ(node->id, "files.rename_input");
}

TEST_F(TextInputFixture, FocusTurnsPlatformTextInputOnOnce) {
  std::vector<bool> calls;
  env.services.set_text_input_active = [&](bool on) { calls.push_back(on); };
  // set_text_input_active is called only when focus changes, so two syncs while focused give one
  // true, and losing focus gives one false.
  SyncContext sync{env.services, env.now};
  input.set_focus(true);
  input.sync(sync);
  input.sync(sync);
  input.set_focus(false);
  input.sync(sync);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

// ───────────────────────── Autocomplete ─────────────────────────

struct AutocompleteFixture : ::testing::Test {
  WidgetEnv env;
  std::vector<std::string> asked;
  // Records each query and returns the entries whose value starts with the typed text, each value
  // a path with a trailing slash.
  Autocomplete field{"files.path_input", "Type a path", [this](const std::string& text) {
                       asked.push_back(text);
                       std::vector<Completion> out;
                       for (const char* name : {"Documents", "Downloads", "Desktop"}) {
                         const std::string value = std::string("~/") + name + "/";
                         if (value.starts_with(text)) out.push_back({name, value, true});
                       }
                       return out;
                     }};
  void SetUp() override {
    env.lay_out(field, Rect::from_size(100, 10, 400, 34));
    // The text is set before begin_editing, which focuses without querying or opening the list.
    field.set_text("~/D");
    field.begin_editing();
  }
};

TEST_F(AutocompleteFixture, BeginEditingFocusesWithoutOpeningTheList) {
  EXPECT_TRUE(field.has_focus());
  EXPECT_TRUE(field.is_editing());
  EXPECT_FALSE(field.is_list_open());
  EXPECT_TRUE(asked.empty());
}

TEST_F(AutocompleteFixture, TypingAsksForCompletionsAndOpensTheList) {
  env.key(field, Key::End);
  // Typing at the end makes "~/Do", one query, matching Documents and Downloads with nothing
  // highlighted.
  env.type(field, "o");
  EXPECT_EQ(asked, (std::vector<std::string>{"~/Do"}));
  ASSERT_TRUE(field.is_list_open());
  ASSERT_EQ(field.completions().size(), 2u);
  EXPECT_EQ(field.highlighted(), std::nullopt);
  const Rect list = field.list_rect();
  // The list opens below the field, two rows tall plus 8, the top 4 of which the click test below
  // relies on.
  EXPECT_GE(list.y0, field.bounds().y1);
  EXPECT_EQ(list.height(), 2 * Autocomplete::kRowHeight + 8);
  EXPECT_TRUE(field.take_dirty());
}

TEST_F(AutocompleteFixture, NavigateAndSubmitHighlighted) {
  env.key(field, Key::End);
  env.type(field, "o");
  // Down from no highlight goes to 0, then 1, then wraps to 0; Up from 0 returns to the typed text
  // and Up again goes to the last row; Shift+Tab moves up like Up.
  env.key(field, Key::Down);
  EXPECT_EQ(field.highlighted(), 0u);
  env.key(field, Key::Down);
  EXPECT_EQ(field.highlighted(), 1u);
  env.key(field, Key::Down);  // wraps
  EXPECT_EQ(field.highlighted(), 0u);
  env.key(field, Key::Up);  // back to the typed text
  EXPECT_EQ(field.highlighted(), std::nullopt);
  env.key(field, Key::Up);
  EXPECT_EQ(field.highlighted(), 1u);
  env.key(field, Key::Tab, shift());
  EXPECT_EQ(field.highlighted(), 0u);
  // Enter submits the highlighted value and closes the list; take_submitted hands it out once.
  EXPECT_EQ(env.key(field, Key::Enter), EventResult::Consumed);
  EXPECT_EQ(field.take_submitted(), "~/Documents/");
  EXPECT_EQ(field.take_submitted(), std::nullopt);
  EXPECT_FALSE(field.is_list_open());
}

TEST_F(AutocompleteFixture, EnterWithoutHighlightSubmitsTheText) {
  env.key(field, Key::End);
  // "~/Dx" matches nothing, so Enter submits the typed text as it is.
  env.type(field, "x");
  env.key(field, Key::Enter);
  EXPECT_EQ(field.take_submitted(), "~/Dx");
}

TEST_F(AutocompleteFixture, TabTakesTheHighlightedCompletionIntoTheText) {
  env.key(field, Key::End);
  env.type(field, "o");
  env.key(field, Key::Down);
  env.key(field, Key::Down);
  // Cleared so the query made by Tab can be seen alone.
  asked.clear();
  // Tab copies the highlighted Downloads into the text without submitting and queries again with
  // the new text.
  EXPECT_EQ(env.key(field, Key::Tab), EventResult::Consumed);
  EXPECT_EQ(field.text(), "~/Downloads/") << "a folder keeps a trailing slash";
  EXPECT_EQ(field.take_submitted(), std::nullopt) << "nothing is opened yet";
  EXPECT_EQ(asked, std::vector<std::string>{"~/Downloads/"}) << "the list follows the new text";
  // With nothing highlighted Tab takes the first completion.
  field.set_text("~/De");
  env.key(field, Key::End);
  env.type(field, "s");
  env.key(field, Key::Tab);
  EXPECT_EQ(field.text(), "~/Desktop/");
}

TEST_F(AutocompleteFixture, EscapeLeavesAtOnceUnlessACompletionIsChosen) {
  env.key(field, Key::End);
  // "~/De" matches Desktop, opening the list.
  env.type(field, "e");
  ASSERT_TRUE(field.is_list_open());
  env.key(field, Key::Escape);
  EXPECT_FALSE(field.is_list_open());
  EXPECT_TRUE(field.take_cancelled()) << "nothing chosen: the list and the field close in one press";

  env.type(field, "s");
  ASSERT_TRUE(field.is_list_open());
  env.key(field, Key::Down);
  // With a row highlighted, the first Escape only closes the list and drops the choice; the second
  // cancels.
  env.key(field, Key::Escape);
  EXPECT_FALSE(field.is_list_open());
  EXPECT_FALSE(field.take_cancelled()) << "a chosen completion is dropped first";
  env.key(field, Key::Escape);
  EXPECT_TRUE(field.take_cancelled());
  EXPECT_EQ(field.take_submitted(), std::nullopt);
}

TEST_F(AutocompleteFixture, ClickingACompletionSubmitsIt) {
  env.key(field, Key::End);
  env.type(field, "o");
  const Rect list = field.list_rect();
  // The second row's middle: the list top, its 4 px margin and one and a half rows.
  const Point second{list.center().x, list.y0 + 4 + Autocomplete::kRowHeight * 1.5};
  // A press on a row submits that row's value at once.
  EXPECT_EQ(env.press(field, second), EventResult::Consumed);
  EXPECT_EQ(field.take_submitted(), "~/Downloads/");
}

TEST_F(AutocompleteFixture, EndEditingClosesAndUnfocuses) {
  env.key(field, Key::End);
  env.type(field, "o");
  // end_editing closes the list and drops focus, so later typing is ignored.
  field.end_editing();
  EXPECT_FALSE(field.is_list_open());
  EXPECT_FALSE(field.has_focus());
  EXPECT_EQ(env.type(field, "z"), EventResult::Ignored);
}

}  // namespace
}  // namespace vemo_ui
