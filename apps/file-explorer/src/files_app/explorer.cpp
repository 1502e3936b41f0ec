#include "files_app/explorer.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "archive/archive_browser.h"
#include "fileops/create_folder.h"
#include "fileops/names.h"
#include "fileops/open_item.h"
#include "fileops/open_terminal.h"
#include "fileops/rename_item.h"
#include "fileops/transfer.h"
#include "files_app/action_dispatch.h"
#include "files_app/background_relist.h"
#include "files_app/command_context.h"
#include "files_app/command_executor.h"
#include "files_app/control_units.h"
#include "files_app/remote_accounts.h"
#include "i18n/i18n.h"
#include "model/list_folder.h"
#include "model/path_compare.h"
#include "model/utf8.h"
#include "model/workspace.h"
#include "places/places.h"
#include "vemo_sys/sysdirs.h"
#include "vemo_ui/persist.h"

namespace fe {
namespace {

constexpr auto kFirstRefresh = std::chrono::milliseconds(750);
constexpr char kZoomStateKey[] = "files.zoom-level";

// The destination named in drop messages: the folder's last component, else its whole path.
std::string display_name(const std::filesystem::path& folder) {
  std::string name = utf8_lossy(folder.filename().native());
  return name.empty() ? utf8_lossy(folder.native()) : name;
}

}  // namespace

std::string truncate_chars(std::string text, std::size_t max_chars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Count lead bytes only: continuation bytes are 10xxxxxx.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == max_chars) {
        text.resize(i);
        break;
      }
      ++chars;
    }
  }
  return text;
}

Explorer::Explorer(std::optional<std::filesystem::path> config_folder, std::optional<std::filesystem::path> home,
                   std::optional<std::filesystem::path> first_folder)
    : config_folder_(std::move(config_folder)),
      home_(std::move(home)),
      favourites_(config_folder_, vemo_sys::sysdirs::UserDirs::from_system(home_)),
      relist_(std::make_unique<BackgroundRelist>()) {
  const auto start = start_folder();
  if (first_folder) {
    // The start folder stays the step back, but only the folder asked for is listed.
    state_.current_path = start;
    // No window shows yet to keep responsive: the folder is listed right here.
    const Clock::duration wait = std::exchange(load_wait_, kListHere);
    navigate_to(*first_folder);
    load_wait_ = wait;
  } else {
    // The start folder is listed like any load, but without a history step or status.
    ++listings_;
    auto listed = list_shown_folder(shown_listing(start));
    state_.current_path = start;
    state_.entries =
        std::make_shared<const std::vector<FileEntry>>(listed ? std::move(*listed) : std::vector<FileEntry>{});
    state_.selection.set_count(state_.entries->size());
  }
  refresh_remote_places(state_.remote);
  // Counted from the end of the listing: one that took longer must not fall due before it is shown.
  next_refresh_ = std::max(next_refresh_, Clock::now() + kFirstRefresh);
}

Explorer::~Explorer() = default;

CommandContext Explorer::context() {
  return CommandContext{*this, state_, control_router_};
}

// ---- Reading ------------------------------------------------------------------------------------

std::string Explorer::status_pill_text() const {
  std::string base = state_.status_message
                         ? *state_.status_message
                         : tr_args("files-item-count", {{"count", static_cast<double>(state_.entry_list().size())}});
  if (state_.selection.is_empty()) return base;
  return tr_args("files-selected-count",
                 {{"base", base}, {"count", static_cast<double>(state_.selection.selected_count())}});
}

double Explorer::item_scale() const {
  return std::clamp(1 + 0.15 * state_.zoom_level, 0.5, 3.0);
}

bool Explorer::can_go_up() const {
  return go_up_target(state_.current_path).has_value();
}

bool Explorer::current_is_trash() const {
  auto trash = trash_files_dir();
  return trash && same_path(state_.current_path, *trash);
}

bool Explorer::current_in_archive() const {
  return archive_location(state_.current_path).has_value();
}

std::optional<std::size_t> Explorer::index_of(const std::filesystem::path& path) const {
  const auto& entries = state_.entry_list();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (same_path(entries[i].path.fs(), path)) return i;
  }
  return std::nullopt;
}

std::vector<std::filesystem::path> Explorer::selected_paths() const {
  std::vector<std::filesystem::path> paths;
  const auto& entries = state_.entry_list();
  for (std::size_t i : state_.selection.selected()) {
    if (i < entries.size()) paths.push_back(entries[i].path.fs());
  }
  return paths;
}

bool Explorer::is_place(const std::filesystem::path& path) const {
  if (same_path(path, "/")) return true;
  if (auto trash = trash_files_dir(); trash && same_path(path, *trash)) return true;
  for (const auto& root : workspace_roots()) {
    if (same_path(path, root)) return true;
  }
  return home_ && same_path(path, *home_);
}

// ---- Commands and actions -------------------------------------------------------------------------

bool Explorer::run(const Command& command) {
  CommandContext ctx = context();
  return execute_command(ctx, command);
}

void Explorer::drain_commands() {
  while (auto command = commands_->take()) run(*command);
}

void Explorer::drain_controls() {
  while (auto invocation = controls_->take()) {
    if (auto command = command_for_control(*invocation)) run(*command);
  }
  drain_commands();
}

vemo_actions::InvocationResult Explorer::invoke(const vemo_actions::Invocation& invocation) {
  CommandContext ctx = context();
  return invoke_gate(ctx, invocation);
}

std::optional<vemo_actions::Completion> Explorer::poll_completion(const vemo_actions::RequestId& request) {
  take_background_results();
  if (state_.stored_completion && state_.stored_completion->request == request) {
    auto done = std::move(state_.stored_completion);
    state_.stored_completion.reset();
    return done;
  }
  return std::nullopt;
}

// ---- Time ---------------------------------------------------------------------------------------

Explorer::Clock::duration Explorer::refresh_interval(std::size_t entry_count) {
  using std::chrono::milliseconds;
  using std::chrono::seconds;
  if (entry_count < 512) return milliseconds(750);
  if (entry_count < 4096) return seconds(3);
  if (entry_count < 20000) return seconds(12);
  return seconds(30);
}

Explorer::Clock::time_point Explorer::next_wake() const {
  const auto poll = relist_->poll_at();
  return poll ? std::min(*poll, next_refresh_) : next_refresh_;
}

void Explorer::take_background_results() {
  take_load();
  CommandContext ctx = context();
  take_remote_result(ctx);
}

bool Explorer::background_work_running() const {
  return pending_load_.has_value() || state_.remote.slot.busy();
}

void Explorer::sync(Clock::time_point now) {
  take_background_results();
  take_relist(now, Clock::duration{});
  if (now < next_refresh_) return;
  next_refresh_ = now + refresh_interval(state_.entry_list().size());
  start_relist(now);
}

void Explorer::start_relist(Clock::time_point now) {
  if (state_.rename.index || state_.loading) return;
  // One still running answers for this refresh too.
  if (relist_->running()) return;
  ++listings_;
  relist_->start(shown_listing(state_.current_path), state_.entries, state_.listing_generation, now);
  if (relist_grace_ > Clock::duration{}) take_relist(now, relist_grace_);
}

void Explorer::take_relist(Clock::time_point now, Clock::duration grace) {
  if (auto result = relist_->take(now, grace)) apply_relist(std::move(*result));
}

void Explorer::apply_relist(RelistResult result) {
  // A listing of a folder, order or filter no longer shown, or compared with a list replaced since
  // (a load, a re-sort, an operation's reload), says nothing about what is shown now.
  const ShownListing& shown = result.shown;
  if (result.compared_with != state_.entries || result.generation != state_.listing_generation ||
      shown.folder != state_.current_path || shown.options.key != state_.sort_key ||
      shown.options.order != state_.sort_order || (shown.options.hidden == HiddenItems::Show) != state_.show_hidden) {
    return;
  }
  // Nothing changes under a rename being typed.
  if (state_.rename.index || state_.loading) return;
  // A folder that vanished while shown is reported, and one that came back is shown again.
  if (!result.listed || state_.load_error) {
    if (!result.listed && state_.load_error) return;
    if (!result.listed) {
      load_folder(std::filesystem::path(state_.current_path));
    } else {
      show_loaded(std::filesystem::path(state_.current_path), std::move(*result.listed), std::nullopt);
    }
    return;
  }
  if (result.unchanged) return;
  replace_entries(std::move(*result.listed));
}

// ---- The root's side ------------------------------------------------------------------------------

bool Explorer::take_structure_dirty() {
  return std::exchange(structure_dirty_, false);
}

UiRequests Explorer::take_ui_requests() {
  return std::exchange(state_.ui, UiRequests{});
}

void Explorer::end_drag(const DragEnd& end) {
  if (!state_.drag.dragging) return;
  auto dragged = std::move(*state_.drag.dragging);
  state_.drag.dragging.reset();
  state_.drag.candidate.reset();
  const bool pin_drop = std::exchange(state_.drag.pin_drop, false);
  structure_dirty_ = true;

  if (!end.target) {
    if (pin_drop && dragged.size() == 1 && end.over_sidebar) {
      run(cmd::AddFavourite{dragged.front()});
    } else if (end.over_dragged_item) {
      // Dropped onto itself: no folder lights up as a target, but the user learns why nothing moved.
      set_status(tr("files-nothing-to-move"));
    }
    return;
  }
  const std::filesystem::path& target = *end.target;
  const auto moving = items_to_drop(dragged, target);
  const TransferBatch batch = transfer_all(moving, target, TransferMode::Move);
  const double moved = static_cast<double>(batch.published.size());
  const double failed = static_cast<double>(batch.failed.size());
  const std::string destination = display_name(target);
  if (moved > 0) refresh();
  if (failed == 0 && moved > 0) {
    set_status(tr_args("files-moved-to-folder", {{"count", moved}, {"destination", destination}}));
  } else if (failed == 0) {
    set_status(tr("files-nothing-to-move"));
  } else {
    set_status(
        tr_args("files-moved-with-failures", {{"moved", moved}, {"destination", destination}, {"failed", failed}}));
  }
}

void Explorer::attach_view_state(vemo_ui::persist::Document* document) {
  view_state_ = document;
  if (!view_state_) return;
  if (auto level = view_state_->number(kZoomStateKey)) {
    // Clamped as a double first: an out-of-range double does not convert to int.
    const double clamped = std::clamp(*level, double(kMinZoomLevel), double(kMaxZoomLevel));
    if (std::isfinite(clamped)) state_.zoom_level = static_cast<int>(clamped);
  }
}

// ---- Operations -----------------------------------------------------------------------------------

void Explorer::set_status(std::string text) {
  state_.status_message = truncate_chars(std::move(text), kMaxStatusChars);
  structure_dirty_ = true;
}

void Explorer::clear_status() {
  state_.status_message.reset();
  structure_dirty_ = true;
}

ShownListing Explorer::shown_listing(const std::filesystem::path& path) const {
  return ShownListing{
      path,
      DisplayOptions{state_.show_hidden ? HiddenItems::Show : HiddenItems::Hide, state_.sort_key, state_.sort_order},
      in_workspace(path, workspace_roots())};
}

void Explorer::load_folder(const std::filesystem::path& path) {
  state_.loading = true;
  if (auto trash = trash_files_dir(); trash && same_path(path, *trash)) {
    std::error_code ignored;
    std::filesystem::create_directories(*trash, ignored);
  }
  ++listings_;
  // A load still running for another folder is dropped: its result would be for a folder left.
  load_slot_ = {};
  pending_load_.reset();
  if (load_wait_ == kListHere) {
    finish_load(path, list_shown_folder(shown_listing(path)));
    return;
  }
  load_slot_.start([shown = shown_listing(path)] { return list_shown_folder(shown); });
  if (load_wait_ > Clock::duration{}) {
    if (auto listed = load_slot_.take_waiting(load_wait_)) {
      finish_load(path, std::move(*listed));
      return;
    }
  }
  // A slow folder: the loading page shows it until a later sync takes the listing.
  pending_load_ = path;
  show_loaded(path, {}, std::nullopt);
  state_.loading = true;
}

void Explorer::finish_load(const std::filesystem::path& path, Listing listed) {
  if (listed) {
    show_loaded(path, std::move(*listed), std::nullopt);
  } else {
    show_loaded(path, {}, describe(listed.error()));
  }
}

void Explorer::take_load() {
  if (!pending_load_) return;
  auto listed = load_slot_.take();
  if (!listed) return;
  const std::filesystem::path path = std::move(*pending_load_);
  pending_load_.reset();
  finish_load(path, std::move(*listed));
}

void Explorer::show_loaded(const std::filesystem::path& path, std::vector<FileEntry> entries,
                           std::optional<std::string> error) {
  state_.loading = true;
  state_.selection.clear();
  state_.load_error.reset();
  state_.status_message.reset();
  if (state_.rename.index) end_rename();
  state_.drag = DragState{};

  if (error) state_.load_error = tr_args("files-directory-read-failed", {{"error", *error}});
  state_.entries = std::make_shared<const std::vector<FileEntry>>(std::move(entries));
  state_.selection = vemo_ui::SelectionModel(state_.entries->size());
  state_.current_path = path;
  if (!state_.load_error && archive_location(path)) state_.status_message = tr("files-archive-read-only");
  state_.loading = false;
  ++state_.listing_generation;
  // The listing just shown counts as a refresh: the next one falls due an interval after it.
  next_refresh_ = std::max(next_refresh_, Clock::now() + refresh_interval(state_.entries->size()));
  refresh_remote_places(state_.remote);
  structure_dirty_ = true;
}

// After going somewhere the keyboard is in the new folder's entries, wherever the step came from.
void Explorer::navigate_to(const std::filesystem::path& path) {
  load_folder(state_.history.navigate(state_.current_path, path));
  state_.ui.focus = FocusTarget::FileList;
}

void Explorer::go_back() {
  if (auto target = state_.history.back(state_.current_path)) {
    load_folder(*target);
    state_.ui.focus = FocusTarget::FileList;
  }
}

void Explorer::go_forward() {
  if (auto target = state_.history.forward(state_.current_path)) {
    load_folder(*target);
    state_.ui.focus = FocusTarget::FileList;
  }
}

void Explorer::go_up() {
  if (auto parent = go_up_target(state_.current_path)) navigate_to(*parent);
}

void Explorer::refresh() {
  load_folder(std::filesystem::path(state_.current_path));
}

void Explorer::open_path(const std::filesystem::path& path) {
  // Inside an archive only folders open; a file would have to be extracted first.
  if (auto location = archive_location(path)) {
    auto folder = is_archive_folder(*location);
    if (!folder) {
      set_status(describe(folder.error()));
    } else if (*folder) {
      navigate_to(path);
    } else {
      set_status(tr("files-archive-open-after-extract"));
    }
    return;
  }
  // Only a file goes to the desktop opener. Anything else (a folder, a missing path, a link loop, a
  // device) is shown like a folder, and the load error page says what is wrong with it.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    navigate_to(path);
    return;
  }
  if (auto opened = open_with_desktop(path); !opened) {
    set_status(tr_args("files-open-failed",
                       {{"name", utf8_lossy(path.filename().native())}, {"error", describe(opened.error())}}));
  }
}

void Explorer::resort() {
  std::vector<FileEntry> entries = state_.entry_list();
  sort_entries(entries, state_.sort_key, state_.sort_order);
  replace_entries(std::move(entries));
}

void Explorer::set_zoom_level(int level) {
  const int clamped = std::clamp(level, kMinZoomLevel, kMaxZoomLevel);
  if (clamped != state_.zoom_level) {
    state_.zoom_level = clamped;
    if (view_state_) view_state_->set_number(kZoomStateKey, clamped);
  }
  structure_dirty_ = true;
}

void Explorer::replace_entries(std::vector<FileEntry> entries) {
  // Keep the selection and the cursor by path: entries that vanished drop out. Only the few entries
  // kept are looked up, by name first, so a long list costs no path per entry.
  const auto& old = state_.entry_list();
  std::vector<std::size_t> wanted = state_.selection.selected();
  if (auto c = state_.selection.cursor()) wanted.push_back(*c);
  if (state_.rename.index) wanted.push_back(*state_.rename.index);
  std::unordered_set<std::string_view> wanted_names;
  for (std::size_t i : wanted) {
    if (i < old.size()) wanted_names.insert(old[i].name);
  }
  std::unordered_map<std::string, std::size_t> new_index;
  if (!wanted_names.empty()) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (wanted_names.contains(entries[i].name)) new_index.emplace(entries[i].path.native(), i);
    }
  }
  auto remap = [&](std::size_t old_i) -> std::optional<std::size_t> {
    if (old_i >= old.size()) return std::nullopt;
    auto it = new_index.find(old[old_i].path.native());
    return it == new_index.end() ? std::nullopt : std::optional(it->second);
  };
  std::vector<std::size_t> kept;
  for (std::size_t i : state_.selection.selected()) {
    if (auto n = remap(i)) kept.push_back(*n);
  }
  std::ranges::sort(kept);
  std::optional<std::size_t> cursor;
  if (auto c = state_.selection.cursor()) cursor = remap(*c);
  std::optional<std::size_t> renaming;
  if (state_.rename.index) renaming = remap(*state_.rename.index);

  state_.entries = std::make_shared<const std::vector<FileEntry>>(std::move(entries));
  vemo_ui::SelectionModel selection(state_.entries->size());
  selection.assign(kept, cursor);
  state_.selection = std::move(selection);
  state_.rename.index = renaming;
  structure_dirty_ = true;
}

void Explorer::reload_selecting(const std::filesystem::path& path) {
  refresh();
  if (auto at = index_of(path)) {
    state_.selection.select_only(*at);
    state_.ui.reveal_cursor = true;
  }
}

// ---- Rename and new folder --------------------------------------------------------------------------

bool Explorer::begin_rename(std::size_t index) {
  const auto& entries = state_.entry_list();
  if (index >= entries.size()) return false;
  state_.rename.index = index;
  state_.rename.typed = entries[index].name;
  state_.ui.rename_text = entries[index].name;
  state_.ui.focus = FocusTarget::RenameField;
  clear_status();
  return true;
}

void Explorer::end_rename() {
  state_.rename = RenameState{};
  state_.ui.rename_text.reset();
  // The keyboard goes back to the entries the field was over.
  state_.ui.focus = FocusTarget::FileList;
  structure_dirty_ = true;
}

bool Explorer::commit_rename() {
  if (!state_.rename.index) return false;
  const std::size_t index = *state_.rename.index;
  const std::string typed = std::move(state_.rename.typed);
  end_rename();
  const auto& entries = state_.entry_list();
  if (index >= entries.size()) return false;
  const FileEntry& entry = entries[index];
  // An empty field or the unchanged name ends the rename without touching anything.
  const std::string trimmed(trim_white_space(typed));
  if (trimmed.empty() || trimmed == entry.name) return false;

  if (auto renamed = rename_entry(entry.path.fs(), typed); !renamed) {
    set_status(tr_args("files-rename-failed", {{"error", describe(renamed.error())}}));
    return false;
  }
  return true;
}

std::expected<void, FileError> Explorer::rename_entry(const std::filesystem::path& source, std::string_view typed) {
  auto renamed = rename_item(source, typed);
  if (!renamed) return std::unexpected(std::move(renamed.error()));
  // The renamed item stays selected, so the keyboard carries on from it.
  reload_selecting(*renamed);
  set_status(tr("files-renamed"));
  return {};
}

std::expected<void, FileError> Explorer::create_folder_here(std::string_view typed, ThenRename then) {
  auto created = create_folder(state_.current_path, typed);
  if (!created) return std::unexpected(std::move(created.error()));
  reload_selecting(*created);
  if (auto at = index_of(*created); at && then == ThenRename::Yes) begin_rename(*at);
  set_status(tr("files-created-folder"));
  return {};
}

// ---- Transfers ----------------------------------------------------------------------------------

TransferBatch Explorer::paste() {
  Clipboard& clipboard = state_.clipboard;
  const TransferMode mode = clipboard.mode == ClipboardMode::Cut ? TransferMode::Move : TransferMode::Copy;
  TransferBatch batch = transfer_all(clipboard.paths, state_.current_path, mode);
  // What was moved has left the clipboard; a copy can be pasted again.
  if (mode == TransferMode::Move) {
    clipboard.paths.clear();
    for (const auto& failure : batch.failed) clipboard.paths.push_back(failure.source);
  }
  refresh();
  return batch;
}

std::expected<std::filesystem::path, FileError> Explorer::new_file_from_template(
    const std::filesystem::path& template_path, ThenRename then) {
  auto created = transfer(template_path, state_.current_path, TransferMode::Copy);
  if (!created) return std::unexpected(std::move(created.error()));
  reload_selecting(*created);
  if (auto at = index_of(*created); at && then == ThenRename::Yes) begin_rename(*at);
  return created;
}

std::expected<void, FileError> Explorer::open_terminal_here() const {
  return open_terminal(state_.current_path);
}

}  // namespace fe
