/*
 * Resolves where the account files live from the environment, and checks account ids.
 * from_environment picks each base folder through xdg_folder, and under then appends the fixed
 * layout. A base that resolves to nothing leaves its paths empty.
 */
#include "accounts/locations.h"

#include <cstdlib>

namespace accounts {
namespace {

std::filesystem::path absolute_env(const char* name) {
  const char* value = std::getenv(name);
  // An unset, empty or relative value counts as absent, so XDG_CONFIG_HOME=config falls back to
  // $HOME/.config.
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::filesystem::path xdg_folder(const char* variable, const char* under_home) {
  if (auto folder = absolute_env(variable); !folder.empty()) return folder;
  if (auto home = absolute_env("HOME"); !home.empty()) return home / under_home;
  return {};
}

}  // namespace

Locations Locations::from_environment() {
  return under(xdg_folder("XDG_CONFIG_HOME", ".config"), xdg_folder("XDG_STATE_HOME", ".local/state"));
}

Locations Locations::under(const std::filesystem::path& config_home, const std::filesystem::path& state_home) {
  Locations locations;
  if (!config_home.empty()) {
    locations.store_file = config_home / "vemo-accounts" / "accounts.json";
    locations.vault_folder = config_home / "vemo-accounts" / "secrets";
  }
  if (!state_home.empty()) locations.status_folder = state_home / "vemo-accounts" / "status";
  return locations;
}

bool is_valid_account_id(std::string_view id) noexcept {
  // The leading-'.' rule excludes "." and "..", and '/' never passes the loop, so an id stays a
  // single file name. 128 characters pass; 129 do not.
  if (id.empty() || id.size() > 128 || id.front() == '.') return false;
  for (const char c : id) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace accounts
