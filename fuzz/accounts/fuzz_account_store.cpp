// Feeds arbitrary bytes as the account store: reading must never crash, and an accepted store holds
// only valid, distinct account ids.

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "accounts/account_store.h"
#include "accounts/locations.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto store = accounts::AccountStore::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!store) return 0;
  std::set<std::string_view> ids;
  for (const accounts::Account& account : store->accounts()) {
    if (!accounts::is_valid_account_id(account.id) || !ids.insert(account.id).second) std::abort();
    if (store->get(account.id) != &account) std::abort();
  }
  return 0;
}
