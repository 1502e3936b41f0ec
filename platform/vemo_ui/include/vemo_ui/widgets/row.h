#pragma once
// A horizontal line of owned children, each vertically centred at its natural height. A child
// pushed with Sizing::Fill takes the width the others leave (shared equally among several).

#include <string>
#include <vector>

#include "vemo_ui/widgets/stack.h"

namespace vemo_ui {

class Row : public Stack {
 public:
  explicit Row(std::string id = {}) : Stack(std::move(id)) {}

  void set_padding(double horizontal, double vertical) {
    pad_x_ = horizontal;
    pad_y_ = vertical;
  }

  std::string_view type_name() const override { return "Row"; }
  Size measure(LayoutContext& ctx, const Constraints& c) override;
  void apply_layout(LayoutContext& ctx, const Rect& bounds) override;

 private:
  std::vector<Size> natural_sizes(LayoutContext& ctx, double available);

  double pad_x_ = 0;
  double pad_y_ = 0;
};

}  // namespace vemo_ui
