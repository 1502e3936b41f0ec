/*
 * Holds owned children, each tagged Natural or Fill, and forwards the interaction environment and
 * sync to every child in order. total_spacing and main_extents work out how the main axis is
 * split, and layouts along the entries use that split.
 */
#include "vemo_ui/widgets/stack.h"

#include <algorithm>

namespace vemo_ui {

Widget& Stack::push(WidgetBox child, Sizing sizing) {
  entries_.push_back({std::move(child), sizing});
  return *entries_.back().widget;
}

std::vector<Widget*> Stack::children_mut() {
  std::vector<Widget*> out;
  out.reserve(entries_.size());
  for (auto& e : entries_) out.push_back(e.widget.get());
  return out;
}

void Stack::set_interaction_environment(Services& services) {
  for (auto& e : entries_) e.widget->set_interaction_environment(services);
}

void Stack::sync(SyncContext& ctx) {
  for (auto& e : entries_) e.widget->sync(ctx);
}

double Stack::total_spacing() const {
  // One gap between each pair of neighbours; none for zero or one child.
  return entries_.size() > 1 ? spacing_ * static_cast<double>(entries_.size() - 1) : 0;
}

// natural needs one entry per child. Example: available 300, spacing 10, entries Natural 80, Fill,
// Fill: used is 20 + 80 = 100, so each Fill gets 100. On a shortfall Fill gets 0 while Natural
// children keep their widths and overflow.
std::vector<double> Stack::main_extents(const std::vector<double>& natural, double available) const {
  double used = total_spacing();
  std::size_t fill_count = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].sizing == Sizing::Fill) {
      ++fill_count;
    } else {
      used += natural[i];
    }
  }
  const double fill = fill_count > 0 ? std::max(0.0, available - used) / static_cast<double>(fill_count) : 0;
  std::vector<double> extents(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    extents[i] = entries_[i].sizing == Sizing::Fill ? fill : natural[i];
  }
  return extents;
}

}  // namespace vemo_ui
