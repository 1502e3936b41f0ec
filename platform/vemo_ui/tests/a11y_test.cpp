/*
 * Tests the accessibility export, in which role_name gives each Role its exported word and
 * AccessNode::to_json writes a node as compact JSON. Keys come in a fixed order (role, name,
 * description, value, bounds, position, states, sort, id, children), and unset optional fields are
 * left out. The local builder document_of rebuilds the same tree as an nlohmann ordered_json
 * document. The final test requires to_json to equal that document's dump byte for byte, and
 * detail::append_json with sorted keys to equal a plain nlohmann::json dump of the same data.
 */
#include "vemo_ui/a11y.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../src/a11y_json.h"

namespace vemo_ui::a11y {
namespace {

TEST(RoleName, ExportedWords) {
  // Each role is paired with the exact word written into the JSON; words of more than one part are
  // joined by a space, as in "list item", not by an underscore or capitals.
  const std::pair<Role, std::string_view> cases[] = {
      {Role::Group, "group"},
      {Role::List, "list"},
      {Role::ListItem, "list item"},
      {Role::Button, "button"},
      {Role::Link, "link"},
      {Role::Label, "label"},
      {Role::Heading, "heading"},
      {Role::Paragraph, "paragraph"},
      {Role::Dialog, "dialog"},
      {Role::TextField, "text field"},
      {Role::Menu, "menu"},
      {Role::MenuItem, "menu item"},
      {Role::ToggleButton, "toggle button"},
      {Role::ColumnHeader, "column header"},
  };
  for (const auto& [role, word] : cases) EXPECT_EQ(role_name(role), word);
}

TEST(AccessNodeJson, BareNodeHasOnlyItsRole) {
  // A node with only its role writes just the role key: unset optional fields are omitted entirely
  // rather than written as null.
  EXPECT_EQ(AccessNode(Role::List).to_json(), R"({"role":"list"})");
}

TEST(AccessNodeJson, AllFieldsInOrder) {
  AccessNode node(Role::ListItem);
  // The with_ builders return the node so they chain; the order of these calls does not decide the
  // key order, which the expected string shows follows the fixed schema.
  node.with_name("a.txt")
      .with_description("Text document")
      .with_optional_value("12 bytes")
      .with_bounds(Rect{1, 2.5, 30, 40})
      .with_position(3, 7)
      .with_id("file_row:a.txt");
  node.states.selected = true;
  node.states.focusable = true;
  // Bounds are doubles and print with a fraction (1 becomes 1.0), while position stays integer;
  // states lists only set flags in their fixed order, so focusable precedes selected although
  // selected was set first.
  EXPECT_EQ(node.to_json(), R"({"role":"list item","name":"a.txt","description":"Text document","value":"12 bytes",)"
                            R"("bounds":[1.0,2.5,30.0,40.0],"position":[3,7],"states":["focusable","selected"],)"
                            R"("id":"file_row:a.txt"})");
}

TEST(AccessNodeJson, StatesKeepTheirFixedOrder) {
  AccessNode node(Role::Dialog);
  // Aggregate assignment turns on all seven flags; the expected array shows the output order
  // focused, focusable, selected, busy, error, modal, disabled.
  node.states = {true, true, true, true, true, true, true};
  EXPECT_EQ(node.to_json(),
            R"({"role":"dialog","states":["focused","focusable","selected","busy","error","modal","disabled"]})");
}

TEST(AccessNodeJson, ColumnHeadersSayHowTheySort) {
  struct Case {
    SortState sort;
    const char* json;
  };
  // Every SortState, None included, is written as a sort key when sort holds a value, and that key
  // sits between states and id.
  const Case cases[] = {
      {SortState::None, R"({"role":"column header","name":"Size","sort":"none","id":"h"})"},
      {SortState::Ascending, R"({"role":"column header","name":"Size","sort":"ascending","id":"h"})"},
      {SortState::Descending, R"({"role":"column header","name":"Size","sort":"descending","id":"h"})"},
  };
  for (const Case& c : cases) {
    AccessNode node(Role::ColumnHeader);
    node.with_name("Size").with_id("h");
    node.sort = c.sort;
    EXPECT_EQ(node.to_json(), c.json);
  }
}

TEST(AccessNodeJson, ChildrenNestAndEmptyValueIsKept) {
  AccessNode child(Role::Button);
  // Passing nullopt leaves value unset, so the button writes no value key, unlike the empty string
  // below.
  child.with_name("Back").with_optional_value(std::nullopt);
  AccessNode field(Role::TextField);
  field.with_optional_value("");  // an empty field still has a value
  AccessNode root(Role::Group);
  // Children come last, as an array in insertion order, each child written by the same rules.
  root.with_children({child, field});
  EXPECT_EQ(root.to_json(),
            R"({"role":"group","children":[{"role":"button","name":"Back"},{"role":"text field","value":""}]})");
}

TEST(AccessNodeJson, TextIsEscapedAndInvalidUtf8Replaced) {
  AccessNode node(Role::Label);
  node.with_name("say \"hi\"\n\xff");
  // Quotes and the newline are backslash-escaped, and the invalid final byte is replaced by the
  // three bytes ending the expected string rather than copied through or dropped.
  EXPECT_EQ(node.to_json(), "{\"role\":\"label\",\"name\":\"say \\\"hi\\\"\\n\xEF\xBF\xBD\"}");
}

// The tree as a JSON document builds it: the form the export had before it was written directly.
nlohmann::ordered_json document_of(const AccessNode& node) {
  // ordered_json keeps keys in insertion order, so the order of the assignments below is the key
  // order to_json must reproduce.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["role"] = role_name(node.role);
  if (node.name) out["name"] = *node.name;
  if (node.description) out["description"] = *node.description;
  if (node.value) out["value"] = *node.value;
  // A brace list of four doubles becomes a JSON array; nlohmann prints whole doubles with a
  // trailing .0, matching to_json.
  if (node.bounds) out["bounds"] = {node.bounds->x0, node.bounds->y0, node.bounds->x1, node.bounds->y1};
  if (node.position) out["position"] = {node.position->first, node.position->second};
  nlohmann::ordered_json states = nlohmann::ordered_json::array();
  // Same fixed flag order as to_json; an empty result adds no states key.
  const std::pair<bool, const char*> flags[] = {
      {node.states.focused, "focused"},  {node.states.focusable, "focusable"}, {node.states.selected, "selected"},
      {node.states.busy, "busy"},        {node.states.error, "error"},         {node.states.modal, "modal"},
      {node.states.disabled, "disabled"}};
  for (const auto& [on, word] : flags) {
    if (on) states.push_back(word);
  }
  if (!states.empty()) out["states"] = states;
  if (node.sort) out["sort"] = sort_name(*node.sort);
  if (node.id) out["id"] = *node.id;
  if (!node.children.empty()) {
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    // Recurses so every descendant is built by the same rules.
    for (const AccessNode& child : node.children) children.push_back(document_of(child));
    out["children"] = children;
  }
  return out;
}

// Texts and numbers that need care: escapes, every kind of broken UTF-8, and numbers of every form.
TEST(AccessNodeJson, WrittenExactlyAsAJsonDocumentPrintsIt) {
  // Each text becomes one item's name and, read from the other end of the array, another item's
  // description; every string is thus checked in two fields.
  const std::string texts[] = {
      "plain.txt",
      "",
      "quote \" and backslash \\",
      "tab\tnew line\ncarriage\rbell\a nul" + std::string(1, '\0') + "end",
      "delete \x7f stays",
      "\u00dcbersicht \u26a0 \U0001F600",
      "lone continuation \x80 here",
      "truncated at the end \xE2\x82",
      "truncated in the middle \xE2\x82x",
      "overlong \xC0\xAF and \xE0\x80\xAF",
      "surrogate \xED\xA0\x80",
      "beyond U+10FFFF \xF4\x90\x80\x80 and \xF5\x80",
      "\xff\xfe",
      "four bytes cut \xF0\x9F\x98",
  };
  // Includes negative zero, tiny, huge and non-finite values; nlohmann prints non-finite numbers
  // as null, so to_json must do the same.
  const double numbers[] = {0.0,
                            -0.0,
                            1.0,
                            2.5,
                            -3.25,
                            0.1,
                            1.0 / 3.0,
                            1e-7,
                            123456789.125,
                            1e15,
                            1e16,
                            1e21,
                            -1e-300,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
  AccessNode root(Role::List);
  // A position of 100000 checks that large integers print without a fraction or exponent.
  root.with_name("Files").with_optional_value("12 items").with_position(3, 100000).with_id("file_view");
  root.states.focused = root.states.focusable = true;
  // There are 14 texts and 15 numbers; for i = 13, n is NaN, the y0 index is 16 % 15 = 1 (negative
  // zero) and y1 = NaN * 2, still NaN.
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    AccessNode item(Role::ListItem);
    item.with_name(texts[i]).with_description(texts[std::size(texts) - 1 - i]);
    const double n = numbers[i % std::size(numbers)];
    item.with_bounds(Rect{n, numbers[(i + 3) % std::size(numbers)], 1280.5, n * 2});
    item.states.selected = i % 2 == 0;
    item.states.disabled = i % 5 == 0;
    // Items 1, 5, 9 and 13 get a sort, cast from i % 3 = 1, 2, 0 and 1, so all three values
    // appear.
    if (i % 4 == 1) item.sort = static_cast<SortState>(i % 3);
    // Items 0, 3, 6, 9 and 12 get a button child whose id is the text, so ids carry the awkward
    // strings too, nested one level down.
    if (i % 3 == 0) item.children.push_back(AccessNode(Role::Button).with_id(texts[i]));
    root.children.push_back(item);
  }
  const auto doc = document_of(root);
  // dump(-1) is compact, ensure_ascii false passes non-ASCII through unescaped, and the replace
  // handler substitutes invalid UTF-8, which is exactly the form to_json must produce.
  EXPECT_EQ(root.to_json(), doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));

  // Keys sorted, as a sorted document prints them.
  std::string sorted;
  detail::append_json(root, sorted, detail::KeyOrder::Sorted);
  // Reparsing into nlohmann::json, whose objects keep keys sorted, gives the sorted reference; the
  // parse succeeds because the dump already replaced every invalid byte.
  const nlohmann::json sorted_doc =
      nlohmann::json::parse(doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  EXPECT_EQ(sorted, sorted_doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace
}  // namespace vemo_ui::a11y
