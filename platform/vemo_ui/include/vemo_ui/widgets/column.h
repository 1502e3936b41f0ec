#pragma once
// A vertical stack of owned children. Children keep their natural height; a child pushed with
// Sizing::Fill takes what remains of the column's height (shared equally among several).

#include <string>

#include "vemo_ui/widgets/stack.h"

namespace vemo_ui {

class Column : public Stack {
 public:
  explicit Column(std::string id = {}) : Stack(std::move(id)) {}

  void set_padding(double padding) { padding_ = padding; }

  std::string_view type_name() const override { return "Column"; }
  Size measure(LayoutContext& ctx, const Constraints& c) override;
  void apply_layout(LayoutContext& ctx, const Rect& bounds) override;

 private:
  double padding_ = 0;
};

}  // namespace vemo_ui
