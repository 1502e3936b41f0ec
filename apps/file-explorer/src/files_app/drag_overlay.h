#pragma once
// The root's side of the internal drag: which folder lies under the pointer (the file view's drop
// targets, else the toolbar's Up button for the parent folder), where a release lands, and the
// drop highlight and drag chip drawn above everything. The drag itself (what is dragged, what a
// drop does) is the core's.

#include <filesystem>
#include <optional>
#include <vector>

#include "files_app/explorer.h"
#include "vemo_ui/geometry.h"
#include "vemo_ui/widget.h"
#include "views/file_view.h"

namespace fe {

class DragOverlay {
 public:
  // What the root knows of the window at a pointer position.
  struct Surroundings {
    vemo_ui::Rect up_button;
    vemo_ui::Rect sidebar;
    std::filesystem::path current_folder;
  };

  // A fresh list for each new file view, which fills it while drawing.
  DropTargets new_targets();
  // Follows the pointer during a drag: the folder a release would drop into.
  void track(const std::vector<std::filesystem::path>& dragged, vemo_ui::Point p, const Surroundings& around);
  // Where a release at `p` lands.
  DragEnd end_at(const std::vector<std::filesystem::path>& dragged, vemo_ui::Point p, const Surroundings& around);
  void draw(const Explorer& core, vemo_ui::Point pointer, const vemo_ui::Rect& up_button, vemo_ui::Painter& p,
            vemo_ui::DrawContext& ctx) const;

 private:
  std::optional<std::filesystem::path> target_at(vemo_ui::Point p, const std::vector<std::filesystem::path>& dragged,
                                                 const Surroundings& around) const;
  bool over_dragged_folder(vemo_ui::Point p, const std::vector<std::filesystem::path>& dragged) const;

  DropTargets targets_;
  std::optional<std::filesystem::path> hovered_;
};

}  // namespace fe
