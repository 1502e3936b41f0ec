#include "files_app/root_menus.h"

#include <algorithm>

#include "i18n/i18n.h"
#include "model/path_compare.h"
#include "vemo_ui/widgets/context_menu.h"

namespace fe {

RootMenus::RootMenus() = default;
RootMenus::~RootMenus() = default;

bool RootMenus::is_open() const {
  return menu_ && menu_->is_open();
}

void RootMenus::open(std::vector<Item> items, vemo_ui::Point at, const vemo_ui::Rect& window) {
  menu_ = std::make_unique<vemo_ui::ContextMenu>("files.context_menu");
  commands_.clear();
  for (auto& item : items) {
    if (!item.command) {
      menu_->push(item.label.empty() ? vemo_ui::MenuItem::separator_line() : vemo_ui::MenuItem::inactive(item.label));
      continue;
    }
    menu_->push(vemo_ui::MenuItem::action(item.label, static_cast<std::int64_t>(commands_.size())));
    commands_.push_back(std::move(*item.command));
  }
  menu_->open_at(at, window);
}

void RootMenus::close() {
  menu_.reset();
  commands_.clear();
}

void RootMenus::open_favourite_menu(const Explorer& core, const std::filesystem::path& path, vemo_ui::Point at,
                                    const vemo_ui::Rect& window) {
  std::vector<Item> items;
  items.push_back({tr("files-menu-open"), Command{cmd::NavigateTo{path}}});
  const bool is_home =
      std::ranges::any_of(core.favourites(), [&](const Favourite& f) { return f.is_home && same_path(f.path, path); });
  if (!is_home) {
    items.push_back({{}, std::nullopt});
    items.push_back({tr("files-menu-remove-favourite"), Command{cmd::RemoveFavourite{path}}});
  }
  open(std::move(items), at, window);
}

vemo_ui::EventResult RootMenus::route(const vemo_ui::Event& e, Explorer& core, vemo_ui::EventContext& ctx) {
  auto result = menu_->handle_event(e, ctx);
  if (auto chosen = menu_->take_chosen()) {
    const auto* index = std::get_if<std::int64_t>(&*chosen);
    std::optional<Command> command;
    if (index && *index >= 0 && static_cast<std::size_t>(*index) < commands_.size()) {
      command = commands_[static_cast<std::size_t>(*index)];
    }
    close();
    core.mark_structure_dirty();
    if (command) core.run(*command);
  } else if (!menu_->is_open()) {
    close();
    core.mark_structure_dirty();
  }
  return result;
}

void RootMenus::draw(vemo_ui::Painter& p, vemo_ui::DrawContext& ctx) {
  if (is_open()) menu_->draw(p, ctx);
}

std::optional<vemo_ui::a11y::AccessNode> RootMenus::accessibility() const {
  if (!is_open()) return std::nullopt;
  return menu_->accessibility();
}

}  // namespace fe
