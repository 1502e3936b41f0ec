#pragma once
// Where the account services keep their files. Every component takes its location explicitly so
// that tests can point it at a temporary folder; `from_environment` gives the user's own.
//
//   $XDG_CONFIG_HOME/vemo-accounts/accounts.json   the account store (account_store.h)
//   $XDG_CONFIG_HOME/vemo-accounts/secrets/         the secret vault (vault.h)
//   $XDG_STATE_HOME/vemo-accounts/status/           the account status records (status.h)
//
// XDG_CONFIG_HOME and XDG_STATE_HOME count only when they are absolute; otherwise $HOME/.config and
// $HOME/.local/state. Without either, the paths are empty and every read reports the folder missing.

#include <filesystem>
#include <string_view>

namespace accounts {

struct Locations {
  std::filesystem::path store_file;
  std::filesystem::path vault_folder;
  std::filesystem::path status_folder;

  static Locations from_environment();
  // The layout above, under the given configuration and state folders.
  static Locations under(const std::filesystem::path& config_home, const std::filesystem::path& state_home);
};

// An account id is 1 to 128 characters of ASCII letters, digits, '.', '_' and '-' that does not begin
// with '.'; it names the account's vault file and status record, so it can never be a path.
bool is_valid_account_id(std::string_view id) noexcept;

}  // namespace accounts
