/*
 * Turns an invocation into an outcome by way of the action table. invoke_gate refuses while a
 * Later action is still marked busy and hands ByGate actions to the remote-operation starter.
 * Every other action goes through dispatch_action, which never runs ByGate rows, so those start
 * only through the gate and its busy check. The gate then maps Handled, NotHandled and
 * DispatchError onto completed, not handled and failed.
 */
#include "files_app/action_dispatch.h"

#include "files_app/command_context.h"
#include "files_app/remote_accounts.h"

namespace fe {

using vemo_actions::InvocationResult;

DispatchResult dispatch_action(CommandContext& ctx, std::uint8_t kind, std::string_view action_id,
                               std::string_view payload) {
  const ActionSpec* action = find_action(action_id);
  // A ByGate row answers NotHandled here, so a direct call to dispatch_action cannot bypass the
  // gate's busy refusal.
  if (!action || action->finish == Finish::ByGate) return NotHandled{};
  const ExecutionKind execution = execution_kind(kind);
  if (!accepts_kind(action->accepts, execution)) return NotHandled{};
  return action->run(ctx, execution, payload);
}

InvocationResult invoke_gate(CommandContext& ctx, const vemo_actions::Invocation& invocation) {
  if (ctx.state.busy) return InvocationResult::refused("another file operation is still running");
  const ActionSpec* action = find_action(invocation.action);
  if (action && action->finish == Finish::ByGate) return start_remote_operation(ctx, invocation);

  auto result = dispatch_action(ctx, invocation.kind, invocation.action, invocation.payload);
  if (auto* error = std::get_if<DispatchError>(&result)) return InvocationResult::failed(std::move(error->text));
  if (std::holds_alternative<NotHandled>(result)) return InvocationResult::not_handled();
  // Only a handled action gets this far. Errors and NotHandled return above without marking the
  // structure dirty or setting busy, so a Later action that is not handled never goes pending.
  ctx.explorer.mark_structure_dirty();
  if (action && action->finish == Finish::Later) {
    // busy stays set, and every further invocation is refused, until the background work finishes
    // the request recorded here.
    ctx.state.busy = true;
    ctx.state.busy_request = invocation.request;
    return InvocationResult::pending();
  }
  return InvocationResult::completed();
}

}  // namespace fe
