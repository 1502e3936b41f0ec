#pragma once
// Writing accessibility trees as JSON without building a JSON document first: a folder of 100,000
// entries is a tree of 100,000 nodes. Internal to the toolkit.

#include <string>

#include "vemo_ui/a11y.h"

namespace vemo_ui::a11y::detail {

enum class KeyOrder : bool {
  Documented,  // role, name, description, value, bounds, position, states, sort, id, children
  Sorted,      // by key, as a sorted JSON object writes them
};

// Appends `node` and its subtree as compact JSON; texts are escaped, invalid UTF-8 bytes become
// U+FFFD, numbers take their shortest round-trip form.
void append_json(const AccessNode& node, std::string& out, KeyOrder order);

}  // namespace vemo_ui::a11y::detail
