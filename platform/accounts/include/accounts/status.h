#pragma once
// The account status store: the last connection state reported for each account, one small file per
// account in Locations::status_folder, named by the account id and holding one state word and a
// newline ("not-checked", "connecting", "ready", "offline", "needs-authentication",
// "needs-attention"; at most kMaxStatusBytes). Reporters replace the file atomically, so readers on
// other threads or processes see the old state or the new one, never a mix.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace accounts::status {

inline constexpr std::size_t kMaxStatusBytes = 64;

// The state values; the panels show 1 + the value (0 is "disabled" there).
enum class SyncState : std::uint8_t {
  NotChecked = 0,
  Connecting = 1,
  Ready = 2,
  Offline = 3,
  NeedsAuthentication = 4,
  NeedsAttention = 5,
};

// The word that stands for the state in a status file, and back.
std::string_view state_word(SyncState state) noexcept;
std::optional<SyncState> parse_state_word(std::string_view word) noexcept;

struct StatusError {
  int sys = 0;  // errno of the step that failed
  std::filesystem::path path;

  friend bool operator==(const StatusError&, const StatusError&) = default;
};

std::string describe(const StatusError& error);

class AccountSyncStatusStore {
 public:
  // Reads Locations::from_environment().status_folder.
  AccountSyncStatusStore();
  explicit AccountSyncStatusStore(std::filesystem::path folder);

  // The account's last reported state; nullopt when there is no readable, valid record.
  std::optional<SyncState> get(std::string_view account_id) const;

 private:
  std::filesystem::path folder_;
};

// Reports the outcome of one account's operations. A report that cannot be written changes nothing
// else: the error is returned for logging, and the operation's own result stands.
class AccountSyncReporter {
 public:
  explicit AccountSyncReporter(std::string account_id);
  AccountSyncReporter(std::string account_id, std::filesystem::path folder);

  std::expected<void, StatusError> needs_authentication();  // the server refused the credentials
  std::expected<void, StatusError> offline();               // a request could not be sent
  std::expected<void, StatusError> failed();                // an unexpected answer
  std::expected<void, StatusError> succeeded();             // an operation completed

  // Records `state` for the account (the four calls above use this).
  std::expected<void, StatusError> record(SyncState state);

 private:
  std::string account_id_;
  std::filesystem::path folder_;
};

}  // namespace accounts::status
