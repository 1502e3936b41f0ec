/*
 * Lists the shown folder for display and runs that listing on a background worker held in a single
 * result slot. The worker records how long it took and whether its listing equals the list shown
 * when it started. The UI thread starts the worker and takes its result. It looks for the result
 * at a time estimated from the last listing's time per entry.
 */
#include "files_app/background_relist.h"

#include <algorithm>
#include <utility>

#include "archive/archive_browser.h"
#include "model/sort_entries.h"

namespace fe {

Listing list_shown_folder(const ShownListing& shown) {
  // A folder inside an archive is read from the archive's listing, kept while the file is the same.
  if (auto location = archive_location(shown.folder)) {
    auto listed = list_archive_folder(*location);
    if (!listed) return std::unexpected(ListingFailure(std::move(listed.error())));
    std::vector<FileEntry> entries = std::move(*listed);
    if (shown.options.hidden == HiddenItems::Hide) remove_hidden_entries(entries);
    sort_entries(entries, shown.options.key, shown.options.order);
    return entries;
  }
  auto listed = list_folder_for_display(shown.folder, shown.read_collaborative, shown.options);
  if (!listed) return std::unexpected(ListingFailure(listed.error()));
  return std::move(*listed);
}

std::string describe(const ListingFailure& failure) {
  // A system error gives its own message; otherwise the variant holds a FileError, which the
  // archive error overload describes.
  if (const auto* system = std::get_if<std::error_code>(&failure)) return system->message();
  return describe(std::get<FileError>(failure));
}

bool BackgroundRelist::start(ShownListing shown, EntryList current, std::uint64_t generation, Clock::time_point now) {
  const std::size_t count = current ? current->size() : 0;
  // Everything the worker needs is moved into the lambda, so the worker shares no explorer state
  // with the UI thread.
  const bool started = slot_.start([shown = std::move(shown), current = std::move(current), generation]() mutable {
    const auto began = Clock::now();
    RelistResult result;
    result.listed = list_shown_folder(shown);
    // A failed listing, or a missing current list, never counts as unchanged.
    result.unchanged = result.listed && current && entries_equal(*result.listed, *current);
    result.shown = std::move(shown);
    result.compared_with = std::move(current);
    result.generation = generation;
    result.took = Clock::now() - began;
    return result;
  });
  if (!started) return false;
  // A listing takes about as long per entry as the last one did.
  Clock::duration expected{};
  if (last_count_ > 0 || last_took_ > Clock::duration{}) {
    expected = last_took_ * static_cast<Clock::rep>(count + 1) / static_cast<Clock::rep>(last_count_ + 1);
  }
  poll_at_ = now + std::max<Clock::duration>(expected, kPollStep);
  return true;
}

std::optional<RelistResult> BackgroundRelist::take(Clock::time_point now, Clock::duration grace) {
  if (!slot_.busy()) return std::nullopt;
  // A positive grace blocks for up to that long; otherwise the slot is only checked.
  auto result = grace > Clock::duration{} ? slot_.take_waiting(grace) : slot_.take();
  if (!result) {
    // While the worker still runs, the next look is moved one step on, but only once the planned
    // time has passed.
    if (now >= poll_at_) poll_at_ = now + kPollStep;
    return std::nullopt;
  }
  last_took_ = result->took;
  // A failed listing is remembered as zero entries, together with the time it took.
  last_count_ = result->listed ? result->listed->size() : 0;
  return result;
}

std::optional<BackgroundRelist::Clock::time_point> BackgroundRelist::poll_at() const {
  if (!slot_.busy()) return std::nullopt;
  return poll_at_;
}

}  // namespace fe
