#pragma once
// The command executor: the single entry point that runs every Command. It applies the read-only
// archive guard and hands the command to the handler of the module that owns its subject. The
// dispatch is exhaustive: a command kind that no handler takes does not compile.

#include "command/command.h"

namespace fe {

struct CommandContext;

// Answers true when the command was applied (or was a pure view change), false when nothing was
// applied. Failures never escape: they end as status messages.
bool execute_command(CommandContext& ctx, const Command& command);

// Whether the command would change or take items from the shown folder, and is therefore refused
// while the folder lies inside an archive.
bool refused_in_archive(const Command& command);

}  // namespace fe
