#pragma once
// The remote operation runner: one blocking function from a request to one result value, with no
// UI dependency, so that the explorer can run it on a background thread that leaves the result in
// its slot. The request and settings are taken by value; nothing is shared with the caller.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "remote/remote_entry.h"
#include "remote/remote_error.h"
#include "remote/webdav_client.h"

namespace fe::remote {

enum class RemoteOperation : std::uint8_t { Browse, CreateFolder, Download, Rename, Delete };

// "browse", "create-folder", "download", "rename", "delete"; nullopt for any other text.
std::optional<RemoteOperation> parse_remote_operation(std::string_view text) noexcept;

struct RemoteRequest {
  std::string account_id;
  std::string operation;               // the operation text as the payload gave it
  std::vector<std::string> arguments;  // the payload's elements after the account id, in order
  std::filesystem::path local_folder;  // where a download goes (the folder shown at the request)
};

struct RemoteListing {
  std::vector<RemoteEntry> entries;
  friend bool operator==(const RemoteListing&, const RemoteListing&) = default;
};
struct RemoteFolderCreated {
  friend bool operator==(const RemoteFolderCreated&, const RemoteFolderCreated&) = default;
};
struct RemoteRenamed {
  friend bool operator==(const RemoteRenamed&, const RemoteRenamed&) = default;
};
struct RemoteDeleted {
  friend bool operator==(const RemoteDeleted&, const RemoteDeleted&) = default;
};
struct RemoteDownloaded {
  std::filesystem::path path;  // the local file written
  friend bool operator==(const RemoteDownloaded&, const RemoteDownloaded&) = default;
};

using RemoteSuccess = std::variant<RemoteListing, RemoteFolderCreated, RemoteRenamed, RemoteDeleted, RemoteDownloaded>;
using RemoteResult = std::expected<RemoteSuccess, RemoteError>;

// Connects to the account, then runs the operation:
//   "browse"                          the account's root folder
//   "create-folder" [path]            creates the folder
//   "download"      [remote path]     into request.local_folder
//   "rename"        [remote path, new name]
//   "delete"        [remote path]
// A missing argument is PayloadTooShort, any other operation UnknownOperation; the account is checked
// first, so a broken account fails the same way whatever was asked.
RemoteResult run_remote_operation(RemoteRequest request, RemoteSettings settings = {});

// The untranslated status sentence of a success: "Loaded N remote item(s)", "Created remote folder",
// "Downloaded to PATH", "Renamed remote file", "Deleted remote file".
std::string remote_success_text(const RemoteSuccess& success);

}  // namespace fe::remote
