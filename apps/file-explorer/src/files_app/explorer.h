#pragma once
// The explorer core: the single owner of one window's state and the one place where commands and
// published actions run. It is a plain class, not a widget: it can be built and driven without a
// widget tree or a renderer. The root widget holds one core, reads its state, feeds it commands
// (keys, pointer, controls, menus) and actions, and carries out the one-shot UI requests the
// commands leave behind (focus, menus, the client drag).
//
//   input → Command → Explorer::run → command handler → module (fileops, places, …) → file system
//   action → Explorer::invoke → gate → action table → decoded payload → command or operation

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/command.h"
#include "favorites/favorites.h"
#include "fileops/file_error.h"
#include "fileops/transfer_all.h"
#include "files_app/background_relist.h"
#include "files_app/explorer_state.h"
#include "vemo_actions/action.h"
#include "vemo_actions/control.h"
#include "vemo_sys/result_slot.h"

namespace vemo_ui::persist {
class Document;
}

namespace fe {

struct CommandContext;

// Offers a control invocation to the window's own controls (the root widget's children).
using ControlRouter = std::function<vemo_actions::ControlAnswer(std::string_view control_id, std::string_view option)>;

// Where a drag ended, as the root's geometry sees it.
struct DragEnd {
  std::optional<std::filesystem::path> target;  // the folder under the pointer, when there is one
  bool over_sidebar = false;                    // inside the places sidebar
  bool over_dragged_item = false;               // on one of the dragged folders themselves
};

class Explorer {
 public:
  using Clock = std::chrono::steady_clock;

  // Status texts keep at most this many characters.
  static constexpr std::size_t kMaxStatusChars = 512;

  // Builds the explorer for its configuration folder (favourites; may be absent) and home, and
  // lists the start folder; with `first_folder` (the folder asked for at launch) it navigates there
  // from the start folder instead, listing only that folder.
  Explorer(std::optional<std::filesystem::path> config_folder, std::optional<std::filesystem::path> home,
           std::optional<std::filesystem::path> first_folder = std::nullopt);
  ~Explorer();
  Explorer(const Explorer&) = delete;
  Explorer& operator=(const Explorer&) = delete;

  // ---- What widgets read ---------------------------------------------------------------------
  const ExplorerState& state() const { return state_; }
  const std::vector<Favourite>& favourites() const { return favourites_.items(); }
  const std::optional<std::filesystem::path>& config_folder() const { return config_folder_; }
  const std::optional<std::filesystem::path>& home() const { return home_; }
  // The status message, else the item count; with a selection, followed by the selected count.
  std::string status_pill_text() const;
  double item_scale() const;
  bool can_go_up() const;
  bool current_is_trash() const;
  bool current_in_archive() const;
  std::optional<std::size_t> index_of(const std::filesystem::path& path) const;
  // Whether the path is one of the places the sidebar offers (workspaces, root, Trash, home).
  bool is_place(const std::filesystem::path& path) const;
  // The selected entries' paths, in list order.
  std::vector<std::filesystem::path> selected_paths() const;

  // ---- Commands: every input ends here --------------------------------------------------------
  // Runs one command; answers whether it was applied (or was a pure view change).
  bool run(const Command& command);
  // The queue children push onto, drained in order after each event.
  const SharedCommandQueue& command_queue() const { return commands_; }
  void drain_commands();
  // The queue the window's controls push onto; each invocation becomes a command.
  const vemo_actions::SharedControlQueue& control_queue() const { return controls_; }
  void drain_controls();
  void set_control_router(ControlRouter router) { control_router_ = std::move(router); }

  // ---- Published actions ----------------------------------------------------------------------
  vemo_actions::InvocationResult invoke(const vemo_actions::Invocation& invocation);
  std::optional<vemo_actions::Completion> poll_completion(const vemo_actions::RequestId& request);
  // Applies what finished background work left in its slots (UI thread).
  void take_background_results();
  // Background work has been started and its result not taken yet.
  bool background_work_running() const;

  // ---- Time ------------------------------------------------------------------------------------
  // Takes a finished re-listing of the shown folder (applied only when it still belongs to the
  // folder, order and filter shown and differs from the list shown), then starts the next one on a
  // background worker when it is due at `now`.
  void sync(Clock::time_point now);
  Clock::time_point next_refresh() const { return next_refresh_; }
  // The earliest instant `sync` has something to do: the next refresh, or a look at a running one.
  Clock::time_point next_wake() const;
  // The periodic re-listing interval for a folder of `entry_count` entries.
  static Clock::duration refresh_interval(std::size_t entry_count);

  // ---- What the root carries out ---------------------------------------------------------------
  // True once after anything shown changed.
  bool take_structure_dirty();
  void mark_structure_dirty() { structure_dirty_ = true; }
  UiRequests take_ui_requests();
  // The root's drop: a drag that ends over a folder moves the dragged items into it.
  void end_drag(const DragEnd& end);
  // Demonstration scenes: a drop on the sidebar pins a folder.
  void set_pin_drop(bool on) { state_.drag.pin_drop = on; }

  // The persisted view state (zoom) is read from and written to this document.
  void attach_view_state(vemo_ui::persist::Document* document);

  // ---- Operations the commands and actions are made of ----------------------------------------
  // Replaces the status message with the first 512 characters of `text`.
  void set_status(std::string text);
  void clear_status();
  // Opens a folder: lists it (or keeps why not), resets the per-folder state. The listing runs on a
  // background worker; a folder that takes longer than the load wait shows the loading page until
  // a later `sync` takes its result.
  void load_folder(const std::filesystem::path& path);
  // Navigation history: a new step unless it is the folder shown, which is then reloaded.
  void navigate_to(const std::filesystem::path& path);
  void go_back();
  void go_forward();
  void go_up();
  void refresh();
  // Folders (links followed) are navigated into, files go to the desktop opener.
  void open_path(const std::filesystem::path& path);
  // Re-sorts the shown entries with the current key and order, keeping the selection by path.
  void resort();
  // Sets the item size level (clamped) and writes it to the persisted view state.
  void set_zoom_level(int level);
  // Replaces the entry list, keeping the selection, cursor and renamed entry by path.
  void replace_entries(std::vector<FileEntry> entries);
  // Lists the shown folder again after a change made here and selects `path` alone when listed.
  void reload_selecting(const std::filesystem::path& path);

  // The inline rename. Beginning asks the root to put the entry's name into the field.
  bool begin_rename(std::size_t index);
  // Renames with the typed name; answers whether anything was renamed.
  bool commit_rename();
  void end_rename();
  // Renames a listed item and shows it selected with "Renamed".
  std::expected<void, FileError> rename_entry(const std::filesystem::path& source, std::string_view typed);
  enum class ThenRename : bool { No, Yes };
  // Creates a folder in the shown folder and shows it selected with "Created folder".
  std::expected<void, FileError> create_folder_here(std::string_view typed, ThenRename then);

  // Transfers the clipboard's items into the shown folder (moving them after a cut, when only the
  // failed ones stay on the clipboard) and lists the folder again.
  TransferBatch paste();
  // Copies a template into the shown folder under its own (or the next free) name.
  std::expected<std::filesystem::path, FileError> new_file_from_template(const std::filesystem::path& template_path,
                                                                         ThenRename then);
  std::expected<void, FileError> open_terminal_here() const;

  FavouritesStore& favourites_store() { return favourites_; }

 private:
  // Tests stage situations that only background work makes (a busy explorer) through it.
  friend struct ExplorerTestProbe;

  ShownListing shown_listing(const std::filesystem::path& path) const;
  // Shows a listing of `path` (or why it failed) as a fresh load: the per-folder state starts over.
  void show_loaded(const std::filesystem::path& path, std::vector<FileEntry> entries, std::optional<std::string> error);
  void start_relist(Clock::time_point now);
  void take_relist(Clock::time_point now, Clock::duration grace);
  void apply_relist(RelistResult result);
  // Shows a finished load of `path`: its entries, or why it could not be listed.
  void finish_load(const std::filesystem::path& path, Listing listed);
  void take_load();
  CommandContext context();

  ExplorerState state_;
  std::optional<std::filesystem::path> config_folder_;
  std::optional<std::filesystem::path> home_;
  FavouritesStore favourites_;
  SharedCommandQueue commands_ = std::make_shared<CommandQueue>();
  vemo_actions::SharedControlQueue controls_ = std::make_shared<vemo_actions::ControlQueue>();
  ControlRouter control_router_;
  vemo_ui::persist::Document* view_state_ = nullptr;
  Clock::time_point next_refresh_;
  std::unique_ptr<BackgroundRelist> relist_;
  // How long a re-listing is waited for when it starts: a small folder is done within it, so it
  // needs no second wake.
  Clock::duration relist_grace_ = std::chrono::milliseconds(2);
  // The folder being loaded on its worker while the loading page shows; a new load drops it.
  vemo_sys::ResultSlot<Listing> load_slot_;
  std::optional<std::filesystem::path> pending_load_;
  // How long a load is waited for before the loading page shows: most folders are listed within
  // it, so going somewhere does not flash the page. Loads at launch are always waited for; with no
  // wait at all every load is left to a later sync.
  Clock::duration load_wait_ = std::chrono::milliseconds(250);
  // As a load wait: list on this thread (at launch, before any window shows).
  static constexpr Clock::duration kListHere = Clock::duration::max();
  std::uint64_t listings_ = 0;  // folder listings started, loads and re-listings alike
  bool structure_dirty_ = true;
};

// The first `max_chars` characters (code points) of UTF-8 text; a cut never splits a character.
std::string truncate_chars(std::string text, std::size_t max_chars);

}  // namespace fe
