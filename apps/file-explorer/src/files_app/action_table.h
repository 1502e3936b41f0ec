#pragma once
// The table of published actions: each action declared once with the kinds it accepts, how it
// finishes, the shape of its payload and what runs it (decoding the payload, then the handler). The
// dispatcher routes by this table and the resource catalogue publishes from it, so a published action
// and its handler cannot drift apart. The folder and entry commands have tables of their own.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "command/command.h"
#include "vemo_actions/action.h"

namespace fe {

struct CommandContext;

struct Handled {};
struct NotHandled {};
struct DispatchError {
  std::string text;
};
using DispatchResult = std::variant<Handled, NotHandled, DispatchError>;

using vemo_actions::ExecutionKind;

// The kind byte of an invocation; anything other than query and effect is routed as view.
ExecutionKind execution_kind(std::uint8_t byte);

enum class Accepts : std::uint8_t {
  Effect,
  View,
  PerCommand,  // folder and entry commands: each command has its own kind
  AnyKind,     // the toolkit's control invocation
};

enum class Finish : std::uint8_t {
  AtOnce,  // completed when handled
  Later,   // pending when handled: background work completes it under the request identity
  ByGate,  // run by the invocation gate itself, never by the dispatcher
};

// What the payload holds, for decoding and for the catalogue's input description.
enum class PayloadShape : std::uint8_t { Ignored, Text, TextList, NearbyDecision, ControlRequest };

using ActionRun = DispatchResult (*)(CommandContext& ctx, ExecutionKind kind, std::string_view payload);

struct ActionSpec {
  std::string_view id;
  Accepts accepts;
  Finish finish;
  PayloadShape payload;
  ActionRun run;
};

std::span<const ActionSpec> action_table();
// The row of a published action; none for an identifier that is not the explorer's.
const ActionSpec* find_action(std::string_view id);
bool accepts_kind(Accepts accepts, ExecutionKind kind);

// Folder commands ("files.folder-command" with the command name as payload).
struct FolderCommandSpec {
  std::string_view name;
  ExecutionKind kind;
  DispatchResult (*run)(CommandContext& ctx);
};
std::span<const FolderCommandSpec> folder_command_table();

// Entry commands ("files.entry-command" with [command, path]); the entry is selected alone first.
enum class EntryScope : std::uint8_t { Anywhere, TrashOnly };
struct EntryCommandSpec {
  std::string_view name;
  ExecutionKind kind;
  EntryScope scope;
  Command (*request)(const std::filesystem::path& path);
};
std::span<const EntryCommandSpec> entry_command_table();

}  // namespace fe
