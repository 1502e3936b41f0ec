/*
 * Each helper sends one JSON request with an "op" field through AutomationClient::request and
 * returns one field of the answer. The input helpers check the answer's "ok" with a non-fatal
 * EXPECT, so a refused step is reported with the whole answer but the test carries on. click,
 * modified_click and drag are built from pointer events sent in the order press, moves, release.
 * The tree helpers search accessibility JSON depth first, and the file helpers touch the disk
 * directly without the client.
 */
#include "driver.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace fe::e2e {

using nlohmann::json;

json snapshot(AutomationClient& c) {
  return c.request({{"op", "snapshot"}})["snapshot"];
}

json a11y_tree(AutomationClient& c) {
  return c.request({{"op", "a11y"}})["tree"];
}

// Anything under "status" that is not a string, including a missing field, gives nullopt, so
// comparing the result with a string fails instead of throwing.
std::optional<std::string> status_message(AutomationClient& c) {
  auto answer = c.request({{"op", "status"}});
  if (!answer["status"].is_string()) return std::nullopt;
  return answer["status"].get<std::string>();
}

// Unlike status_message, this throws a json type error when "pill" is not a string.
std::string pill_text(AutomationClient& c) {
  return c.request({{"op", "status"}})["pill"].get<std::string>();
}

// Fetches every identified rectangle on each call and then looks up `id`. Rectangles are read as
// left, top, right, bottom.
std::optional<Rect4> rect_of(AutomationClient& c, const std::string& id) {
  auto rects = c.request({{"op", "rects"}})["rects"];
  if (!rects.contains(id)) return std::nullopt;
  return rects[id].get<Rect4>();
}

// Example: {10, 20, 110, 40} gives {60, 30, 0, 0}. Only the first two values mean anything.
Rect4 centre_of_rect(const Rect4& r) {
  return {(r[0] + r[2]) / 2, (r[1] + r[3]) / 2, 0, 0};
}

void press_key(AutomationClient& c, const std::string& key, std::vector<std::string> mods) {
  auto answer = c.request({{"op", "key"}, {"key", key}, {"mods", mods}});
  EXPECT_EQ(answer["ok"], true) << key << ": " << answer.dump();
}

void type_text(AutomationClient& c, const std::string& text) {
  auto answer = c.request({{"op", "text"}, {"text", text}});
  EXPECT_EQ(answer["ok"], true) << answer.dump();
}

nlohmann::json invoke(AutomationClient& c, int kind, const std::string& action, const nlohmann::json& payload) {
  auto answer = c.request({{"op", "invoke"}, {"kind", kind}, {"action", action}, {"payload", payload}});
  EXPECT_EQ(answer["ok"], true) << answer.dump();
  return answer;
}

void pointer(AutomationClient& c, const std::string& event, double x, double y, const std::string& button) {
  auto answer = c.request({{"op", "pointer"}, {"event", event}, {"x", x}, {"y", y}, {"button", button}});
  EXPECT_EQ(answer["ok"], true) << answer.dump();
}

// Sends no move before the press, unlike drag.
void click(AutomationClient& c, double x, double y, const std::string& button) {
  pointer(c, "press", x, y, button);
  pointer(c, "release", x, y, button);
}

// Sends "mods" and no "button" field, unlike pointer.
void modified_click(AutomationClient& c, double x, double y, const std::vector<std::string>& mods) {
  for (const char* event : {"press", "release"}) {
    auto answer = c.request({{"op", "pointer"}, {"event", event}, {"x", x}, {"y", y}, {"mods", mods}});
    EXPECT_EQ(answer["ok"], true) << answer.dump();
  }
}

// The pointer first moves to `from`, then moves to `from` + (`to` - `from`) * i/steps. With steps
// 4 and y going from 100 to 200, the moves land at 125, 150, 175 and 200, so the last move reaches
// `to` before the release. With steps of 0 or less, no moves are sent and nothing is divided.
void drag(AutomationClient& c, std::array<double, 2> from, std::array<double, 2> to, int steps) {
  pointer(c, "move", from[0], from[1]);
  pointer(c, "press", from[0], from[1]);
  for (int i = 1; i <= steps; ++i) {
    const double f = double(i) / steps;
    pointer(c, "move", from[0] + (to[0] - from[0]) * f, from[1] + (to[1] - from[1]) * f);
  }
  pointer(c, "release", to[0], to[1]);
}

void write_text(const std::filesystem::path& file, const std::string& content) {
  // Binary mode keeps line endings byte for byte, and trunc replaces any earlier content.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A stream that failed to open compares equal to the end iterator at once, so the result is "".
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> sorted_names(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // The error_code overload makes a folder that cannot be opened give an empty list instead of
  // throwing.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
  // The sort is plain byte order, so uppercase names come first: "Docs", "Music", "a.txt".
  std::ranges::sort(out);
  return out;
}

void make_tree(const std::filesystem::path& folder, std::initializer_list<const char*> folders,
               std::initializer_list<const char*> files) {
  std::filesystem::create_directories(folder);
  for (const char* name : folders) std::filesystem::create_directories(folder / name);
  // Each file holds its own name as text, and an existing file is truncated.
  for (const char* name : files) std::ofstream(folder / name) << name;
}

json find_node(const json& tree, const std::function<bool(const json&)>& pred) {
  // The node is tested before its children (pre-order), and the first match is returned as a copy.
  if (pred(tree)) return tree;
  if (tree.contains("children")) {
    for (const auto& child : tree["children"]) {
      if (auto found = find_node(child, pred); !found.is_null()) return found;
    }
  }
  // The returned json is null, which callers test with is_null().
  return nullptr;
}

json node_with_id(const json& tree, const std::string& id) {
  return find_node(tree, [&](const json& n) { return n.value("id", "") == id; });
}

json node_with_name(const json& tree, const std::string& role, const std::string& name) {
  return find_node(tree, [&](const json& n) { return n.value("role", "") == role && n.value("name", "") == name; });
}

std::vector<std::string> child_names(const json& node) {
  std::vector<std::string> out;
  if (node.is_object() && node.contains("children")) {
    // A child without a "name" is listed as "".
    for (const auto& child : node["children"]) out.push_back(child.value("name", ""));
  }
  return out;
}

bool has_state(const json& node, const std::string& state) {
  if (!node.is_object() || !node.contains("states")) return false;
  const auto& states = node["states"];
  // Each state is compared as a json value with the string, so a non-string entry never matches.
  return std::find(states.begin(), states.end(), state) != states.end();
}

}  // namespace fe::e2e
