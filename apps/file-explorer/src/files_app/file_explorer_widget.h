#pragma once
// The root widget: lays out one explorer window, routes input, draws, and exports accessibility.
// It holds one explorer core and keeps no state of the explorer's own: children push commands, the
// root runs every input through the core, and draws what the core's state says.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files_app/drag_overlay.h"
#include "files_app/explorer.h"
#include "files_app/folder_state.h"
#include "files_app/rename_field.h"
#include "files_app/root_menus.h"
#include "files_app/sheet_focus.h"
#include "files_app/type_ahead.h"
#include "places_sidebar/sidebar_state.h"
#include "vemo_ui/status_bubble.h"
#include "vemo_ui/widget.h"
#include "views/file_view.h"

namespace vemo_ui {
class Button;
class NavShell;
class Scrollable;
}  // namespace vemo_ui

namespace fe {

class FileToolbar;

class FileExplorerWidget : public vemo_ui::Widget {
 public:
  using Clock = std::chrono::steady_clock;

  // Builds the explorer for its configuration folder (favourites, thumbnails; may be absent) and home,
  // and lists the start folder, or only `first_folder` when one was asked for at launch.
  FileExplorerWidget(std::optional<std::filesystem::path> config_folder, std::optional<std::filesystem::path> home,
                     std::optional<std::filesystem::path> first_folder = std::nullopt);
  ~FileExplorerWidget() override;

  Explorer& core() { return core_; }
  const Explorer& core() const { return core_; }
  const std::filesystem::path& thumbnail_cache_folder() const { return thumbnail_cache_; }

  // Demonstration scenes: show the narrow sidebar open.
  void snap_sidebar_open() { snap_sidebar_open_ = true; }
  vemo_ui::Rect content_rect() const;
  vemo_ui::Rect sidebar_rect() const;
  const std::optional<vemo_ui::Rect>& pill_rect() const { return pill_rect_; }

  // Widget slots.
  std::string_view type_name() const override { return "FileExplorerWidget"; }
  std::vector<vemo_ui::Widget*> children_mut() override;
  void set_interaction_environment(vemo_ui::Services& services) override;
  void sync(vemo_ui::SyncContext& ctx) override;
  void build_layout(vemo_ui::LayoutContext& ctx) override;
  vemo_ui::Size measure(vemo_ui::LayoutContext& ctx, const vemo_ui::Constraints& c) override;
  void apply_layout(vemo_ui::LayoutContext& ctx, const vemo_ui::Rect& bounds) override;
  void draw(vemo_ui::Painter& p, vemo_ui::DrawContext& ctx) override;
  vemo_ui::EventResult handle_event(const vemo_ui::Event& e, vemo_ui::EventContext& ctx) override;
  std::optional<vemo_ui::a11y::AccessNode> accessibility() const override;
  bool accessibility_covers_children() const override { return true; }
  std::optional<std::string> status_message() const override { return core_.state().status_message; }
  std::string status_pill_text() const override { return core_.status_pill_text(); }
  std::optional<std::string> observer_snapshot() override;
  // The shown folder's name as the places name it ("Home", "Trash", "Root", a workspace's label).
  std::string window_title() const override;
  // The published catalogue, and the resource of one listed entry on demand.
  std::vector<vemo_actions::resource::Resource> resources() override;
  std::optional<vemo_actions::resource::Resource> entry_resource(const std::filesystem::path& path) const;
  vemo_actions::InvocationResult invoke_resource_operation_v2(const vemo_actions::Invocation& inv) override;
  std::optional<vemo_actions::Completion> poll_completion(const vemo_actions::RequestId& request) override;
  bool needs_idle_sync() const override;
  bool needs_animation_frame(Clock::time_point now) const override;
  std::optional<Clock::time_point> next_wake_deadline() const override;
  bool take_structure_dirty() override;
  std::optional<std::string> take_focus_request() override { return std::exchange(focus_request_, std::nullopt); }

 private:
  vemo_ui::WidgetBox build_content();
  std::optional<FolderStateTexts> folder_state_texts() const;
  vemo_ui::Rect up_button_rect() const;
  DragOverlay::Surroundings drag_surroundings() const;
  vemo_ui::Point context_menu_anchor() const;
  vemo_ui::Rect toolbar_button_rect(std::string_view id) const;
  // Builds the asked-for menu from the core's state and opens it where it belongs.
  void open_menu(const MenuRequest& request);
  void draw_status_pill(vemo_ui::Painter& p, vemo_ui::DrawContext& ctx);

  // After the commands of an event ran: carry out what they asked of the widgets. Answers whether a
  // favourite's menu opened.
  enum class FavouriteMenuAt : bool { Row, Pointer };
  bool apply_ui_requests(vemo_ui::EventContext* ctx, FavouriteMenuAt menu_at = FavouriteMenuAt::Row);
  vemo_ui::EventResult handle_shortcut(const vemo_ui::Event& e);
  // Moves the keyboard into a sheet that opened, and back where it was once it closed.
  void follow_sheet_focus(vemo_ui::EventContext* ctx, bool command_moved_focus);

  Explorer core_;
  std::filesystem::path thumbnail_cache_;
  ThumbnailHandles thumbnails_;
  vemo_ui::Services* services_ = nullptr;

  SharedSidebarState sidebar_ = std::make_shared<SidebarState>();
  std::unique_ptr<FileToolbar> toolbar_;
  std::unique_ptr<vemo_ui::NavShell> shell_;
  vemo_ui::Scrollable* scroll_ = nullptr;  // inside shell_, valid until the next rebuild
  FileView* view_ = nullptr;               // inside scroll_
  vemo_ui::Button* retry_ = nullptr;       // the load-error page's, valid until the next rebuild
  bool reveal_pending_ = false;
  TypeAhead type_ahead_;
  RenameField rename_field_;
  DragOverlay drag_overlay_;
  RootMenus menus_;
  SheetFocus sheet_focus_;
  bool opening_by_key_ = false;  // the event being handled is a key press
  std::optional<std::string> focus_request_;

  vemo_ui::StatusBubble bubble_;
  std::string last_pill_text_;
  std::optional<vemo_ui::Rect> pill_rect_;
  vemo_ui::Point pointer_;
  std::filesystem::path shell_built_for_;
  double text_scale_ = 1.0;
  bool snap_sidebar_open_ = false;
};

}  // namespace fe
