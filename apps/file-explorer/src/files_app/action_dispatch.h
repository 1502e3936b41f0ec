#pragma once
// The receiving end of published actions: the invocation gate (busy refusal, background starts,
// outcomes) and the dispatcher, a routing step from (kind, action id, payload) through the action
// table to its handler.

#include <cstdint>
#include <string_view>

#include "files_app/action_table.h"
#include "vemo_actions/action.h"

namespace fe {

struct CommandContext;

DispatchResult dispatch_action(CommandContext& ctx, std::uint8_t kind, std::string_view action_id,
                               std::string_view payload);

vemo_actions::InvocationResult invoke_gate(CommandContext& ctx, const vemo_actions::Invocation& invocation);

}  // namespace fe
