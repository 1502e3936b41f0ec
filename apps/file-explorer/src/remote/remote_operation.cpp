/*
 * Runs one remote request from start to finish. The operation text is parsed into a
 * RemoteOperation, the account is connected through WebDavClient, and the result or error of the
 * matching client call is wrapped into a RemoteResult. A client error is passed on as the same
 * RemoteError value, so callers and tests see the exact fault. remote_success_text then turns a
 * success into its status sentence.
 */
#include "remote/remote_operation.h"

namespace fe::remote {

// Matches are exact and case-sensitive, so "Browse" or "browse " gives nullopt.
std::optional<RemoteOperation> parse_remote_operation(std::string_view text) noexcept {
  if (text == "browse") return RemoteOperation::Browse;
  if (text == "create-folder") return RemoteOperation::CreateFolder;
  if (text == "download") return RemoteOperation::Download;
  if (text == "rename") return RemoteOperation::Rename;
  if (text == "delete") return RemoteOperation::Delete;
  return std::nullopt;
}

// Connecting happens before parsing, so an unusable account reports its own fault even when the
// operation text is unknown.
RemoteResult run_remote_operation(RemoteRequest request, RemoteSettings settings) {
  auto client = WebDavClient::connect(request.account_id, settings);
  if (!client) return std::unexpected(client.error());
  const auto operation = parse_remote_operation(request.operation);
  if (!operation) return std::unexpected(RemoteError{RemoteFault::UnknownOperation});

  // needs(n) only checks a minimum, so extra arguments are ignored; for example, "rename" with
  // three arguments uses the first two.
  const std::vector<std::string>& args = request.arguments;
  auto needs = [&](std::size_t count) { return args.size() >= count; };
  const RemoteError too_short{RemoteFault::PayloadTooShort};

  switch (*operation) {
    case RemoteOperation::Browse: {
      // An empty path lists the account's root folder.
      auto entries = client->browse("");
      if (!entries) return std::unexpected(entries.error());
      return RemoteListing{std::move(*entries)};
    }
    case RemoteOperation::CreateFolder: {
      if (!needs(1)) return std::unexpected(too_short);
      auto created = client->create_folder(args[0]);
      if (!created) return std::unexpected(created.error());
      return RemoteFolderCreated{};
    }
    case RemoteOperation::Download: {
      if (!needs(1)) return std::unexpected(too_short);
      auto path = client->download(args[0], request.local_folder);
      if (!path) return std::unexpected(path.error());
      return RemoteDownloaded{std::move(*path)};
    }
    case RemoteOperation::Rename: {
      if (!needs(2)) return std::unexpected(too_short);
      auto renamed = client->rename(args[0], args[1]);
      if (!renamed) return std::unexpected(renamed.error());
      return RemoteRenamed{};
    }
    case RemoteOperation::Delete: {
      if (!needs(1)) return std::unexpected(too_short);
      auto deleted = client->delete_item(args[0]);
      if (!deleted) return std::unexpected(deleted.error());
      return RemoteDeleted{};
    }
  }
  // Reached only when the enum holds a value outside its five enumerators; it keeps every path
  // returning a result.
  return std::unexpected(RemoteError{RemoteFault::UnknownOperation});
}

std::string remote_success_text(const RemoteSuccess& success) {
  struct Text {
    // Three entries give "Loaded 3 remote item(s)"; the wording is the same for any count,
    // including one.
    std::string operator()(const RemoteListing& listing) const {
      return "Loaded " + std::to_string(listing.entries.size()) + " remote item(s)";
    }
    std::string operator()(const RemoteFolderCreated&) const { return "Created remote folder"; }
    std::string operator()(const RemoteDownloaded& downloaded) const {
      return "Downloaded to " + downloaded.path.string();
    }
    std::string operator()(const RemoteRenamed&) const { return "Renamed remote file"; }
    std::string operator()(const RemoteDeleted&) const { return "Deleted remote file"; }
  };
  return std::visit(Text{}, success);
}

}  // namespace fe::remote
