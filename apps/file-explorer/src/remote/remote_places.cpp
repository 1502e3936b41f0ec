/*
 * Turns account records into sidebar places. place_of keeps only webdav and nextcloud accounts
 * whose server URL passes usable_host, and it maps the status store's state to a connection-state
 * index. remote_places runs place_of over every account of the loaded store. The label and
 * sentence tables are both indexed by that state, and an index out of range falls back to their
 * last entry.
 */
#include "remote/remote_places.h"

#include <array>
#include <charconv>

#include "accounts/status.h"

namespace fe::remote {
namespace {

// Indexed by connection state: entry 0 is kStateDisabled, and each later entry is 1 plus a
// status-store state; the order must match kSentences.
constexpr std::array<std::string_view, kStateCount> kLabels = {
    "Disabled", "Not checked yet", "Connecting", "Ready to mount", "Offline", "Sign-in required", "Needs attention",
};
constexpr std::array<std::string_view, kStateCount> kSentences = {
    "This account is disabled in Settings",
    "The account has not been checked yet",
    "This account is connecting",
    "The remote file account is ready",
    "This account is waiting for a network connection",
    "Sign in again in Settings before opening files",
    "This account needs attention in Settings",
};

// Only ASCII letters, digits and '-' pass, so an underscore, '@' or '?' makes the host invalid.
bool is_label_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Walks the dot-separated labels. An empty label, from a leading, trailing or doubled dot as in
// "a..b" or "a.", is refused, and so is a label that starts or ends with '-'.
bool valid_host_name(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = host.find('.', start);
    const std::string_view label = host.substr(start, dot == std::string_view::npos ? host.npos : dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
      if (!is_label_char(c)) return false;
    }
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// At most five digits, with a value from 1 to 65535. from_chars must consume the whole text, so
// "80a", "+80" and "0" are refused.
bool valid_port(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  return ec == std::errc() && end == port.data() + port.size() && value >= 1 && value <= 65535;
}

}  // namespace

std::string_view connection_state_label(std::uint8_t state) noexcept {
  // Index 9 reads kLabels[6], "Needs attention".
  return kLabels[state < kStateCount ? state : kStateCount - 1];
}

std::string_view connection_state_sentence(std::uint8_t state) noexcept {
  return kSentences[state < kStateCount ? state : kStateCount - 1];
}

std::string_view kind_name(bool is_nextcloud) noexcept {
  return is_nextcloud ? "Nextcloud" : "WebDAV";
}

std::optional<std::string> usable_host(std::string_view server_url) {
  constexpr std::string_view kScheme = "https://";
  if (!server_url.starts_with(kScheme)) return std::nullopt;
  const std::string_view rest = server_url.substr(kScheme.size());
  const std::string_view authority = rest.substr(0, rest.find('/'));
  // A port is allowed after the name; user information, queries and anything else are not.
  const std::size_t colon = authority.find(':');
  const std::string_view name = authority.substr(0, colon);
  if (!valid_host_name(name)) return std::nullopt;
  if (colon != std::string_view::npos && !valid_port(authority.substr(colon + 1))) return std::nullopt;
  return std::string(authority);
}

std::optional<RemotePlace> place_of(const accounts::Account& account, std::optional<std::uint8_t> status_value) {
  const bool nextcloud = account.kind == "nextcloud";
  if (!nextcloud && account.kind != "webdav") return std::nullopt;
  if (nextcloud && account.bool_option("use_files") == false) return std::nullopt;
  const std::string* url = account.text_option("server_url");
  if (!url) return std::nullopt;
  auto host = usable_host(*url);
  if (!host) return std::nullopt;

  RemotePlace place;
  place.account_id = account.id;
  place.label = account.label.empty() ? std::string(kind_name(nextcloud)) : account.label;
  place.host = std::move(*host);
  place.is_nextcloud = nextcloud;
  // A disabled account reads as Disabled, whatever its status record says.
  if (!account.enabled) {
    place.state = kStateDisabled;
  } else {
    // With no record the value is 0, giving state 1 ("Not checked yet"); a value of 2 gives state
    // 3 ("Ready to mount"); any value of 6 or more is capped at 6.
    const std::uint8_t value = status_value.value_or(0);
    place.state = static_cast<std::uint8_t>(value + 1 < kStateCount ? value + 1 : kStateCount - 1);
  }
  return place;
}

std::vector<RemotePlace> remote_places(const accounts::Locations& locations) {
  std::vector<RemotePlace> places;
  auto store = accounts::AccountStore::load(locations.store_file);
  // A store that cannot be loaded yields an empty list rather than an error.
  if (!store) return places;
  const accounts::status::AccountSyncStatusStore status(locations.status_folder);
  for (const accounts::Account& account : store->accounts()) {
    std::optional<std::uint8_t> value;
    if (auto state = status.get(account.id)) value = static_cast<std::uint8_t>(*state);
    if (auto place = place_of(account, value)) places.push_back(std::move(*place));
  }
  return places;
}

}  // namespace fe::remote
