/*
 * Builds a throwaway account environment for the remote tests. It is a temporary folder holding a
 * config part and a state part, with an account store file, a vault folder of per-account password
 * files, and a status folder that is read back through the status store. Each add appends one JSON
 * account record, rewrites the whole store and then, if asked, writes the password file.
 * settings() hands the same locations to WebDavClient::connect, so a test goes through the same
 * store, vault and status loading as the client.
 */
#pragma once
// Accounts for the remote tests: a temporary configuration and state folder holding a real account
// store, secret vault and status records.

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "accounts/locations.h"
#include "accounts/status.h"
#include "process_support/temp_folder.h"
#include "remote/webdav_client.h"

namespace fe::remote::testing {

struct AccountSpec {
  std::string id;
  std::string kind = "webdav";
  std::string server_url;
  std::optional<std::string> user_name;
  std::optional<std::string> password;  // put into the vault when given
  std::optional<std::string> ca_file;
  std::optional<bool> use_files;
  bool enabled = true;
};

class TestAccounts {
 public:
  // The store file's parent folder is created before the first write. The vault folder gets mode
  // 0700. An empty version-1 store exists from construction, so connect finds a loadable store
  // even before any add.
  TestAccounts() : dir_("remote-accounts-") {
    locations_ = accounts::Locations::under(dir_.path() / "config", dir_.path() / "state");
    std::filesystem::create_directories(locations_.store_file.parent_path());
    ::mkdir(locations_.vault_folder.c_str(), 0700);
    write_store();
  }

  const accounts::Locations& locations() const { return locations_; }
  const std::filesystem::path& root() const { return dir_.path(); }

  void add(const AccountSpec& wanted) {
    nlohmann::json account = {
        {"id", wanted.id}, {"kind", wanted.kind}, {"label", wanted.id}, {"enabled", wanted.enabled}};
    if (wanted.user_name) account["user_name"] = *wanted.user_name;
    nlohmann::json options = nlohmann::json::object();
    if (!wanted.server_url.empty()) options["server_url"] = wanted.server_url;
    if (wanted.ca_file) options["ca_file"] = *wanted.ca_file;
    if (wanted.use_files) options["use_files"] = *wanted.use_files;
    account["options"] = options;
    accounts_.push_back(account);
    write_store();
    // Runs after the store write and only when a password was given, so an account with a user
    // name but no password has no vault entry.
    if (wanted.password) set_password(wanted.id, *wanted.password);
  }

  // The secret is a file named by the account id in the vault folder, holding the password and a
  // newline. `mode` lets a test give it other permissions.
  void set_password(const std::string& id, const std::string& password, mode_t mode = 0600) {
    const auto path = locations_.vault_folder / id;
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << password << "\n";
    ::chmod(path.c_str(), mode);
  }

  // Replaces the store with arbitrary text, such as malformed JSON. A later add rewrites it from
  // accounts_ again.
  void write_raw_store(const std::string& text) { std::ofstream(locations_.store_file, std::ios::binary) << text; }

  RemoteSettings settings(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    return RemoteSettings{locations_, timeout};
  }

  // Opens a fresh status store on every call, so it sees whatever the client's reporter wrote to
  // the status folder.
  std::optional<accounts::status::SyncState> status(const std::string& id) const {
    return accounts::status::AccountSyncStatusStore(locations_.status_folder).get(id);
  }

 private:
  void write_store() {
    // Truncates and rewrites the whole store on every call, as a version-1 document indented by
    // two spaces.
    const nlohmann::json document = {{"version", 1}, {"accounts", accounts_}};
    std::ofstream(locations_.store_file, std::ios::binary | std::ios::trunc) << document.dump(2);
  }

  process_support::TempFolder dir_;
  accounts::Locations locations_;
  nlohmann::json accounts_ = nlohmann::json::array();
};

// Names of the entries, for compact comparisons.
inline std::vector<std::string> names_of(const std::vector<RemoteEntry>& entries) {
  std::vector<std::string> names;
  for (const RemoteEntry& e : entries) names.push_back(e.name);
  return names;
}

}  // namespace fe::remote::testing
