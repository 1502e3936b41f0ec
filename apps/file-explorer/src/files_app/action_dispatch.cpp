#include "files_app/action_dispatch.h"

#include "files_app/command_context.h"
#include "files_app/payload_decoding.h"

#include <nlohmann/json.hpp>

namespace fe {
namespace {

using vemo_actions::InvocationResult;

// The gate's own steps for remote file operations.
InvocationResult remote_operation(CommandContext&, const vemo_actions::Invocation& invocation) {
  if (execution_kind(invocation.kind) != ExecutionKind::Effect) {
    return InvocationResult::refused("remote file operations must be effect actions");
  }
  auto value = parse_payload(invocation.payload);
  auto parts = value ? decode_string_array(*value) : std::unexpected(std::move(value.error()));
  if (!parts) return InvocationResult::refused(parts.error());
  if (parts->empty()) return InvocationResult::failed("missing remote DAV operation");
  if (parts->size() < 2) return InvocationResult::failed("missing remote account id");
  // No remote accounts are configured in this build.
  return InvocationResult::failed("remote account is no longer available");
}

}  // namespace

DispatchResult dispatch_action(CommandContext& ctx, std::uint8_t kind, std::string_view action_id,
                               std::string_view payload) {
  const ActionSpec* action = find_action(action_id);
  if (!action || action->finish == Finish::ByGate) return NotHandled{};
  const ExecutionKind execution = execution_kind(kind);
  if (!accepts_kind(action->accepts, execution)) return NotHandled{};
  return action->run(ctx, execution, payload);
}

InvocationResult invoke_gate(CommandContext& ctx, const vemo_actions::Invocation& invocation) {
  if (ctx.state.busy) return InvocationResult::refused("another file operation is still running");
  const ActionSpec* action = find_action(invocation.action);
  if (action && action->finish == Finish::ByGate) return remote_operation(ctx, invocation);

  auto result = dispatch_action(ctx, invocation.kind, invocation.action, invocation.payload);
  if (auto* error = std::get_if<DispatchError>(&result)) return InvocationResult::failed(std::move(error->text));
  if (std::holds_alternative<NotHandled>(result)) return InvocationResult::not_handled();
  ctx.explorer.mark_structure_dirty();
  if (action && action->finish == Finish::Later) {
    ctx.state.busy = true;
    ctx.state.busy_request = invocation.request;
    return InvocationResult::pending();
  }
  return InvocationResult::completed();
}

}  // namespace fe
