#pragma once
// What Column and Row share: an ordered list of owned children, each with its sizing, the spacing
// between them, and the sharing out of the main axis among the children that fill.

#include <string>
#include <vector>

#include "vemo_ui/widget.h"

namespace vemo_ui {

enum class Sizing : unsigned char { Natural, Fill };

class Stack : public Widget {
 public:
  // Appends a child and answers it, so the caller can keep configuring it.
  Widget& push(WidgetBox child, Sizing sizing = Sizing::Natural);
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }
  Widget* child(std::size_t index) { return index < entries_.size() ? entries_[index].widget.get() : nullptr; }
  void set_spacing(double spacing) { spacing_ = spacing; }

  std::string_view id() const override { return id_; }
  std::vector<Widget*> children_mut() override;
  void set_interaction_environment(Services& services) override;
  void sync(SyncContext& ctx) override;

 protected:
  explicit Stack(std::string id) : id_(std::move(id)) {}

  struct Entry {
    WidgetBox widget;
    Sizing sizing;
  };

  // The children's extents along the main axis: natural children keep theirs (`natural[i]`), the
  // filling children share what is left of `available` after the spacing, equally.
  std::vector<double> main_extents(const std::vector<double>& natural, double available) const;
  // The spacing between all children, along the main axis.
  double total_spacing() const;

  std::string id_;
  std::vector<Entry> entries_;
  double spacing_ = 0;
};

}  // namespace vemo_ui
