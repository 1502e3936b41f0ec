#pragma once
// The account store: the remote accounts the user set up in the system's account settings, read from
// one JSON file (Locations::store_file, at most kMaxStoreBytes):
//
//   {
//     "version": 1,
//     "accounts": [
//       {
//         "id": "personal-cloud",            required, see is_valid_account_id
//         "kind": "nextcloud",               required text ("webdav", "nextcloud", or another service)
//         "label": "Personal cloud",         optional text, default ""
//         "enabled": true,                   optional boolean, default true
//         "user_name": "alice",              optional text
//         "options": {                       optional; each value is a text or a boolean
//           "server_url": "https://cloud.example.org",
//           "use_files": true,
//           "ca_file": "/path/to/ca.pem"     (trust this CA file instead of the system's)
//         }
//       }
//     ]
//   }
//
// Reading is strict: a key that is repeated or not listed here, a value of another type, a
// repeated or invalid id refuse the whole file. A missing file is an empty store. No credential is
// ever kept here: credentials live in the secret vault (vault.h).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace accounts {

inline constexpr std::size_t kMaxStoreBytes = 256 * 1024;
inline constexpr std::size_t kMaxAccounts = 256;
inline constexpr std::size_t kMaxOptions = 64;

using OptionValue = std::variant<std::string, bool>;

struct Account {
  std::string id;
  std::string kind;
  std::string label;
  bool enabled = true;
  std::optional<std::string> user_name;
  std::map<std::string, OptionValue, std::less<>> options;

  // The option's text; nullptr when it is absent or a boolean.
  const std::string* text_option(std::string_view name) const;
  // The option's boolean; nullopt when it is absent or a text.
  std::optional<bool> bool_option(std::string_view name) const;

  friend bool operator==(const Account&, const Account&) = default;
};

enum class StoreErrc : std::uint8_t {
  Unreadable,    // the file could not be opened or read: `sys`
  TooLarge,      // longer than kMaxStoreBytes
  NotJson,       // not well-formed JSON (or not UTF-8)
  DuplicateKey,  // an object repeats `field`
  UnknownKey,    // `field` is not part of the format
  WrongType,     // `field` has another type
  MissingField,  // `field` is required
  UnsupportedVersion,
  InvalidId,        // `field` is not a valid account id
  DuplicateId,      // `field` is used by an earlier account
  TooManyAccounts,  // more than kMaxAccounts
  TooManyOptions,   // `field` has more than kMaxOptions options
};

struct StoreError {
  StoreErrc code = StoreErrc::Unreadable;
  int sys = 0;
  std::filesystem::path path;
  std::string field;  // where in the document, e.g. "accounts[1].options.use_files"

  friend bool operator==(const StoreError&, const StoreError&) = default;
};

// One line for logs and settings: what is wrong and where.
std::string describe(const StoreError& error);

class AccountStore {
 public:
  // Reads Locations::from_environment().store_file.
  static std::expected<AccountStore, StoreError> load();
  // Reads `file`; a missing file is an empty store.
  static std::expected<AccountStore, StoreError> load(const std::filesystem::path& file);
  // Reads a document already in memory (bounded by kMaxStoreBytes like a file).
  static std::expected<AccountStore, StoreError> parse(std::string_view document);

  // The account with this id, or nullptr.
  const Account* get(std::string_view id) const;
  // Every account in the file's order.
  const std::vector<Account>& accounts() const { return accounts_; }

 private:
  std::vector<Account> accounts_;
};

}  // namespace accounts
