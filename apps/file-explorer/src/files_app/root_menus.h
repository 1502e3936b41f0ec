#pragma once
// The pop-up menus the root opens, and the command each item runs. While a menu is open it takes
// every event; choosing an item runs its command through the core.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command/command.h"
#include "files_app/explorer.h"
#include "vemo_ui/widget.h"

namespace vemo_ui {
class ContextMenu;
}

namespace fe {

class RootMenus {
 public:
  struct Item {
    std::string label;               // empty with no command: a separator
    std::optional<Command> command;  // none: inactive
  };

  RootMenus();
  ~RootMenus();

  // The favourite's menu: Open, and Remove unless it is home.
  void open_favourite_menu(const Explorer& core, const std::filesystem::path& path, vemo_ui::Point at,
                           const vemo_ui::Rect& window);
  bool is_open() const;
  // The event goes to the open menu; a chosen item's command runs.
  vemo_ui::EventResult route(const vemo_ui::Event& e, Explorer& core, vemo_ui::EventContext& ctx);
  void draw(vemo_ui::Painter& p, vemo_ui::DrawContext& ctx);
  std::optional<vemo_ui::a11y::AccessNode> accessibility() const;

 private:
  void open(std::vector<Item> items, vemo_ui::Point at, const vemo_ui::Rect& window);
  void close();

  std::unique_ptr<vemo_ui::ContextMenu> menu_;
  std::vector<Command> commands_;
};

}  // namespace fe
