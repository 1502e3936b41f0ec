// The root widget.
//
//   1. Construction and the toolkit's slots
//   2. Layout: the toolbar over the navigation shell; the folder content
//   3. Input routing
//   4. Drawing and overlays
//   5. Accessibility and the observer snapshot

#include "files_app/file_explorer_widget.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <spdlog/spdlog.h>

#include "command/widget_ids.h"
#include "files_app/control_units.h"
#include "files_app/keyboard_shortcuts.h"
#include "files_app/remote_accounts.h"
#include "files_app/resource_catalogue.h"
#include "files_app/sheet_view.h"
#include "i18n/i18n.h"
#include "model/path_compare.h"
#include "model/utf8.h"
#include "model/workspace.h"
#include "native_observer/observer_snapshot.h"
#include "places/places.h"
#include "places_sidebar/places_sidebar.h"
#include "toolbar/file_toolbar.h"
#include "vemo_ui/dnd.h"
#include "vemo_ui/icons.h"
#include "vemo_ui/painter.h"
#include "vemo_ui/services.h"
#include "vemo_ui/text.h"
#include "vemo_ui/widgets/empty_state.h"
#include "vemo_ui/widgets/nav_shell.h"
#include "vemo_ui/widgets/scrollable.h"

namespace fe {
namespace {

using vemo_ui::Event;
using vemo_ui::EventResult;

constexpr char kScrollKey[] = "files.file_view";
// A pending drag becomes a real drag only once the pointer is strictly farther than this from the
// press point: a move from (0,0) to (6,0) is not enough, while one to (5,4), about 6.4 away,
// starts it.
constexpr double kDragStartDistance = 6;

// Straight-line distance from the press to the current point, compared with a strict greater-than.
bool moved_past(const vemo_ui::Point& from, const vemo_ui::Point& to, double distance) {
  return std::hypot(to.x - from.x, to.y - from.y) > distance;
}

// A configured folder gets a "thumbnails" subfolder; without one, a named folder in the system
// temporary directory is used, through the non-throwing overload, so a failure to find that
// directory raises no exception here.
std::filesystem::path thumbnail_cache_for(const std::optional<std::filesystem::path>& config_folder) {
  std::error_code ec;
  return config_folder ? *config_folder / "thumbnails"
                       : std::filesystem::temp_directory_path(ec) / "vemo-file-explorer-thumbnails";
}

}  // namespace

// ==== 1. Construction and the toolkit's slots =====================================================

FileExplorerWidget::FileExplorerWidget(std::optional<std::filesystem::path> config_folder,
                                       std::optional<std::filesystem::path> home,
                                       std::optional<std::filesystem::path> first_folder)
    : core_(config_folder, std::move(home), std::move(first_folder)),
      thumbnail_cache_(thumbnail_cache_for(config_folder)) {
  // The thumbnail service falls back to the temporary folder when its cache folder is unusable;
  // there, shared with every user, only a private cache of our own is used, else none.
  using Location = thumbnail::ThumbnailService::Location;
  // The temporary-folder cache is computed only to compare against, so a failed service with no
  // config folder is not retried at the very same place.
  const auto temp_cache = thumbnail_cache_for(std::nullopt);
  const auto px = thumbnail::ThumbnailService::kDefaultPixelSize;
  // Location::Private is used only for a cache under the config folder; the temporary-folder cache
  // is always opened as Shared.
  auto service =
      thumbnail::ThumbnailService::create(thumbnail_cache_, px, config_folder ? Location::Private : Location::Shared);
  if (!service && thumbnail_cache_ != temp_cache) {
    thumbnail_cache_ = temp_cache;
    service = thumbnail::ThumbnailService::create(thumbnail_cache_, px, Location::Shared);
  }
  // The service goes into shared ownership in thumbnails_, which is handed to every file view
  // built in build_content; with no service, views get thumbnails_ without one.
  if (service) thumbnails_.service = std::shared_ptr<thumbnail::ThumbnailService>(std::move(*service));
  thumbnails_.images = std::make_shared<ThumbnailImages>();
  // The workspace roots are read once here for thumbnails, while layout and titles call
  // workspace_roots() again each time.
  thumbnails_.workspace_roots = workspace_roots();
  // Control invocations reach the window's own controls: the retry button, then the children.
  core_.set_control_router([this](std::string_view control_id, std::string_view option) {
    return vemo_ui::Widget::invoke_control(vemo_ui::ControlRequest{std::string(control_id), std::string(option)});
  });
}

FileExplorerWidget::~FileExplorerWidget() = default;

void FileExplorerWidget::set_interaction_environment(vemo_ui::Services& services) {
  // Kept as a non-owning pointer; later used to start drags to other applications and to hand the
  // environment to each rebuilt navigation shell.
  services_ = &services;
  core_.attach_view_state(services.state());
}

// The order matters: the core first catches up to ctx.now, its requests are applied with no event
// context (so focus goes to focus_request_), then the rename field syncs, and any commands that
// queued are drained and their requests applied too.
void FileExplorerWidget::sync(vemo_ui::SyncContext& ctx) {
  core_.sync(ctx.now);
  apply_ui_requests(nullptr);
  rename_field_.sync(core_, ctx);
  core_.drain_commands();
  apply_ui_requests(nullptr);
}

bool FileExplorerWidget::needs_idle_sync() const {
  // Nothing here needs idle syncs; timed work is woken through next_wake_deadline instead.
  return false;
}

bool FileExplorerWidget::needs_animation_frame(Clock::time_point now) const {
  // Frames are needed while the status bubble is fading or any child animates.
  return bubble_.needs_frame(now) || Widget::needs_animation_frame(now);
}

std::optional<FileExplorerWidget::Clock::time_point> FileExplorerWidget::next_wake_deadline() const {
  // The deadline is the earliest of the core's wake, the children's, and the bubble fade; e.g. a
  // core wake 2 s away with background work running yields now + 100 ms.
  std::optional<Clock::time_point> deadline = core_.next_wake();
  if (auto child = Widget::next_wake_deadline(); child && *child < *deadline) deadline = child;
  if (auto fade = bubble_.next_deadline(Clock::now()); fade && *fade < *deadline) deadline = fade;
  // Background work does not wake the loop when it ends; look for its result a few times a second.
  if (core_.background_work_running()) {
    const auto soon = Clock::now() + std::chrono::milliseconds(100);
    if (soon < *deadline) deadline = soon;
  }
  return deadline;
}

bool FileExplorerWidget::take_structure_dirty() {
  // The children's flag is taken first and unconditionally, so a dirty core cannot short-circuit
  // it and leave the children's flag uncleared.
  const bool children_dirty = Widget::take_structure_dirty();
  return core_.take_structure_dirty() || children_dirty;
}

vemo_actions::InvocationResult FileExplorerWidget::invoke_resource_operation_v2(const vemo_actions::Invocation& inv) {
  // An invocation is never a key press, so menus it opens are placed and focused as
  // pointer-opened.
  opening_by_key_ = false;
  auto result = core_.invoke(inv);
  // Outside an event, so any focus request is stored in focus_request_ for the run loop.
  apply_ui_requests(nullptr);
  return result;
}

std::vector<vemo_actions::resource::Resource> FileExplorerWidget::resources() {
  // The catalogue, the entry lookup and completion polling all read or forward to the core without
  // touching widgets.
  return resource_catalogue(core_);
}

std::optional<vemo_actions::resource::Resource> FileExplorerWidget::entry_resource(
    const std::filesystem::path& path) const {
  return fe::entry_resource(core_, path);
}

std::optional<vemo_actions::Completion> FileExplorerWidget::poll_completion(const vemo_actions::RequestId& request) {
  return core_.poll_completion(request);
}

std::vector<vemo_ui::Widget*> FileExplorerWidget::children_mut() {
  // Child order is the routing order: toolbar, then shell, then the rename field only while a
  // rename is in progress.
  std::vector<vemo_ui::Widget*> out;
  // While a sheet is open it is the whole window for input, controls and screen readers.
  if (core_.state().sheet) {
    out.push_back(&sheet_focus_);
    return out;
  }
  if (toolbar_) out.push_back(toolbar_.get());
  if (shell_) out.push_back(shell_.get());
  if (core_.state().rename.index) out.push_back(&rename_field_.widget());
  return out;
}

// ==== 2. Layout =====================================================================================

std::optional<FolderStateTexts> FileExplorerWidget::folder_state_texts() const {
  // Priority is loading, then load error, then an empty folder; a folder with entries gets no page
  // and shows the file view.
  const auto& state = core_.state();
  const std::string display = display_path(state.current_path, core_.home());
  if (state.loading) return loading_texts(display);
  if (state.load_error) return load_error_texts(*state.load_error, display);
  if (state.entry_list().empty()) return empty_texts(core_.current_is_trash());
  return std::nullopt;
}

vemo_ui::WidgetBox FileExplorerWidget::build_content() {
  const auto& state = core_.state();
  // These raw pointers point into the previous content, which this call replaces, so they are
  // reset before any new widget is built.
  scroll_ = nullptr;
  view_ = nullptr;
  retry_ = nullptr;
  if (auto texts = folder_state_texts()) {
    auto page = std::make_unique<vemo_ui::EmptyState>(texts->title, texts->detail);
    page->with_id("files.folder_state");
    // A loading page shows a spinner only; an error page gets an icon and the retry action.
    if (state.loading) {
      page->with_spinner(28);
    } else if (state.load_error) {
      page->with_icon(vemo_ui::icons::Icon::Error);
      // The retry button posts the refresh unit to the control queue; retry_ lets accessibility
      // report its focus.
      retry_ = &page->with_action(kRetryControlId, tr("files-try-again"), core_.control_queue(),
                                  vemo_actions::ActionBinding(kRefreshUnit));
    } else {
      page->with_icon(core_.current_is_trash() ? vemo_ui::icons::Icon::Trash : vemo_ui::icons::Icon::Folder);
    }
    return page;
  }
  // Each build hands the view a fresh rename slot and fresh drag targets, so stale geometry from
  // the last view is never read.
  FileViewInputs in{&state.selection,
                    state.entries,
                    state.zoom_level,
                    text_scale_,
                    state.rename.index,
                    rename_field_.new_slot(),
                    drag_overlay_.new_targets(),
                    core_.command_queue(),
                    thumbnails_};
  // Only the list view takes the sort key and order; the grid gets entries as they are.
  std::unique_ptr<FileView> view = state.view_mode == ViewMode::Grid
                                       ? FileView::grid(std::move(in))
                                       : FileView::list(std::move(in), state.sort_key, state.sort_order);
  view_ = view.get();
  // The offset is stored under kScrollKey, so rebuilding the view each layout keeps its scroll
  // position.
  auto scroll = vemo_ui::Scrollable::with_persisted_offset(kScrollKey, std::move(view));
  scroll_ = scroll.get();
  return scroll;
}

void FileExplorerWidget::build_layout(vemo_ui::LayoutContext& ctx) {
  const auto& state = core_.state();
  text_scale_ = ctx.text_scale;
  // 1. The toolbar, refreshed from the state.
  if (!toolbar_) toolbar_ = std::make_unique<FileToolbar>(core_.command_queue(), core_.control_queue());
  toolbar_->refresh(ToolbarState{state.history.can_go_back(), state.history.can_go_forward(), core_.can_go_up(),
                                 state.view_mode == ViewMode::Grid, core_.current_in_archive()},
                    state.current_path, core_.home(), workspace_roots());
  // 2. The navigation shell: sidebar over content below its collapse width.
  const bool was_open = shell_ && shell_->is_narrow() && shell_->is_sidebar_open();
  const bool folder_changed = shell_built_for_ != state.current_path;
  shell_ = std::make_unique<vemo_ui::NavShell>(320, 640, 200);
  // The collapse width grows with larger text: a text scale of 1.5 gives 640 + 450 = 1090, while
  // scales at or below 1 keep 640.
  shell_->set_collapse_width(std::max(640 + 900 * std::max(ctx.text_scale - 1, 0.0), 1.0));
  // The narrow window's toggle shows only an icon; it opens the places.
  shell_->set_toggle_accessible_name(tr("files-a11y-places"));
  // sidebar_ is passed to every new sidebar and later read back for row geometry when placing a
  // favourite's menu.
  auto sidebar = std::make_unique<PlacesSidebar>(state.current_path, core_.favourites(),
                                                 system_places(workspace_roots(), trash_files_dir()), sidebar_,
                                                 core_.command_queue());
  sidebar->set_remote_places(remote_place_rows(state.remote));
  shell_->set_sidebar(std::move(sidebar));
  shell_->set_content(build_content());
  if (services_) shell_->set_interaction_environment(*services_);
  // 5. A navigation closes the narrow sidebar overlay.
  if (was_open && !folder_changed) shell_->snap_open();
  if (snap_sidebar_open_) shell_->snap_open();
  // Remembered so the next layout can tell whether the folder changed.
  shell_built_for_ = state.current_path;
  vemo_ui::Widget::build_layout(ctx);
}

vemo_ui::Size FileExplorerWidget::measure(vemo_ui::LayoutContext&, const vemo_ui::Constraints& c) {
  // The root takes the offered width and asks for no height; its real size comes from
  // apply_layout.
  return {c.width, 0};
}

void FileExplorerWidget::apply_layout(vemo_ui::LayoutContext& ctx, const vemo_ui::Rect& bounds) {
  bounds_ = bounds;
  double toolbar_height = 0;
  if (toolbar_) {
    // The toolbar gets its measured height across the top, and the shell fills everything below
    // it.
    toolbar_height = toolbar_->measure(ctx, {vemo_ui::Constraints::Mode::Definite, bounds.width()}).height;
    toolbar_->apply_layout(ctx, {bounds.x0, bounds.y0, bounds.x1, bounds.y0 + toolbar_height});
  }
  if (!shell_) return;
  const vemo_ui::Rect shell_bounds{bounds.x0, bounds.y0 + toolbar_height, bounds.x1, bounds.y1};
  shell_->apply_layout(ctx, shell_bounds);
  // After a keyboard move the cursor entry is scrolled into view, then laid out where it now is.
  const auto cursor = core_.state().selection.cursor();
  // The pending flag is cleared even when nothing can be revealed; after scrolling, the shell is
  // laid out again so children sit at the new offset.
  if (std::exchange(reveal_pending_, false) && scroll_ && view_ && cursor && *cursor < view_->entry_count()) {
    scroll_->scroll_to_reveal(view_->entry_rect(*cursor));
    shell_->apply_layout(ctx, shell_bounds);
  }
}

vemo_ui::Rect FileExplorerWidget::content_rect() const {
  // Without a shell, the whole root rectangle stands in for the content.
  if (shell_) return shell_->content_rect();
  return bounds_;
}

vemo_ui::Rect FileExplorerWidget::sidebar_rect() const {
  if (shell_ && shell_->sidebar_shown()) return shell_->sidebar_rect();
  return {};
}

vemo_ui::Rect FileExplorerWidget::up_button_rect() const {
  // The Up button is found by its identified rect; an empty rect means it is not laid out.
  std::vector<vemo_ui::IdentifiedRect> rects;
  if (toolbar_) toolbar_->identified_rects(rects);
  for (const auto& r : rects) {
    if (r.id == "files.up") return r.rect;
  }
  return {};
}

DragOverlay::Surroundings FileExplorerWidget::drag_surroundings() const {
  // Drop targets for an internal drag: the Up button, the sidebar, and the shown folder.
  return {up_button_rect(), sidebar_rect(), core_.state().current_path};
}

// ==== 3. Input routing ==============================================================================

bool FileExplorerWidget::apply_ui_requests(vemo_ui::EventContext* ctx, FavouriteMenuAt menu_at) {
  // Taking the requests clears them in the core, so each is acted on exactly once.
  UiRequests requests = core_.take_ui_requests();
  if (requests.rename_text) rename_field_.start(core_, *requests.rename_text);
  if (requests.reveal_cursor) reveal_pending_ = true;
  // A drag to other applications needs the services; the trace line is written only when the drag
  // actually starts.
  if (requests.drag && services_ && vemo_ui::dnd::start_file_drag(*services_, *requests.drag)) {
    spdlog::trace("carrying the drag out of this app as a client drag");
  }
  if (requests.focus) {
    // FileList's id is the default, so every focus target maps to some id.
    const char* id = kFileViewId;
    switch (*requests.focus) {
      case FocusTarget::FileList:
        id = kFileViewId;
        break;
      case FocusTarget::RenameField:
        rename_field_.focus();
        id = kRenameInputId;
        break;
      case FocusTarget::Location:
        if (toolbar_) toolbar_->begin_path_editing();
        id = kPathInputId;
        break;
    }
    // Inside an event the run loop moves the focus after it; otherwise it asks for it next.
    if (ctx) {
      ctx->request_focus(id);
    } else {
      focus_request_ = id;
    }
  }
  // Runs on every call, not only when a command asked for focus, so opening or closing a sheet
  // moves the keyboard too.
  follow_sheet_focus(ctx, requests.focus.has_value());
  if (requests.menu) open_menu(*requests.menu);
  // The return value tells handle_event whether a favourite menu opened, so a secondary press does
  // not also open the context menu.
  if (!requests.favourite_menu) return false;
  // After a secondary press the menu opens at the pointer; asked for by the keyboard or an
  // accessibility action, it opens beside its row, as a menu opened from the row itself would sit.
  vemo_ui::Point at = pointer_;
  if (menu_at == FavouriteMenuAt::Row) {
    const auto& list = sidebar_->list;
    const auto& favourites = core_.favourites();
    // When the favourite is not found or the list geometry is not valid, the menu sits 24 px into
    // the sidebar's corner.
    at = {sidebar_rect().x0 + 24, sidebar_rect().y0 + 24};
    for (std::size_t i = 0; i < favourites.size() && list.valid; ++i) {
      if (same_path(favourites[i].path, *requests.favourite_menu)) {
        // The point is the lower edge of row i: with rows_top 100 and row_height 32, the third
        // favourite (i = 2) gives y = 196.
        at = {list.left + 24, list.rows_top + list.row_height * static_cast<double>(i + 1)};
        break;
      }
    }
  }
  menus_.open_favourite_menu(core_, *requests.favourite_menu, at, bounds_);
  // Marks the structure dirty so the tree is rebuilt with the open menu.
  core_.mark_structure_dirty();
  return true;
}

void FileExplorerWidget::follow_sheet_focus(vemo_ui::EventContext* ctx, bool command_moved_focus) {
  const bool open = core_.state().sheet.has_value();
  std::optional<std::string> before;
  if (open) {
    // The focused id is sought in the toolbar, then the shell, then the rename field, and is
    // passed on only while a sheet is open.
    if (toolbar_) before = focused_widget_id(*toolbar_);
    if (!before && shell_) before = focused_widget_id(*shell_);
    if (!before && rename_field_.widget().has_focus()) before = std::string(RenameField::kId);
  }
  auto target = sheet_focus_.follow(open, before);
  // A command that closed the sheet and chose where the keyboard goes has the last word.
  if (!target || (!open && command_moved_focus)) return;
  if (ctx) {
    ctx->request_focus(*target);
  } else {
    focus_request_ = *target;
  }
}

// Looks a toolbar button up by id and returns an empty rect when it is not laid out.
vemo_ui::Rect FileExplorerWidget::toolbar_button_rect(std::string_view id) const {
  std::vector<vemo_ui::IdentifiedRect> rects;
  if (toolbar_) toolbar_->identified_rects(rects);
  for (const auto& r : rects) {
    if (r.id == id) return r.rect;
  }
  return {};
}

void FileExplorerWidget::open_menu(const MenuRequest& request) {
  const bool compact = toolbar_ && toolbar_->is_compact();
  const MenuSituation situation = menu_situation(core_, compact);
  // Set per event in handle_event and cleared for invocations, so it reflects how the request that
  // opened the menu arrived.
  const auto by = opening_by_key_ ? RootMenus::OpenedBy::Keyboard : RootMenus::OpenedBy::Pointer;
  // A toolbar menu hangs below its button; without the button (Sort by shows only in grid mode,
  // Extract replaces View options in an archive) below the view controls' corner.
  auto anchor = [&](std::initializer_list<std::string_view> ids) {
    for (std::string_view id : ids) {
      // A positive width means the button is laid out.
      if (const vemo_ui::Rect r = toolbar_button_rect(id); r.width() > 0) return r;
    }
    const double bottom = toolbar_ ? toolbar_->bounds().y1 : bounds_.y0;
    // The fallback is a 36 × 32 box near the right edge: with x1 = 1000 and a toolbar bottom at 48
    // it spans (956, 12) to (992, 44).
    return vemo_ui::Rect{bounds_.x1 - 44, bottom - 36, bounds_.x1 - 8, bottom - 4};
  };
  switch (request.kind) {
    case MenuRequest::Kind::Context:
      menus_.open_context_menu(situation, request.at, bounds_, by);
      break;
    case MenuRequest::Kind::ViewOptions:
      menus_.open_view_options(situation, anchor({"files.view_menu", "files.archive.extract"}), bounds_, by);
      break;
    case MenuRequest::Kind::Sort:
      menus_.open_sort_menu(situation, anchor({"files.sort_menu", "files.view_menu", "files.archive.extract"}), bounds_,
                            by);
      break;
  }
  core_.mark_structure_dirty();
}

vemo_ui::Point FileExplorerWidget::context_menu_anchor() const {
  // Used when the menu is opened from the keyboard, so there is no pointer point to use.
  const auto& state = core_.state();
  const auto& entries = state.entry_list();
  if (auto c = state.selection.cursor(); c && *c < entries.size()) {
    std::vector<vemo_ui::IdentifiedRect> rects;
    identified_rects(rects);
    // Rows are matched by the id "file_row:" plus the entry name; the first matching rect wins.
    const std::string wanted = "file_row:" + entries[*c].name;
    for (const auto& r : rects) {
      if (r.id == wanted) return {r.rect.x0 + 24, r.rect.y0 + 24};
    }
  }
  // Without a visible cursor row, the menu opens a fixed offset from the window's top-left corner.
  return {bounds_.x0 + 24, bounds_.y0 + 72};
}

EventResult FileExplorerWidget::handle_shortcut(const Event& e) {
  // Key repeats and input-method composition never trigger shortcuts.
  if (e.type != Event::Type::KeyPress || e.repeat || e.composing) return EventResult::Ignored;
  const bool primary = e.mods.primary() || e.mods.meta;
  const bool shift_f10 = e.key == vemo_ui::Key::F10 && e.mods.shift && !e.mods.alt;
  // The Menu key or Shift+F10 opens the context menu at the cursor row, but only when something is
  // selected.
  if (!primary && (e.key == vemo_ui::Key::Menu || shift_f10)) {
    if (core_.state().selection.is_empty()) return EventResult::Ignored;
    core_.run(cmd::OpenContextMenu{context_menu_anchor()});
    return EventResult::Consumed;
  }
  // The view's page size drives paging keys; with no view, one item stands in.
  auto command = shortcut_command(e, core_.state(), view_ ? view_->page_items() : 1);
  // Type-ahead runs only when no shortcut matched, the file view has focus and the key is a plain
  // character.
  if (!command && view_ && view_->has_focus() && e.key == vemo_ui::Key::Character && !primary && !e.mods.alt) {
    // Typing a name's first letters in the list goes to it.
    const auto& state = core_.state();
    if (auto at = type_ahead_.type(e.character, state.entry_list(), state.selection.cursor(), Clock::now())) {
      command = cmd::MoveSelection{*at, false};
    }
  }
  if (!command) return EventResult::Ignored;
  core_.run(*command);
  return EventResult::Consumed;
}

EventResult FileExplorerWidget::handle_event(const Event& e, vemo_ui::EventContext& ctx) {
  // Every exit drains queued commands, then controls, then applies their requests inside this
  // event, so focus moves with it.
  auto finish = [&](EventResult r) {
    core_.drain_commands();
    core_.drain_controls();
    apply_ui_requests(&ctx);
    return r;
  };
  opening_by_key_ = e.type == Event::Type::KeyPress;
  // A live reference into the state: after StartDrag runs, drag.dragging below already shows the
  // new drag.
  const auto& drag = core_.state().drag;
  // 1. Pointer position and the root's drag start.
  if (e.is_pointer()) pointer_ = e.position;
  if (e.type == Event::Type::PointerMove && drag.candidate && !drag.dragging &&
      moved_past(drag.candidate->press, e.position, kDragStartDistance)) {
    core_.run(cmd::StartDrag{drag.candidate});
    // Applied at once so a drag offered to other applications starts on this very move.
    apply_ui_requests(&ctx);
  }
  // 3. An open sheet or menu takes every event.
  if (const auto& sheet = core_.state().sheet) {
    // An open sheet consumes every event, even when it yields no command.
    if (auto command = sheet_command(*sheet, SheetGeometry::of(*sheet, content_rect()), e)) core_.run(*command);
    return finish(EventResult::Consumed);
  }
  if (menus_.is_open()) return finish(menus_.route(e, core_, ctx));
  // 4. A rename in progress owns the keyboard; a press elsewhere commits it.
  if (rename_field_.route(e, core_, ctx)) {
    // The field takes the focus back only while a rename is still in progress after routing.
    if (core_.state().rename.index) ctx.request_focus(RenameField::kId);
    return finish(EventResult::Consumed);
  }
  // 5. An internal drag owns the pointer until its release.
  if (drag.dragging) {
    // During an internal drag, moves update the overlay and a primary release drops on its target;
    // other events fall through.
    if (e.type == Event::Type::PointerMove) {
      drag_overlay_.track(*drag.dragging, e.position, drag_surroundings());
      return finish(EventResult::Consumed);
    }
    if (e.is_release(vemo_ui::PointerButton::Primary)) {
      core_.end_drag(drag_overlay_.end_at(*drag.dragging, e.position, drag_surroundings()));
      return finish(EventResult::Consumed);
    }
  }
  // 6. Toolbar, then the navigation shell.
  auto result = Widget::handle_event(e, ctx);
  if (e.is_release(vemo_ui::PointerButton::Primary)) {
    // A press that kept a multi-item selection for a drag that never came selects its item alone.
    if (const auto& candidate = core_.state().drag.candidate; candidate && candidate->keeps_selection) {
      // Done before the drag candidate is disarmed, since the candidate's path is still needed
      // here.
      if (auto at = core_.index_of(candidate->path)) core_.run(cmd::ClickEntry{*at, false, false});
    }
    core_.run(cmd::DisarmDrag{});
  }
  if (e.is_press(vemo_ui::PointerButton::Secondary)) {
    // Drained first so a favourite row's menu command becomes a request that apply_ui_requests can
    // find.
    core_.drain_commands();
    // A favourite row asked for its menu; otherwise the context menu at the pointer.
    if (!apply_ui_requests(&ctx, FavouriteMenuAt::Pointer)) core_.run(cmd::OpenContextMenu{pointer_});
    // A secondary press is always consumed, whether a favourite menu or the context menu opened.
    return finish(EventResult::Consumed);
  }
  // 7. Shortcuts.
  if (result == EventResult::Ignored) result = handle_shortcut(e);
  return finish(result);
}

// ==== 4. Drawing and overlays ======================================================================

void FileExplorerWidget::draw(vemo_ui::Painter& p, vemo_ui::DrawContext& ctx) {
  // The toolkit clears every frame to the window colour; filling it again cost a window of pixels.
  if (toolbar_) toolbar_->draw(p, ctx);
  if (shell_) shell_->draw(p, ctx);
  // The rename field is placed from the slot the file view fills while drawing, so it comes after.
  rename_field_.draw(core_, p, ctx);
  // The pill draws after the content and before the sheet, so an open sheet covers it.
  draw_status_pill(p, ctx);
  if (const auto& sheet = core_.state().sheet) {
    draw_sheet(*sheet, SheetGeometry::of(*sheet, content_rect()), bounds_, p, ctx);
  }
  // The drag overlay draws above the sheet, status pill and content, but below the path
  // completions and menus.
  drag_overlay_.draw(core_, pointer_, up_button_rect(), p, ctx);
  // The path completions, then menus, above everything.
  if (toolbar_) toolbar_->draw_overlay(p, ctx);
  menus_.draw(p, ctx);
}

void FileExplorerWidget::draw_status_pill(vemo_ui::Painter& p, vemo_ui::DrawContext& ctx) {
  const auto& theme = ctx.theme;
  const vemo_ui::Rect content = content_rect();
  const std::string pill = core_.status_pill_text();
  // A changed text restarts the bubble's fade, so each new status shows at full strength.
  if (pill != last_pill_text_) {
    last_pill_text_ = pill;
    bubble_.poke(ctx.now);
  }
  const auto size = vemo_ui::StatusBubble::pill_size(ctx.text, pill, theme.font_small);
  const vemo_ui::Rect pill_rect{content.x1 - theme.margin - size.width, content.y1 - theme.margin - size.height,
                                content.x1 - theme.margin, content.y1 - theme.margin};
  // The rect is stored even when the pill is invisible, so its place is known between frames.
  pill_rect_ = pill_rect;
  if (const double alpha = bubble_.alpha(ctx.now); alpha > 0) {
    vemo_ui::StatusBubble::draw_pill(p, ctx.text, pill_rect, pill, alpha);
  }
}

// ==== 5. Accessibility and the observer snapshot ==================================================

std::optional<vemo_ui::a11y::AccessNode> FileExplorerWidget::accessibility() const {
  using vemo_ui::a11y::AccessNode;
  using vemo_ui::a11y::Role;
  const auto& state = core_.state();
  // An open sheet replaces the whole accessible tree, matching children_mut.
  if (state.sheet) {
    return sheet_access_node(*state.sheet, SheetGeometry::of(*state.sheet, content_rect()), sheet_focus_.has_focus());
  }
  AccessNode node(Role::Group);
  const std::string path = utf8_lossy(state.current_path.native());
  node.with_name(tr("files-a11y-activity"))
      .with_description(tr_args("files-a11y-current-folder", {{"path", path}}))
      .with_bounds(bounds_);
  node.states.busy = state.loading;
  node.states.error = state.load_error.has_value();
  // The value follows the page priority: error, then loading, then the status text when there are
  // entries, else the empty-folder or empty-Trash text.
  if (state.load_error) {
    node.value = tr_args("files-a11y-load-error", {{"error", *state.load_error}});
  } else if (state.loading) {
    node.value = tr_args("files-loading-folder", {{"path", path}});
  } else if (!state.entry_list().empty()) {
    node.value = core_.status_pill_text();
  } else {
    node.value = tr(core_.current_is_trash() ? "files-empty-trash" : "files-empty-folder");
  }

  if (toolbar_) {
    for (auto& child : vemo_ui::access_nodes_of(*toolbar_)) node.children.push_back(std::move(child));
  }
  if (shell_) {
    // The folder-state page is described by the root itself.
    // The list's column headers go just before the list (the list's own children are its entries).
    const std::string list_name = tr("files-a11y-list");
    // The headers go in once, just before the list node matched by role and localized name; if no
    // list matches, they are left out.
    auto headers = view_ ? view_->column_headers_accessibility() : std::nullopt;
    for (auto& child : vemo_ui::access_nodes_of(*shell_)) {
      // Skipped because the loading or error page is added below with its states and retry button.
      if (child.id && *child.id == "files.folder_state") continue;
      if (headers && child.role == Role::List && child.name == list_name) {
        node.children.push_back(std::move(*headers));
        headers.reset();
      }
      node.children.push_back(std::move(child));
    }
  }
  // Only loading and error pages are added; an empty folder is described by the root's value.
  if (state.loading || state.load_error) {
    if (auto texts = folder_state_texts()) {
      AccessNode page(Role::Group);
      page.with_name(texts->title).with_description(texts->detail);
      page.states.busy = state.loading;
      // Loading takes precedence: a page shown while loading is busy and not in error.
      page.states.error = !state.loading;
      if (state.load_error) {
        AccessNode retry(Role::Button);
        retry.with_name(tr("files-try-again")).with_id("files-retry-folder");
        retry.states.focusable = true;
        retry.states.focused = retry_ && retry_->has_focus();
        page.children.push_back(std::move(retry));
      }
      node.children.push_back(std::move(page));
    }
  }
  if (state.rename.index) {
    if (auto field = rename_field_.widget().accessibility()) node.children.push_back(std::move(*field));
  }
  if (auto menu = menus_.accessibility()) node.children.push_back(std::move(*menu));
  return node;
}

std::string FileExplorerWidget::window_title() const {
  const auto& path = core_.state().current_path;
  // Title priority: Trash, home, a workspace root's label, then the folder's own name.
  if (core_.current_is_trash()) return tr("files-place-trash");
  if (core_.home() && same_path(path, *core_.home())) return tr("files-place-home");
  for (const auto& root : workspace_roots()) {
    if (same_path(path, root)) return workspace_place_label(root);
  }
  const std::string name = utf8_lossy(path.filename().native());
  // An empty filename, as for the filesystem root, gets the root place label.
  return name.empty() ? tr("files-place-root") : name;
}

std::optional<std::string> FileExplorerWidget::observer_snapshot() {
  const auto& state = core_.state();
  ObserverInput in;
  in.directory = state.current_path.string();
  in.entries = state.entries;
  in.loading = state.loading;
  in.has_error = state.load_error.has_value();
  in.selected = state.selection.selected();
  in.primary = state.selection.cursor();
  in.last_cursor = pointer_;
  in.root_rect = bounds_;
  // The scroll offset is vertical only; the x offset is always 0.
  if (scroll_) {
    in.viewport_rect = scroll_->viewport();
    in.content_rect = scroll_->content_rect();
    in.offset = {0, scroll_->offset()};
  } else if (!state.loading && !state.load_error && shell_) {
    // A settled empty folder shows its page where the entry view would be; observers waiting
    // for a settled view must not wait forever.
    in.viewport_rect = shell_->content_rect();
    in.content_rect = shell_->content_rect();
  }
  // Pending thumbnails are reported only when a thumbnail service exists.
  if (thumbnails_.service) in.thumbnail_pending = thumbnails_.service->pending_count();
  // The view mode is sent as the text "Grid" or "List".
  in.view_mode = state.view_mode == ViewMode::Grid ? "Grid" : "List";
  in.sort_key = state.sort_key;
  in.sort_order = state.sort_order;
  return build_observer_snapshot(in);
}

}  // namespace fe
