/*
 * Writes an accessibility node tree as compact JSON by appending to one string, recursing into
 * children. Text goes out as is when it is valid UTF-8 needing no escapes; otherwise the JSON
 * library escapes it and replaces bad bytes. Non-finite numbers become null. Members separates
 * keys with commas, and each member is written only when the node has it. Keys come either in the
 * documented order or sorted alphabetically.
 */
#include "vemo_ui/a11y.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "a11y_json.h"

namespace vemo_ui::a11y {

namespace {

using Json = nlohmann::ordered_json;

// True when `s` is valid UTF-8 without characters JSON must escape (quotes, backslashes, control
// characters): such a text is written as it is. Anything else goes through the JSON library, which
// escapes and replaces invalid bytes.
bool plain_text(std::string_view s) {
  // Bytes are read as unsigned so that comparisons with 0x80 and above work.
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  // A continuation byte must exist before `end` and fall in [lo, hi], so a sequence cut off at the
  // end of the text fails. For example, a lone 0xC3 as the last byte fails, while 0xC3 0xA9
  // passes.
  auto continuation = [&](const unsigned char* q, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return q < end && *q >= lo && *q <= hi;
  };
  while (p < end) {
    const unsigned char b = *p;
    if (b < 0x80) {
      // Control characters, quote and backslash would need escaping, so such a text is not plain.
      if (b < 0x20 || b == '"' || b == '\\') return false;
      ++p;
    } else if (b >= 0xC2 && b <= 0xDF) {
      if (!continuation(p + 1)) return false;
      p += 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      // After 0xE0 the second byte must be at least 0xA0, which rejects overlong forms. After 0xED
      // it must be at most 0x9F, which rejects UTF-16 surrogate code points.
      const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
      const unsigned char hi = b == 0xED ? 0x9F : 0xBF;
      if (!continuation(p + 1, lo, hi) || !continuation(p + 2)) return false;
      p += 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      // After 0xF0 the second byte must be at least 0x90, which rejects overlong forms. After 0xF4
      // it must be at most 0x8F, which keeps code points at or below U+10FFFF.
      const unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
      const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
      if (!continuation(p + 1, lo, hi) || !continuation(p + 2) || !continuation(p + 3)) return false;
      p += 4;
    } else {
      // Stray continuation bytes and 0xF5 to 0xFF never start a valid sequence.
      return false;
    }
  }
  return true;
}

void append_text(std::string& out, std::string_view s) {
  if (plain_text(s)) {
    out += '"';
    out += s;
    out += '"';
    return;
  }
  // File names need not be UTF-8; a replacement character beats losing the whole tree.
  out += Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void append_number(std::string& out, double v) {
  // JSON has no form for NaN or infinity.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // The library's own shortest round-trip form, so that numbers read as they always did.
  std::array<char, 64> buffer{};
  // The call answers the end of the written characters and adds no terminator, so only that span
  // is appended.
  const char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
  out.append(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

void append_integer(std::string& out, int v) {
  std::array<char, 16> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
  out.append(buffer.data(), result.ptr);
}

void append_node(const AccessNode& node, std::string& out, detail::KeyOrder order);

// One member per call, each preceded by a comma except the first.
struct Members {
  std::string& out;
  bool first = true;
  // Answers `out` so the caller appends the value straight after the key.
  std::string& key(std::string_view name) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += name;
    out += "\":";
    return out;
  }
};

void append_node(const AccessNode& node, std::string& out, detail::KeyOrder order) {
  out += '{';
  // Each lambda below writes its member only when the node has it, so an absent optional leaves no
  // key at all.
  Members m{out};
  auto role = [&] { append_text(m.key("role"), role_name(node.role)); };
  auto name = [&] {
    if (node.name) append_text(m.key("name"), *node.name);
  };
  auto description = [&] {
    if (node.description) append_text(m.key("description"), *node.description);
  };
  auto value = [&] {
    if (node.value) append_text(m.key("value"), *node.value);
  };
  auto bounds = [&] {
    if (!node.bounds) return;
    const Rect& r = *node.bounds;
    std::string& o = m.key("bounds");
    o += '[';
    append_number(o, r.x0);
    o += ',';
    append_number(o, r.y0);
    o += ',';
    append_number(o, r.x1);
    o += ',';
    append_number(o, r.y1);
    o += ']';
  };
  auto position = [&] {
    if (!node.position) return;
    std::string& o = m.key("position");
    o += '[';
    append_integer(o, node.position->first);
    o += ',';
    append_integer(o, node.position->second);
    o += ']';
  };
  auto states = [&] {
    const States& s = node.states;
    // The order of this array fixes the order of the words. When no flag is set, the states key is
    // left out.
    const std::pair<bool, std::string_view> flags[] = {
        {s.focused, "focused"}, {s.focusable, "focusable"}, {s.selected, "selected"}, {s.busy, "busy"},
        {s.error, "error"},     {s.modal, "modal"},         {s.disabled, "disabled"}};
    if (std::ranges::none_of(flags, [](const auto& f) { return f.first; })) return;
    std::string& o = m.key("states");
    o += '[';
    bool first = true;
    for (const auto& [on, word] : flags) {
      if (!on) continue;
      if (!first) o += ',';
      first = false;
      append_text(o, word);
    }
    o += ']';
  };
  auto sort = [&] {
    if (node.sort) append_text(m.key("sort"), sort_name(*node.sort));
  };
  auto id = [&] {
    if (node.id) append_text(m.key("id"), *node.id);
  };
  auto children = [&] {
    if (node.children.empty()) return;
    std::string& o = m.key("children");
    o += '[';
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      if (i > 0) o += ',';
      // Children inherit the same key order as their parent.
      append_node(node.children[i], o, order);
    }
    o += ']';
  };
  // The documented order puts role first. The other order is plain alphabetical by key.
  if (order == detail::KeyOrder::Documented) {
    role(), name(), description(), value(), bounds(), position(), states(), sort(), id(), children();
  } else {
    bounds(), children(), description(), id(), name(), position(), role(), sort(), states(), value();
  }
  out += '}';
}

}  // namespace

std::string_view role_name(Role role) {
  switch (role) {
    case Role::Group:
      return "group";
    case Role::List:
      return "list";
    case Role::ListItem:
      return "list item";
    case Role::Button:
      return "button";
    case Role::Link:
      return "link";
    case Role::Label:
      return "label";
    case Role::Heading:
      return "heading";
    case Role::Paragraph:
      return "paragraph";
    case Role::Dialog:
      return "dialog";
    case Role::TextField:
      return "text field";
    case Role::Menu:
      return "menu";
    case Role::MenuItem:
      return "menu item";
    case Role::ToggleButton:
      return "toggle button";
    case Role::ColumnHeader:
      return "column header";
  }
  // Reached only for a value outside the listed enumerators.
  return "group";
}

std::string_view sort_name(SortState sort) {
  switch (sort) {
    case SortState::None:
      return "none";
    case SortState::Ascending:
      return "ascending";
    case SortState::Descending:
      return "descending";
  }
  return "none";
}

std::string AccessNode::to_json() const {
  std::string out;
  // to_json always uses the documented order; append_json lets the caller choose the order.
  append_node(*this, out, detail::KeyOrder::Documented);
  return out;
}

namespace detail {

void append_json(const AccessNode& node, std::string& out, KeyOrder order) {
  append_node(node, out, order);
}

}  // namespace detail

}  // namespace vemo_ui::a11y
