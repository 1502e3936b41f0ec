#pragma once
// Everything one explorer window holds besides its widgets: the shown folder and its entries,
// selection, history, view settings, clipboard, status, the rename and drag in progress, the slots of
// running work, and the one-shot requests the root widget carries out after each command.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command/command.h"
#include "files_app/remote_state.h"
#include "files_app/sheet.h"
#include "model/file_entry.h"
#include "model/sort_entries.h"
#include "places/navigation_history.h"
#include "trash/trash_undo.h"
#include "vemo_actions/action.h"
#include "vemo_ui/selection_model.h"

namespace fe {

using EntryList = std::shared_ptr<const std::vector<FileEntry>>;

// The item size level is kept within these bounds; the item scale is 1 + 0.15 × level.
inline constexpr int kMinZoomLevel = -2;
inline constexpr int kMaxZoomLevel = 6;

enum class ClipboardMode : std::uint8_t { Copy, Cut };

struct Clipboard {
  std::vector<std::filesystem::path> paths;
  ClipboardMode mode = ClipboardMode::Copy;  // Cut: paste moves
};

// The inline rename: which entry, and the name typed so far.
struct RenameState {
  std::optional<std::size_t> index;
  std::string typed;
};

// A drag candidate armed by a plain press, and the internal drag it may become.
struct DragState {
  std::optional<cmd::ArmDrag> candidate;
  std::optional<std::vector<std::filesystem::path>> dragging;
  bool pin_drop = false;  // set only by demonstration scenes: a drop on the sidebar pins one folder
};

// Where the keyboard should go once the commands of an event have run.
enum class FocusTarget : std::uint8_t { FileList, RenameField, Location };

// A pop-up menu a command asked for: the context menu at a point, or a toolbar menu below its
// button.
struct MenuRequest {
  enum class Kind : std::uint8_t { Context, ViewOptions, Sort };
  Kind kind = Kind::Context;
  vemo_ui::Point at;  // Context only
};

// What the commands asked of the root widget: each is taken (and cleared) once by the root after
// it drained the queue, so the core never reaches into widgets.
struct UiRequests {
  std::optional<FocusTarget> focus;
  std::optional<std::string> rename_text;                  // put into the rename field, stem selected
  std::optional<std::filesystem::path> favourite_menu;     // open this favourite's menu
  std::optional<std::vector<std::filesystem::path>> drag;  // offer these paths to other applications
  bool reveal_cursor = false;                              // scroll the cursor entry into view
  std::optional<MenuRequest> menu;                         // open this pop-up menu

  bool empty() const { return !focus && !rename_text && !favourite_menu && !drag && !reveal_cursor && !menu; }
};

struct ExplorerState {
  // Folder and entries.
  std::filesystem::path current_path;
  EntryList entries = std::make_shared<const std::vector<FileEntry>>();
  vemo_ui::SelectionModel selection;
  NavigationHistory history;

  // View settings.
  ViewMode view_mode = ViewMode::List;
  SortKey sort_key = SortKey::Name;
  SortOrder sort_order = SortOrder::Ascending;
  bool show_hidden = false;
  int zoom_level = 0;

  Clipboard clipboard;

  // Status and load state.
  std::optional<std::string> status_message;
  std::optional<std::string> load_error;
  bool loading = false;
  std::uint64_t listing_generation = 0;

  RenameState rename;
  DragState drag;
  // The stored files the last move to Trash created; none when undo is not possible.
  std::optional<TrashUndoRecord> trash_undo;
  std::optional<Sheet> sheet;

  // Work slots: while busy every action is refused.
  bool busy = false;
  vemo_actions::RequestId busy_request{};
  std::optional<vemo_actions::Completion> stored_completion;
  RemoteState remote;

  UiRequests ui;

  const std::vector<FileEntry>& entry_list() const { return *entries; }
};

}  // namespace fe
