#pragma once
// The remote places: one per usable remote account of the account store, with the connection state
// the user reads in the sidebar and the details sheet. Built on the UI thread from the account store
// and the account status records; nothing here touches the network.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account_store.h"
#include "accounts/locations.h"
#include "remote/remote_entry.h"

namespace fe::remote {

// Connection state indices: 0 disabled, else 1 + the status store's state (1 with no record).
inline constexpr std::uint8_t kStateDisabled = 0;
inline constexpr std::uint8_t kStateCount = 7;

struct RemotePlace {
  std::string account_id;
  std::string label;  // the account's label, else "WebDAV" or "Nextcloud"
  std::string host;   // the server's host, with its port when the URL names one
  bool is_nextcloud = false;
  std::uint8_t state = 1;
  std::optional<std::vector<RemoteEntry>> listing;  // the last successful browse

  bool enabled() const { return state != kStateDisabled; }
  friend bool operator==(const RemotePlace&, const RemotePlace&) = default;
};

// "Disabled", "Not checked yet", "Connecting", "Ready to mount", "Offline", "Sign-in required",
// "Needs attention"; an index out of range reads as "Needs attention".
std::string_view connection_state_label(std::uint8_t state) noexcept;
// The state's sentence ("This account is disabled in Settings", …).
std::string_view connection_state_sentence(std::uint8_t state) noexcept;
// "WebDAV" or "Nextcloud".
std::string_view kind_name(bool is_nextcloud) noexcept;

// The host of a usable "server_url": it must begin with "https://"; the text up to the first "/"
// must be a host name of 1 to 253 characters (letters, digits and hyphens in dot-separated labels of
// at most 63), optionally followed by ":" and a port. None for anything else.
std::optional<std::string> usable_host(std::string_view server_url);

// The place of one account record, or none when the account is not usable (another kind, a
// Nextcloud account with "use_files" false, a server URL without a usable host). `status` is the
// status store's state for it, if any.
std::optional<RemotePlace> place_of(const accounts::Account& account, std::optional<std::uint8_t> status_value);

// Every usable account of the store at `locations`, in the store's order. A store that cannot be
// read has no places.
std::vector<RemotePlace> remote_places(const accounts::Locations& locations);

}  // namespace fe::remote
