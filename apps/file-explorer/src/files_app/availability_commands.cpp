/*
 * Turns the availability requests into control writes on the selected entries and reports the
 * outcome in the status line. Each request first filters the selection through the same
 * eligibility rule the menu uses. It then writes the control for the remaining paths, reloads, and
 * sets a status taken from that request's own set of message ids. Freeing local space can leave
 * copies whose safety could not be verified. Those copies are handed to a confirmation sheet, and
 * the paths the user confirms come back as EvictDestructive and are written without being filtered
 * again.
 */
#include "files_app/availability_commands.h"

#include <cstring>
#include <string>
#include <vector>

#include "collab/availability_control.h"
#include "files_app/availability_sheets.h"
#include "files_app/command_context.h"
#include "i18n/i18n.h"
#include "model/utf8.h"

namespace fe {
namespace {

namespace fs = std::filesystem;

// The status texts of one request.
struct Messages {
  const char* nothing_eligible;
  const char* failed;     // with `errors`
  const char* succeeded;  // with `count`
};

// The pin requests change nothing when nothing is eligible; the others reload in any case, so the
// user sees the service's latest word on the items.
enum class ReloadWhenIdle : bool { No, Yes };

// The selected entries the request applies to, in selection order.
std::vector<fs::path> eligible_targets(const ExplorerState& state, AvailabilityRequest request) {
  std::vector<fs::path> targets;
  const auto& entries = state.entry_list();
  for (std::size_t i : state.selection.selected()) {
    // A selection index past the end of the entry list is skipped rather than read.
    if (i >= entries.size()) continue;
    const FileEntry& entry = entries[i];
    if (is_eligible(request, entry.availability(), entry.is_dir ? ItemKind::Folder : ItemKind::File)) {
      targets.push_back(entry.path.fs());
    }
  }
  return targets;
}

// "<path>: <system text>" per failure, joined by "; ".
std::string error_list(const std::vector<ControlFailure>& failures) {
  std::string out;
  for (const auto& failure : failures) {
    if (!out.empty()) out += "; ";
    // Each failure carries a path and an errno value; two failures give "<path1>: <text1>;
    // <path2>: <text2>".
    out += utf8_lossy(failure.path.native()) + ": " + std::strerror(failure.error);
  }
  return out;
}

double count_of(std::size_t n) {
  return static_cast<double>(n);
}

// Reloads the folder, then sets the status (a reload clears it).
void reload_and_report(CommandContext& ctx, std::string status) {
  ctx.explorer.refresh();
  ctx.explorer.set_status(std::move(status));
}

// Shared path of the three requests that have only simple outcomes. With no eligible target it
// sets the idle message, reloading first only when asked, writes nothing and answers false.
// Otherwise it writes `write` to every target. Any failure gives the failed message with the
// joined errors, and the answer is true only if some write went through, so 2 of 3 written gives
// true. With no failure it gives the success message with the target count.
bool run_request(CommandContext& ctx, AvailabilityRequest request, ControlWrite write, const Messages& messages,
                 ReloadWhenIdle reload_when_idle) {
  const auto targets = eligible_targets(ctx.state, request);
  if (targets.empty()) {
    if (reload_when_idle == ReloadWhenIdle::Yes) {
      reload_and_report(ctx, tr(messages.nothing_eligible));
    } else {
      ctx.explorer.set_status(tr(messages.nothing_eligible));
    }
    return false;
  }
  const ControlReport report = write_controls(targets, write);
  if (!report.failures.empty()) {
    reload_and_report(ctx, tr_args(messages.failed, {{"errors", error_list(report.failures)}}));
    return report.written > 0;
  }
  reload_and_report(ctx, tr_args(messages.succeeded, {{"count", count_of(targets.size())}}));
  return true;
}

const FileEntry* single_selected(const ExplorerState& state) {
  const auto selected = state.selection.selected();
  if (selected.size() != 1 || selected.front() >= state.entry_list().size()) return nullptr;
  return &state.entry_list()[selected.front()];
}

}  // namespace

bool AvailabilityCommands::operator()(const cmd::KeepOffline&) const {
  return run_request(ctx, AvailabilityRequest::KeepOffline, ControlWrite::Pin,
                     {"files-no-pin-needed", "files-offline-policy-failed", "files-keeping-offline"},
                     ReloadWhenIdle::No);
}

bool AvailabilityCommands::operator()(const cmd::AutomaticStorage&) const {
  return run_request(ctx, AvailabilityRequest::AutomaticStorage, ControlWrite::Unpin,
                     {"files-no-direct-pin", "files-offline-policy-failed", "files-using-automatic"},
                     ReloadWhenIdle::No);
}

bool AvailabilityCommands::operator()(const cmd::RetryTransfer&) const {
  return run_request(ctx, AvailabilityRequest::RetryTransfer, ControlWrite::Retry,
                     {"files-no-retryable-transfer", "files-retry-failed", "files-retrying-transfers"},
                     ReloadWhenIdle::Yes);
}

bool AvailabilityCommands::operator()(const cmd::FreeLocalSpace&) const {
  // This request does not use run_request because the eviction report has a third outcome: copies
  // left unverified that need the user's confirmation.
  const auto targets = eligible_targets(ctx.state, AvailabilityRequest::FreeLocalSpace);
  if (targets.empty()) {
    reload_and_report(ctx, tr("files-no-local-space-releasable"));
    return false;
  }
  const ControlReport report = write_controls(targets, ControlWrite::Evict);
  if (!report.failures.empty()) {
    reload_and_report(ctx, tr_args("files-free-local-space-failed", {{"errors", error_list(report.failures)}}));
  } else if (report.unverified.empty()) {
    reload_and_report(ctx, tr_args("files-freeing-local-space", {{"count", count_of(targets.size())}}));
  } else {
    // Every target was either written or left unverified, and this status points the user at the
    // sheet that is set just below.
    reload_and_report(ctx, tr("files-eviction-needs-confirmation"));
  }
  // The busy ones are asked about even when others failed: they are a different answer.
  if (!report.unverified.empty()) ctx.state.sheet = destructive_eviction_sheet(report.unverified);
  // True when something was released or a question is now waiting for an answer, so a run that
  // leaves only unverified copies still counts as applied.
  return report.written > 0 || !report.unverified.empty();
}

bool AvailabilityCommands::operator()(const cmd::EvictDestructive& c) const {
  // An empty confirmation does nothing and sets no status.
  if (c.paths.empty()) return false;
  // Exactly the confirmed paths, without looking at them again: the user answered for these.
  const ControlReport report = write_controls(c.paths, ControlWrite::EvictDestructive);
  if (!report.failures.empty()) {
    reload_and_report(ctx, tr_args("files-free-local-space-failed", {{"errors", error_list(report.failures)}}));
    return report.written > 0;
  }
  reload_and_report(ctx, tr_args("files-destructive-eviction-started", {{"count", count_of(c.paths.size())}}));
  return true;
}

bool AvailabilityCommands::operator()(const cmd::ShowAvailability&) const {
  // The sheet opens only for exactly one selected entry that has an availability record. Any other
  // selection, or an entry without a record, gets the hint instead.
  const FileEntry* entry = single_selected(ctx.state);
  const AvailabilityProjection* availability = entry ? entry->availability() : nullptr;
  if (!availability) {
    ctx.explorer.set_status(tr("files-select-collaborative-file"));
    return false;
  }
  ctx.state.sheet = availability_sheet(*entry, *availability);
  return true;
}

}  // namespace fe
