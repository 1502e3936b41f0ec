#pragma once
// Listing the shown folder for display, and the periodic re-listing of it on a background worker.
// The worker lists, filters, sorts and compares with the list that was shown when it started; the
// UI thread only decides whether the result still belongs to what is shown and applies it.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "fileops/file_error.h"
#include "files_app/explorer_state.h"
#include "model/file_entry.h"
#include "model/list_folder.h"
#include "vemo_sys/result_slot.h"

namespace fe {

// A folder and how it is shown: everything a listing needs, owned, so a worker can take it along.
struct ShownListing {
  std::filesystem::path folder;
  DisplayOptions options;
  bool read_collaborative = false;  // the folder lies in a workspace
};

// Why a folder could not be listed: a system error (local folders) or an archive's error.
using ListingFailure = std::variant<std::error_code, FileError>;
using Listing = std::expected<std::vector<FileEntry>, ListingFailure>;

// The entries of `shown.folder`, filtered and sorted for display; a folder inside an archive is read
// from the archive's listing. Touches no explorer state: safe on any thread.
Listing list_shown_folder(const ShownListing& shown);

// The user's text for a failure (the system's or the archive's sentence). UI thread only.
std::string describe(const ListingFailure& failure);

// One finished re-listing, with what it was started for.
struct RelistResult {
  ShownListing shown;
  EntryList compared_with;  // the list shown when the work began, kept alive so it cannot be mistaken
  std::uint64_t generation = 0;
  Listing listed;
  bool unchanged = false;  // the listing equals `*compared_with`
  std::chrono::steady_clock::duration took{};
};

// At most one re-listing at a time; its result is taken on the UI thread.
class BackgroundRelist {
 public:
  using Clock = std::chrono::steady_clock;

  // How often a running worker is looked at once its expected time has passed.
  static constexpr auto kPollStep = std::chrono::milliseconds(8);

  // Starts listing `shown` on a worker that compares its result with `current`. Answers false,
  // starting nothing, while an earlier result has not been taken.
  bool start(ShownListing shown, EntryList current, std::uint64_t generation, Clock::time_point now);
  bool running() const { return slot_.busy(); }
  // The result once the worker is done, waiting at most `grace` for it; none while it runs. A result
  // that is not taken before the next look is remembered as not taken (`poll_at` moves on).
  std::optional<RelistResult> take(Clock::time_point now, Clock::duration grace = {});
  // When to look for the running worker's result next: when a listing of this size is expected to
  // be done, then every poll step. None while nothing runs.
  std::optional<Clock::time_point> poll_at() const;

 private:
  vemo_sys::ResultSlot<RelistResult> slot_;
  Clock::time_point poll_at_{};
  // The last finished listing: how long it took for how many entries, to expect the next one.
  Clock::duration last_took_{};
  std::size_t last_count_ = 0;
};

}  // namespace fe
