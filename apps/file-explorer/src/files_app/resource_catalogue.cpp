// The published catalogue.
//
//   1. Actions made from the action table
//   2. The retry button, templates and places
//   3. Entries and records
//   4. The folder
//   5. The whole catalogue

#include "files_app/resource_catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "collab_types/uuid.h"
#include "fileops/templates.h"
#include "files_app/action_table.h"
#include "files_app/control_units.h"
#include "files_app/explorer.h"
#include "files_app/folder_state.h"
#include "files_app/nearby_resources.h"
#include "files_app/remote_resources.h"
#include "i18n/i18n.h"
#include "model/archive_kind.h"
#include "model/path_compare.h"
#include "model/utf8.h"
#include "model/workspace.h"
#include "places/places.h"
#include "places_sidebar/places_sidebar.h"

namespace fe {
namespace {

using nlohmann::json;
using vemo_actions::resource::Contract;
using vemo_actions::resource::derive_input;
using enum ExecutionKind;

// ==== 1. Actions made from the action table =========================================================

std::string path_text(const std::filesystem::path& path) {
  // Converts the native path with utf8_lossy; the same text goes into resource ids and payloads,
  // so the id and the payloads of one path match.
  return utf8_lossy(path.native());
}

// Checks a payload against the shape its row decodes: Ignored needs null, Text a string, TextList
// an array of strings, NearbyDecision any three-element array, ControlRequest a string or an array
// of strings. E.g. ["copy", "/a"] fits TextList but not Text.
bool payload_fits(PayloadShape shape, const json& payload) {
  const auto all_strings = [&] {
    return std::ranges::all_of(payload, [](const json& part) { return part.is_string(); });
  };
  switch (shape) {
    case PayloadShape::Ignored:
      return payload.is_null();
    case PayloadShape::Text:
      return payload.is_string();
    case PayloadShape::TextList:
      return payload.is_array() && all_strings();
    case PayloadShape::NearbyDecision:
      return payload.is_array() && payload.size() == 3;
    case PayloadShape::ControlRequest:
      return payload.is_string() || (payload.is_array() && all_strings());
  }
  // Reached only for a shape value outside the listed cases; such a payload never fits.
  return false;
}

// The kind a folder or entry command is run with, from its own row; none for a command the
// dispatcher does not know.
std::optional<ExecutionKind> command_kind(std::string_view action_id, const json& payload) {
  // A folder command's payload is just its name, e.g. "up", looked up by name in the folder
  // command table.
  if (action_id == "files.folder-command" && payload.is_string()) {
    const auto table = folder_command_table();
    const auto row = std::ranges::find(table, payload.get<std::string>(), &FolderCommandSpec::name);
    if (row != table.end()) return row->kind;
  }
  // An entry command's payload is [command, path]; only the first element picks the row, e.g.
  // ["copy", "/home/a"] takes the copy row's kind.
  if (action_id == "files.entry-command" && payload.is_array() && !payload.empty() && payload[0].is_string()) {
    const auto table = entry_command_table();
    const auto row = std::ranges::find(table, payload[0].get<std::string>(), &EntryCommandSpec::name);
    if (row != table.end()) return row->kind;
  }
  return std::nullopt;
}

// A published action, made from the row that runs it: the kind is the one the row (or the
// command's row) accepts and the payload has the shape the row decodes. Publishing an action that
// no row runs is a fault of this program, caught by its tests before it ships.
PublishedAction publish(std::string name, std::string label, std::string_view action_id, const json& payload) {
  const ActionSpec* row = find_action(action_id);
  std::optional<ExecutionKind> kind;
  // A payload of the wrong shape gets no kind, the same as a missing row, and so reaches the abort
  // below.
  if (row && payload_fits(row->payload, payload)) {
    switch (row->accepts) {
      // Rows that accept Effect or any kind are published as Effect.
      case Accepts::Effect:
      case Accepts::AnyKind:
        kind = Effect;
        break;
      case Accepts::View:
        kind = View;
        break;
      // PerCommand rows take the kind from the folder or entry command table; an unknown command
      // name leaves kind empty.
      case Accepts::PerCommand:
        kind = command_kind(action_id, payload);
        break;
    }
  }
  // The first catalogue build stops here instead of publishing an action whose kind or payload the
  // dispatcher would reject.
  if (!kind) {
    spdlog::critical("published action {} ({}) has no row that runs it", name, action_id);
    std::abort();
  }
  // The payload is dumped compactly, with invalid UTF-8 replaced instead of throwing, so a path
  // with bad bytes still publishes.
  return PublishedAction(std::move(name), std::move(label), *kind, std::string(action_id),
                         payload.dump(-1, ' ', false, json::error_handler_t::replace));
}

// Published through "files.folder-command", with the command name as a JSON string.
PublishedAction folder_command(std::string name, std::string label, std::string_view command) {
  return publish(std::move(name), std::move(label), "files.folder-command", json(command));
}

// The payload is [command, path text], e.g. ["trash", "/home/u/a.txt"].
PublishedAction entry_command(std::string name, std::string label, std::string_view command,
                              const std::filesystem::path& path) {
  return publish(std::move(name), std::move(label), "files.entry-command", json::array({command, path_text(path)}));
}

// Whether the shown location is a folder new items can go into (not an archive, not gone).
bool location_is_folder(const Explorer& explorer) {
  // An error from is_directory, such as a missing or unreadable path, stays in ec and counts as
  // not a folder, so this never throws.
  std::error_code ec;
  return !explorer.current_in_archive() && std::filesystem::is_directory(explorer.state().current_path, ec);
}

// ==== 2. The retry button, templates and places =====================================================

}  // namespace

// Only while the last load failed. The retry button is published as a generic control whose press
// runs the control-invoke action with the control's id as its payload.
std::vector<PublishedResource> retry_resources(const Explorer& explorer) {
  if (!explorer.state().load_error) return {};
  const std::string label = tr("files-try-again");
  PublishedResource retry(kRetryControlId, "vemo.ui.control", label);
  retry.with_action(publish("press", label, vemo_actions::kControlInvokeAction, json(kRetryControlId)));
  return {std::move(retry)};
}

std::vector<PublishedResource> template_resources(const Explorer& explorer) {
  // No templates are listed in the Trash or when there is no templates folder.
  if (explorer.current_is_trash()) return {};
  const auto folder = templates_dir();
  if (!folder) return {};
  // Computed once for all templates; when the location cannot hold files, each create action stays
  // listed but is marked unavailable.
  const bool can_create = location_is_folder(explorer);
  std::vector<PublishedResource> out;
  for (const auto& file : list_templates(*folder)) {
    // Keyed by the template file's path, while the create payload carries its display name, not
    // the path.
    PublishedResource resource(path_text(file.path), "files.template", file.display_name);
    auto create = publish("create", tr_args("files-new-from-template", {{"name", file.display_name}}),
                          "files.new-from-template", json(file.display_name));
    if (!can_create) {
      create.with_contract(
          Contract::unavailable("location_unavailable", "The current location cannot contain a new file"));
    }
    resource.with_action(std::move(create));
    out.push_back(std::move(resource));
  }
  return out;
}

std::vector<PublishedResource> place_resources(const Explorer& explorer) {
  // The places "files.open" accepts: home, then the sidebar's system places.
  std::vector<std::pair<std::string, std::filesystem::path>> places;
  // Home comes first, and only when the explorer knows one; the system places follow in the order
  // system_places gives them.
  if (const auto& home = explorer.home()) places.emplace_back(tr("files-place-home"), *home);
  for (auto& place : system_places(workspace_roots(), trash_files_dir())) {
    places.emplace_back(std::move(place.label), std::move(place.path));
  }
  std::vector<PublishedResource> out;
  for (const auto& [label, path] : places) {
    // The "files.place:" prefix keeps a place's id apart from the "files.entry:" id of the same
    // path.
    PublishedResource resource("files.place:" + path_text(path), "files.place", label);
    resource.with_action(publish("open", "Open", "files.open", json(path_text(path))));
    out.push_back(std::move(resource));
  }
  return out;
}

// ==== 3. Entries and records ========================================================================

PublishedResource entry_resource_of(const Explorer& explorer, const FileEntry& entry) {
  const std::filesystem::path path = entry.path.fs();
  // An entry with a record id is published as a record keyed by its formatted UUID and gains a
  // reveal action; otherwise it is keyed by path, e.g. "files.entry:/home/u/a.txt".
  const std::optional<std::string> record =
      entry.record_id ? std::optional(collab_types::format_uuid(collab_types::Uuid{*entry.record_id})) : std::nullopt;
  PublishedResource resource(record ? "files.record:" + *record : "files.entry:" + path_text(path),
                             record ? "files.record" : "files.entry", entry.name);
  if (record) resource.with_action(publish("reveal", tr("files-action-reveal"), "files.reveal-record", json(*record)));
  resource.with_action(publish("open", tr("files-menu-open"), "files.open", json(path_text(path))));
  // The new name is the input's text, added after the path.
  resource.with_action(publish("rename", tr("files-menu-rename"), "files.rename", json::array({path_text(path)}))
                           .with_input(derive_input(tr("files-action-rename-prompt"), entry.name)));
  resource.with_action(entry_command("send-nearby", tr("files-menu-send-nearby"), "send-nearby", path));
  // The direct nearby-send actions follow the generic send-nearby action, one per item
  // nearby_send_actions returns.
  for (auto& direct : nearby_send_actions(explorer, path)) resource.with_action(std::move(direct));
  resource.with_action(entry_command("properties", tr("files-menu-properties"), "properties", path));
  // In the Trash only restore and delete-permanently take the place of the copy to compress group;
  // delete-permanently runs the "purge" command and is marked destructive.
  if (explorer.current_is_trash()) {
    resource.with_action(entry_command("restore", tr("files-menu-restore"), "restore", path));
    resource.with_action(
        entry_command("delete-permanently", tr("files-menu-delete-permanently"), "purge", path).destructive());
  } else {
    resource.with_action(entry_command("copy", tr("files-menu-copy"), "copy", path));
    resource.with_action(entry_command("cut", tr("files-menu-cut"), "cut", path));
    resource.with_action(entry_command("trash", tr("files-menu-move-trash"), "trash", path));
    resource.with_action(entry_command("sharing", tr("files-sharing-access"), "sharing", path));
    resource.with_action(entry_command("history", tr("files-version-history"), "history", path));
    resource.with_action(entry_command("compress", tr("files-archive-compress"), "compress", path));
    // Extract is offered only for a non-folder whose path is_archive recognises.
    if (!entry.is_dir && is_archive(path)) {
      resource.with_action(entry_command("extract", tr("files-archive-extract-here"), "extract", path));
    }
  }
  // These storage and transfer actions are published for every entry, in the Trash or not.
  resource.with_action(entry_command("availability", tr("files-availability-title-short"), "availability", path));
  resource.with_action(entry_command("keep-offline", tr("files-keep-offline"), "keep-offline", path));
  resource.with_action(
      entry_command("automatic-storage", tr("files-use-automatic-storage"), "automatic-storage", path));
  resource.with_action(entry_command("free-local-space", tr("files-free-local-space"), "free-local-space", path));
  resource.with_action(entry_command("retry-download", tr("files-retry-download"), "retry-transfer", path));
  resource.with_action(publish("share-link", "Create one-time share link", "files.share-link", json(path_text(path))));
  return resource;
}

std::optional<PublishedResource> entry_resource(const Explorer& explorer, const std::filesystem::path& path) {
  // Only listed entries have a resource; the index found is then used directly into entry_list.
  const auto index = explorer.index_of(path);
  if (!index) return std::nullopt;
  return entry_resource_of(explorer, explorer.state().entry_list()[*index]);
}

// ==== 4. The folder =================================================================================

PublishedResource folder_resource(const Explorer& explorer) {
  const auto& state = explorer.state();
  const auto& current = state.current_path;
  // The id uses the full path text, while the label is display_path of the current path given the
  // explorer's home.
  PublishedResource folder("files.folder:" + path_text(current), "files.folder",
                           display_path(current, explorer.home()));

  std::error_code ec;
  // Refresh takes no payload, so its JSON is null, which fits only an Ignored row.
  auto refresh = publish("refresh", "Refresh folder", "files.refresh", nullptr);
  // A missing current path marks refresh unavailable, except inside an archive, where the shown
  // path is not checked on disk.
  if (!std::filesystem::exists(current, ec) && !explorer.current_in_archive()) {
    refresh.with_contract(Contract::unavailable("location_missing", "The current folder no longer exists"));
  }
  folder.with_action(std::move(refresh));

  struct FolderAction {
    const char* name;
    const char* label;
    const char* command;
  };
  // Each row gives the published name, its label and the folder command it runs; some differ, e.g.
  // open-terminal runs "terminal" and toggle-hidden runs "hidden".
  static constexpr FolderAction kCommands[] = {
      {"up", "Parent folder", "up"},
      {"back", "Back", "back"},
      {"forward", "Forward", "forward"},
      {"open-terminal", "Open terminal here", "terminal"},
      {"toggle-hidden", "Toggle hidden files", "hidden"},
      {"list", "Use list view", "list"},
      {"grid", "Use grid view", "grid"},
      {"sort-name", "Sort by name", "sort-name"},
      {"sort-size", "Sort by size", "sort-size"},
      {"sort-type", "Sort by type", "sort-type"},
      {"sort-modified", "Sort by modified date", "sort-modified"},
      {"sort-ascending", "Sort ascending", "sort-ascending"},
      {"sort-descending", "Sort descending", "sort-descending"},
      {"zoom-in", "Increase item size", "zoom-in"},
      {"zoom-out", "Decrease item size", "zoom-out"},
      {"keyboard-shortcuts", "Keyboard shortcuts", "shortcuts"},
  };
  for (const auto& c : kCommands) folder.with_action(folder_command(c.name, c.label, c.command));

  // The pin action follows the state: remove when any favourite has the same path as the current
  // folder, add otherwise.
  const bool favourite =
      std::ranges::any_of(explorer.favourites(), [&](const Favourite& f) { return same_path(f.path, current); });
  auto pin = favourite ? folder_command("remove-favorite", "Remove from Favourites", "remove-favorite")
                       : folder_command("add-favorite", "Add to Favourites", "add-favorite");
  // Computed once and reused for the new-folder action's contract below.
  const bool is_folder = location_is_folder(explorer);
  if (!is_folder) {
    pin.with_contract(Contract::unavailable("location_unavailable", "The current location cannot be a favourite"));
  }
  folder.with_action(std::move(pin));

  // The payload is the default name; the input, prefilled with "New Folder", carries the chosen
  // one.
  auto new_folder = publish("new-folder", "New folder", "files.new-folder", json("New Folder"));
  new_folder.with_input(derive_input("Folder name", "New Folder"));
  if (!is_folder) {
    new_folder.with_contract(
        Contract::unavailable("location_unavailable", "The current location cannot contain a new folder"));
  }
  folder.with_action(std::move(new_folder));

  auto paste = publish("paste", "Paste", "files.paste", nullptr);
  // Paste is always listed and is marked unavailable only while the clipboard has no paths.
  if (state.clipboard.paths.empty()) {
    paste.with_contract(Contract::unavailable("clipboard_empty", "Copy or cut files before pasting"));
  }
  folder.with_action(std::move(paste));
  // Undo-trash and empty-trash are listed for every folder, with no contract; empty-trash is
  // marked destructive.
  folder.with_action(folder_command("undo-trash", tr("files-undo-move-trash"), "undo-trash"));
  folder.with_action(folder_command("empty-trash", tr("files-menu-empty-trash"), "empty-trash").destructive());
  return folder;
}

// ==== 5. The whole catalogue ========================================================================

std::vector<PublishedResource> resource_catalogue(const Explorer& explorer) {
  // Built in the order the header documents: the entries follow the remote resources directly, and
  // the folder comes before its nearby transfers.
  std::vector<PublishedResource> out;
  // Each part is built as its own vector and moved onto the end of the result.
  const auto append = [&out](std::vector<PublishedResource> part) { std::ranges::move(part, std::back_inserter(out)); };
  append(retry_resources(explorer));
  append(template_resources(explorer));
  append(place_resources(explorer));
  append(remote_resources(explorer.state().remote));
  for (const auto& entry : explorer.state().entry_list()) out.push_back(entry_resource_of(explorer, entry));
  out.push_back(folder_resource(explorer));
  append(nearby_transfer_resources(explorer));
  return out;
}

}  // namespace fe
