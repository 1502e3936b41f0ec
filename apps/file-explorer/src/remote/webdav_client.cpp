/*
 * Carries out WebDAV operations for one stored account over a blocking HTTP client. connect loads
 * the account record, checks its kind and options, and builds the base URL. For an account with a
 * user name it fetches the password from the vault for basic authentication, then pairs the client
 * with a status reporter. Each operation turns a remote path into segments and a URL, then sends
 * one request through exchange, which maps transport failures and HTTP statuses to RemoteError and
 * reports failures. Success is reported only after the whole operation, including parsing or the
 * local commit, has finished.
 */
#include "remote/webdav_client.h"

#include "accounts/account_store.h"
#include "accounts/vault.h"
#include "remote/local_download.h"
#include "remote/propfind.h"

namespace fe::remote {
namespace {

namespace http = vemo_net::http;

// Errors built here carry no system error code; exchange fills that field only for a local write
// failure.
RemoteError fault(RemoteFault f, int status = 0) {
  return RemoteError{f, status, 0};
}

}  // namespace

WebDavClient::WebDavClient(RemoteBase base, http::Client http, accounts::status::AccountSyncReporter reporter)
    : base_(std::move(base)), http_(std::move(http)), reporter_(std::move(reporter)) {}

std::expected<WebDavClient, RemoteError> WebDavClient::connect(std::string_view account_id,
                                                               const RemoteSettings& settings) {
  const auto store = accounts::AccountStore::load(settings.locations.store_file);
  if (!store) return std::unexpected(fault(RemoteFault::AccountMissing));
  const accounts::Account* account = store->get(account_id);
  if (account == nullptr) return std::unexpected(fault(RemoteFault::AccountMissing));
  // Only the kinds "webdav" and "nextcloud" pass. Any other kind is refused before the server URL
  // is read.
  const bool nextcloud = account->kind == "nextcloud";
  if (!nextcloud && account->kind != "webdav") return std::unexpected(fault(RemoteFault::KindUnsupported));
  // A nextcloud account is refused only when its use_files option compares equal to false.
  if (nextcloud && account->bool_option("use_files") == false) {
    return std::unexpected(fault(RemoteFault::FilesDisabled));
  }

  const std::string* server_url = account->text_option("server_url");
  if (server_url == nullptr) return std::unexpected(fault(RemoteFault::ServerUrlInvalid));
  const std::string* user = account->user_name ? &*account->user_name : nullptr;
  const std::string no_user;
  // A nextcloud base gets the user name, or an empty one when the account has none; no_user
  // outlives this call. A plain webdav base gets no user at all.
  auto base = RemoteBase::make(*server_url, nextcloud ? (user != nullptr ? user : &no_user) : nullptr);
  if (!base) return std::unexpected(base.error());

  http::ClientBuilder builder = http::blocking_client();
  builder.timeout(settings.timeout).user_agent(std::string(kUserAgent));
  // An empty ca_file option counts as unset.
  if (const std::string* ca_file = account->text_option("ca_file"); ca_file != nullptr && !ca_file->empty()) {
    builder.ca_file(*ca_file);
  }
  // An account with a user name signs in; one without is anonymous.
  if (user != nullptr) {
    // A vault that cannot be opened or read gives VaultRefused. A readable vault without an entry
    // for the id gives NoCredentials. An anonymous account never opens the vault.
    auto vault = accounts::vault::SecretVault::open(settings.locations.vault_folder);
    if (!vault) return std::unexpected(fault(RemoteFault::VaultRefused));
    auto secret = vault->get(account->id);
    if (!secret) return std::unexpected(fault(RemoteFault::VaultRefused));
    if (!secret->has_value()) return std::unexpected(fault(RemoteFault::NoCredentials));
    // The credentials are tied to the base URL's origin.
    builder.basic_auth(base->origin(), *user, (*secret)->reveal());
  }
  auto client = builder.build();
  if (!client) return std::unexpected(fault(RemoteFault::ClientBuildFailed));
  // The reporter writes under the account's id into the status folder.
  return WebDavClient(std::move(*base), std::move(*client),
                      accounts::status::AccountSyncReporter(account->id, settings.locations.status_folder));
}

std::expected<http::Response, RemoteError> WebDavClient::exchange(const http::Request& request, BodyUse use) {
  // Status reports are advisory: a report that cannot be written never changes the outcome.
  auto response = http_.send(request);
  if (!response) {
    // Of the transport failures, only a send failure is reported, as offline. A body over its
    // limit, a local write failure and URL or build failures return without any status report.
    switch (response.error().kind) {
      case http::ErrorKind::Send:
        (void)reporter_.offline();
        return std::unexpected(fault(RemoteFault::SendFailed));
      case http::ErrorKind::BodyTooLarge:
        return std::unexpected(fault(RemoteFault::BodyTooLarge));
      case http::ErrorKind::Write:
        // A failed write into the body sink keeps the system error code in the third field.
        return std::unexpected(RemoteError{RemoteFault::LocalWriteFailed, 0, response.error().sys});
      case http::ErrorKind::InvalidUrl:
      case http::ErrorKind::Build:
        return std::unexpected(fault(RemoteFault::ClientBuildFailed));
    }
  }
  const int status = response->status;
  if (status >= 200 && status <= 299) return std::move(*response);
  // Redirects are not followed here and are not reported.
  if (status >= 300 && status <= 399) return std::unexpected(fault(RemoteFault::Redirected, status));
  if (status == 401 || status == 403) {
    (void)reporter_.needs_authentication();
    return std::unexpected(fault(RemoteFault::AuthenticationRejected, status));
  }
  // A 412 on a request whose body is ignored is a distinct fault and goes unreported; MOVE with
  // Overwrite F onto an existing name answers this status under WebDAV. A 412 on PROPFIND or GET
  // falls through to UnexpectedStatus. For example, a DELETE answered 404 reports failed and
  // returns UnexpectedStatus carrying 404.
  if (status == 412 && use == BodyUse::Ignored) return std::unexpected(fault(RemoteFault::PreconditionFailed, status));
  (void)reporter_.failed();
  return std::unexpected(fault(RemoteFault::UnexpectedStatus, status));
}

void WebDavClient::report_success() {
  (void)reporter_.succeeded();
}

std::expected<std::vector<RemoteEntry>, RemoteError> WebDavClient::browse(std::string_view path) {
  // Any status outside 2xx returns exchange's error before parsing. Success is reported only once
  // the body parses, so a malformed answer returns the parse error with no report at all.
  auto url = base_.url_for(path, UrlKind::Folder);
  if (!url) return std::unexpected(url.error());
  http::Request request;
  request.method = "PROPFIND";
  request.url = std::move(*url);
  // Under WebDAV, Depth 1 asks for the folder itself and its direct children only.
  request.headers = {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}};
  request.body = kPropfindBody;
  // The answer is kept in memory, capped at kBrowseBodyLimit.
  request.sink = http::BodySink::memory(kBrowseBodyLimit);
  auto response = exchange(request, BodyUse::Read);
  if (!response) return std::unexpected(response.error());
  auto entries = parse_propfind(response->body, base_, request.url);
  if (!entries) return std::unexpected(entries.error());
  report_success();
  return entries;
}

std::expected<void, RemoteError> WebDavClient::create_folder(std::string_view path) {
  auto segments = split_remote_path(path);
  if (!segments) return std::unexpected(segments.error());
  // The account's root exists; naming no folder is a payload fault, not a request.
  if (segments->empty()) return std::unexpected(fault(RemoteFault::SegmentRefused));
  http::Request request;
  request.method = "MKCOL";
  // The segments were already checked by split_remote_path, so this url_for call answers a URL
  // directly rather than an expected.
  request.url = base_.url_for(*segments, UrlKind::Folder, true);
  request.headers = {{"Content-Type", "application/xml; charset=utf-8"}};
  auto response = exchange(request, BodyUse::Ignored);
  if (!response) return std::unexpected(response.error());
  report_success();
  return {};
}

std::expected<void, RemoteError> WebDavClient::rename(std::string_view path, std::string_view new_name) {
  // The new name is one plain segment: it cannot move the item to another folder.
  if (!is_allowed_segment(new_name)) return std::unexpected(fault(RemoteFault::NewNameInvalid));
  auto segments = split_remote_path(path);
  if (!segments) return std::unexpected(segments.error());
  if (segments->empty()) return std::unexpected(fault(RemoteFault::SegmentRefused));
  // A trailing slash marks a folder, and the source and destination URLs are built with the same
  // flag. For example, "docs/a.txt" renamed to "b.txt" keeps {"docs"} and swaps the last segment,
  // giving docs/b.txt.
  const bool folder = path.back() == '/';
  // destination holds views into path and new_name, and both stay alive for the whole call.
  std::vector<std::string_view> destination = *segments;
  destination.back() = new_name;
  http::Request request;
  request.method = "MOVE";
  request.url = base_.url_for(*segments, UrlKind::Item, folder);
  request.headers = {{"Destination", base_.url_for(destination, UrlKind::Item, folder)}, {"Overwrite", "F"}};
  auto response = exchange(request, BodyUse::Ignored);
  if (!response) return std::unexpected(response.error());
  report_success();
  return {};
}

std::expected<void, RemoteError> WebDavClient::delete_item(std::string_view path) {
  auto segments = split_remote_path(path);
  if (!segments) return std::unexpected(segments.error());
  // Never the account's root.
  if (segments->empty()) return std::unexpected(fault(RemoteFault::SegmentRefused));
  http::Request request;
  request.method = "DELETE";
  // As in rename, a trailing slash marks the item as a folder.
  request.url = base_.url_for(*segments, UrlKind::Item, path.back() == '/');
  auto response = exchange(request, BodyUse::Ignored);
  if (!response) return std::unexpected(response.error());
  report_success();
  return {};
}

std::expected<std::filesystem::path, RemoteError> WebDavClient::download(std::string_view path,
                                                                         const std::filesystem::path& local_folder) {
  auto segments = split_remote_path(path);
  if (!segments) return std::unexpected(segments.error());
  // For example, "docs/report.pdf" gives "report.pdf", "notes" gives "notes", and "docs/" gives an
  // empty name and so NoLocalName.
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty()) return std::unexpected(fault(RemoteFault::NoLocalName));

  // The local checks come first: a download that cannot be kept is not fetched.
  auto local = LocalDownload::begin(local_folder, name);
  if (!local) return std::unexpected(local.error());
  http::Request request;
  request.method = "GET";
  request.url = base_.url_for(*segments, UrlKind::Item, false);
  // The body streams straight into the local download's descriptor, capped at kDownloadBodyLimit
  // (64 MiB).
  request.sink = http::BodySink::file(local->fd(), kDownloadBodyLimit);
  auto response = exchange(request, BodyUse::Read);
  if (!response) return std::unexpected(response.error());
  // The local file is committed only after a 2xx answer, and the path commit answers is what
  // download returns.
  auto written = local->commit();
  if (!written) return std::unexpected(written.error());
  report_success();
  return written;
}

}  // namespace fe::remote
