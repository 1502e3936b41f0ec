/*
 * Turns one key press into at most one explorer command, reading only the modifiers, the key, the
 * selection's cursor and the entry count. Primary combinations are tried first, then Alt
 * combinations, then bare keys. Each group returns before the next is reached, so a key held with
 * Primary or Alt never falls through to the bare-key table. Movement keys yield a target index
 * already clamped to the listing, and Shift is passed on as the extend-selection flag.
 */
#include "files_app/keyboard_shortcuts.h"

#include <algorithm>

namespace fe {

using vemo_ui::Event;
using vemo_ui::Key;

std::optional<Command> shortcut_command(const Event& e, const ExplorerState& state, std::size_t page) {
  // Meta counts as primary too, so either modifier reaches the same table.
  const bool primary = e.mods.primary() || e.mods.meta;
  const auto& selection = state.selection;
  const std::size_t count = state.entry_list().size();
  if (primary && e.key == Key::Character) {
    switch (e.character) {
      case 'a':
        return cmd::SelectAll{};
      case 'c':
        return cmd::Copy{};
      case 'x':
        return cmd::Cut{};
      case 'v':
        return cmd::Paste{};
      case 'z':
        return cmd::UndoTrash{};
      case 'h':
        return cmd::ToggleHidden{};
      case 'l':
        return cmd::EditLocation{};
      case 'n':
        if (e.mods.shift) return cmd::NewFolder{};
        return std::nullopt;
      case '0':
        return cmd::SetZoom{0};
      default:
        return std::nullopt;
    }
  }
  if (primary && (e.key == Key::Plus || e.key == Key::Equal)) return cmd::ZoomIn{};
  if (primary && (e.key == Key::Minus || e.key == Key::Underscore)) return cmd::ZoomOut{};
  // Any other Primary combination ends here with no command, so Primary+Delete, for instance, does
  // not trash anything.
  if (primary) return std::nullopt;
  // The history keys every desktop file manager answers: Alt + Left, Right and Up.
  if (e.mods.alt) {
    if (e.key == Key::Left) return cmd::GoBack{};
    if (e.key == Key::Right) return cmd::GoForward{};
    if (e.key == Key::Up) return cmd::GoUp{};
    return std::nullopt;
  }
  switch (e.key) {
    case Key::Enter:
      // A cursor at or past the entry count, left over from a listing that shrank, gives no
      // command.
      if (auto c = selection.cursor(); c && *c < count) return cmd::ActivateEntry{*c};
      return std::nullopt;
    case Key::Down: {
      if (count == 0) return std::nullopt;
      auto c = selection.cursor();
      // With no cursor, Down starts at the first entry. With the cursor on the last entry it stays
      // there: cursor 11 of 12 entries gives 11.
      return cmd::MoveSelection{c ? std::min(*c + 1, count - 1) : 0, e.mods.shift};
    }
    case Key::Up: {
      if (count == 0) return std::nullopt;
      auto c = selection.cursor();
      return cmd::MoveSelection{c && *c > 0 ? *c - 1 : 0, e.mods.shift};
    }
    case Key::PageDown: {
      if (count == 0) return std::nullopt;
      auto c = selection.cursor();
      // A page of zero still moves by one. Example: cursor 10, page 4, 12 entries gives min(14,
      // 11) = 11.
      return cmd::MoveSelection{c ? std::min(*c + std::max<std::size_t>(page, 1), count - 1) : 0, e.mods.shift};
    }
    case Key::PageUp: {
      if (count == 0) return std::nullopt;
      auto c = selection.cursor();
      // Only a cursor strictly beyond the page size steps back a full page; otherwise the target
      // is the first entry. Cursor 10 with page 4 gives 6, while cursor 4 with page 4 gives 0.
      return cmd::MoveSelection{c && *c > page ? *c - std::max<std::size_t>(page, 1) : 0, e.mods.shift};
    }
    case Key::End:
      if (count == 0) return std::nullopt;
      return cmd::MoveSelection{count - 1, e.mods.shift};
    case Key::Home:
      if (count == 0) return std::nullopt;
      return cmd::MoveSelection{0, e.mods.shift};
    case Key::Escape:
      // With nothing selected, Escape yields no command and is left unused here.
      if (selection.is_empty()) return std::nullopt;
      return cmd::ClearSelection{};
    case Key::Backspace:
      return cmd::GoUp{};
    case Key::Delete:
      return cmd::MoveToTrash{};
    case Key::F1:
    case Key::Question:
      return cmd::ShowShortcuts{};
    case Key::F2:
      return cmd::BeginRename{};
    case Key::F5:
      return cmd::Refresh{};
    default:
      return std::nullopt;
  }
}

}  // namespace fe
