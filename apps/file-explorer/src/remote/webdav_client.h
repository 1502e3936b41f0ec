#pragma once
// The WebDAV client of one account for one operation: built from the account record, its credential
// and the HTTP client, then used for one of browse, create folder, rename, delete and download. Every
// call blocks; run it off the UI thread. Each outcome is reported to the account status service:
// needs_authentication on 401/403, offline when a request cannot be sent, failed on another
// unexpected status, succeeded when the operation completed.

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/locations.h"
#include "accounts/status.h"
#include "remote/remote_entry.h"
#include "remote/remote_error.h"
#include "remote/remote_url.h"
#include "vemo_net/http.h"

namespace fe::remote {

inline constexpr std::string_view kUserAgent = "Vemo-Files/0.2";
inline constexpr std::uint64_t kDownloadBodyLimit = 64 * 1024 * 1024;

// Where the account services live and how long a request may take; tests point both elsewhere.
struct RemoteSettings {
  accounts::Locations locations = accounts::Locations::from_environment();
  std::chrono::milliseconds timeout = vemo_net::http::kDefaultTimeout;
};

class WebDavClient {
 public:
  // Loads the account (AccountMissing, KindUnsupported, FilesDisabled), builds its base URL
  // (ServerUrlInvalid, UserNameInvalid), fetches its credential when it has a user name
  // (NoCredentials, VaultRefused) and builds the HTTP client (ClientBuildFailed). The option
  // "ca_file" names a CA file to trust instead of the system's.
  static std::expected<WebDavClient, RemoteError> connect(std::string_view account_id,
                                                          const RemoteSettings& settings = {});

  // The children of the folder at `path` ("" is the account's root).
  std::expected<std::vector<RemoteEntry>, RemoteError> browse(std::string_view path);
  // MKCOL of the folder at `path`.
  std::expected<void, RemoteError> create_folder(std::string_view path);
  // MOVE of `path` to `new_name` in the same folder, never onto an existing item ("Overwrite: F").
  std::expected<void, RemoteError> rename(std::string_view path, std::string_view new_name);
  // DELETE of `path`.
  std::expected<void, RemoteError> delete_item(std::string_view path);
  // GET of `path` into `local_folder` under the path's last segment, never replacing a file;
  // answers the written file's path.
  std::expected<std::filesystem::path, RemoteError> download(std::string_view path,
                                                             const std::filesystem::path& local_folder);

  const RemoteBase& base() const { return base_; }

 private:
  enum class BodyUse : std::uint8_t { Ignored, Read };
  WebDavClient(RemoteBase base, vemo_net::http::Client http, accounts::status::AccountSyncReporter reporter);
  // Sends the request and applies the status rules; reports everything but success.
  std::expected<vemo_net::http::Response, RemoteError> exchange(const vemo_net::http::Request& request, BodyUse use);
  void report_success();

  RemoteBase base_;
  vemo_net::http::Client http_;
  accounts::status::AccountSyncReporter reporter_;
};

}  // namespace fe::remote
