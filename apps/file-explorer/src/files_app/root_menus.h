#pragma once
// The pop-up menus the root opens, and the command each item runs. At most one menu (with one
// submenu) is open; opening one closes the other. While a menu is open it takes every event;
// choosing an item runs its command through the core.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command/command.h"
#include "files_app/context_menu_items.h"
#include "files_app/explorer.h"
#include "vemo_ui/widget.h"

namespace vemo_ui {
class ContextMenu;
}

namespace fe {

class RootMenus {
 public:
  // How a menu was opened: from the keyboard its first item starts highlighted.
  enum class OpenedBy : bool { Pointer, Keyboard };

  RootMenus();
  ~RootMenus();

  // The favourite's menu: Open, and Remove unless it is home.
  void open_favourite_menu(const Explorer& core, const std::filesystem::path& path, vemo_ui::Point at,
                           const vemo_ui::Rect& window);
  // The context menu at a point; named after the cursor entry, else the shown folder.
  void open_context_menu(const MenuSituation& s, vemo_ui::Point at, const vemo_ui::Rect& window, OpenedBy by);
  // The view-options or sort menu below its toolbar button.
  void open_view_options(const MenuSituation& s, const vemo_ui::Rect& button, const vemo_ui::Rect& window, OpenedBy by);
  void open_sort_menu(const MenuSituation& s, const vemo_ui::Rect& button, const vemo_ui::Rect& window, OpenedBy by);

  bool is_open() const;
  // The event goes to the open menu; a chosen item's command runs.
  vemo_ui::EventResult route(const vemo_ui::Event& e, Explorer& core, vemo_ui::EventContext& ctx);
  void draw(vemo_ui::Painter& p, vemo_ui::DrawContext& ctx);
  std::optional<vemo_ui::a11y::AccessNode> accessibility() const;
  void identified_rects(std::vector<vemo_ui::IdentifiedRect>& out) const;

 private:
  // Builds the toolkit menu from the lines; the commands go into commands_ by index.
  void fill(std::string id, std::string accessible_name, std::vector<MenuLine> lines);
  void close();

  std::unique_ptr<vemo_ui::ContextMenu> menu_;
  std::vector<Command> commands_;
};

}  // namespace fe
