/*
 * Keeps one state word per account in a file under the status folder. AccountSyncReporter::record
 * writes the word to a uniquely named hidden file and renames it over the account's record.
 * AccountSyncStatusStore::get opens that record, reads it within kMaxStatusBytes and maps the word
 * back to a SyncState. Both sides share only the folder layout and kWords.
 */
#include "accounts/status.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

#include "accounts/locations.h"
#include "private_file.h"

namespace accounts::status {
namespace {

// Each word's position must equal its SyncState value; state_word and parse_state_word both rely
// on it.
constexpr std::array<std::string_view, 6> kWords = {
    "not-checked", "connecting", "ready", "offline", "needs-authentication", "needs-attention",
};

// Creates `folder` and its missing parents; the last one private to the user.
int make_folders(const std::filesystem::path& folder) {
  std::error_code ec;
  // Parent folders get the default mode; only the final folder is made 0700. An existing final
  // folder is accepted as it is, whatever its mode.
  std::filesystem::create_directories(folder.parent_path(), ec);
  if (ec) return ec.value();
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

std::string temp_name(std::string_view account_id) {
  std::uint64_t nonce = 0;
  // Falls back to the process id when getrandom cannot fill all 8 bytes; for pid 1234 and account
  // "work" this gives ".work.tmp-00000000000004d2". The leading '.' means the name can never be a
  // valid account id, so get never reads a half-written file.
  if (::getrandom(&nonce, sizeof nonce, 0) != static_cast<ssize_t>(sizeof nonce)) nonce = ::getpid();
  return fmt::format(".{}.tmp-{:016x}", account_id, nonce);
}

}  // namespace

std::string_view state_word(SyncState state) noexcept {
  const auto index = static_cast<std::size_t>(state);
  return index < kWords.size() ? kWords[index] : std::string_view("not-checked");
}

std::optional<SyncState> parse_state_word(std::string_view word) noexcept {
  for (std::size_t i = 0; i < kWords.size(); ++i) {
    if (kWords[i] == word) return static_cast<SyncState>(i);
  }
  return std::nullopt;
}

std::string describe(const StatusError& error) {
  return fmt::format("account status {}: {}", error.path.string(), std::strerror(error.sys));
}

// --- store -----------------------------------------------------------------------------------------

AccountSyncStatusStore::AccountSyncStatusStore() : folder_(Locations::from_environment().status_folder) {}

AccountSyncStatusStore::AccountSyncStatusStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<SyncState> AccountSyncStatusStore::get(std::string_view account_id) const {
  // Every failure below, from a bad id to an unreadable file or an unknown word, collapses into
  // nullopt.
  if (folder_.empty() || !is_valid_account_id(account_id)) return std::nullopt;
  const std::filesystem::path path = folder_ / std::string(account_id);
  // O_NOFOLLOW refuses a link under the id's name. O_NONBLOCK keeps a FIFO there from stalling the
  // open, and the S_ISREG check then refuses it.
  detail::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string text;
  if (detail::read_bounded(fd.get(), kMaxStatusBytes, text) != 0) return std::nullopt;
  // Only one newline is dropped: "ready\n\n" leaves "ready\n", which matches no word.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return parse_state_word(text);
}

// --- reporter --------------------------------------------------------------------------------------

AccountSyncReporter::AccountSyncReporter(std::string account_id)
    : AccountSyncReporter(std::move(account_id), Locations::from_environment().status_folder) {}

AccountSyncReporter::AccountSyncReporter(std::string account_id, std::filesystem::path folder)
    : account_id_(std::move(account_id)), folder_(std::move(folder)) {}

std::expected<void, StatusError> AccountSyncReporter::needs_authentication() {
  return record(SyncState::NeedsAuthentication);
}
std::expected<void, StatusError> AccountSyncReporter::offline() {
  return record(SyncState::Offline);
}
std::expected<void, StatusError> AccountSyncReporter::failed() {
  return record(SyncState::NeedsAttention);
}
std::expected<void, StatusError> AccountSyncReporter::succeeded() {
  return record(SyncState::Ready);
}

std::expected<void, StatusError> AccountSyncReporter::record(SyncState state) {
  const std::filesystem::path target = folder_ / account_id_;
  if (folder_.empty() || !is_valid_account_id(account_id_)) return std::unexpected(StatusError{EINVAL, target});
  if (const int err = make_folders(folder_); err != 0) return std::unexpected(StatusError{err, folder_});

  detail::UniqueFd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return std::unexpected(StatusError{errno, folder_});
  const std::string temp = temp_name(account_id_);
  // Created relative to the open folder descriptor, so the write and the rename below act on the
  // same folder even if its path changes meanwhile.
  detail::UniqueFd fd(::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return std::unexpected(StatusError{errno, folder_ / temp});

  const std::string line = fmt::format("{}\n", state_word(state));
  int err = 0;
  const ssize_t written = ::write(fd.get(), line.data(), line.size());
  // A short write counts as EIO, since a partial word would not parse.
  if (written != static_cast<ssize_t>(line.size())) err = written < 0 ? errno : EIO;
  // The status record is ours alone: replacing it is the point, and rename makes the swap atomic.
  if (err == 0 && ::renameat(dir.get(), temp.c_str(), dir.get(), account_id_.c_str()) != 0) err = errno;
  // On any failure the temp file is removed, and the earlier record, if any, stays in place.
  if (err != 0) {
    ::unlinkat(dir.get(), temp.c_str(), 0);
    return std::unexpected(StatusError{err, target});
  }
  return {};
}

}  // namespace accounts::status
