/*
 * Turns the account store's JSON text into a list of checked Account values. AccountStore::load
 * reads the file within kMaxStoreBytes and hands the text to parse. parse_json builds the tree
 * while watching for repeated keys, parse checks the top level, and read_account checks each
 * entry; only_keys refuses anything outside the format. The first problem found ends the read with
 * one StoreError whose field names the place, and load then adds the file's path.
 */
#include "accounts/account_store.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "accounts/locations.h"
#include "private_file.h"

namespace accounts {
namespace {

using nlohmann::json;

constexpr int kFormatVersion = 1;

// Parses without exceptions and refuses repeated keys (nlohmann would keep the last one silently).
std::expected<json, StoreError> parse_json(std::string_view text) {
  // One set of seen keys per open object: object_start pushes a set and object_end pops it. So
  // {"a":1,"b":{"a":2}} is accepted, because the inner "a" lands in its own set.
  std::vector<std::set<std::string>> keys_by_depth;
  std::optional<std::string> duplicate;
  // Always returns true, so nothing is dropped from the tree; the callback only records what it
  // sees and ignores the depth it is given.
  auto callback = [&](int /*depth*/, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        keys_by_depth.emplace_back();
        break;
      case json::parse_event_t::object_end:
        if (!keys_by_depth.empty()) keys_by_depth.pop_back();
        break;
      case json::parse_event_t::key:
        // insert(...).second is false when this object has already seen the key; only the first
        // repeat is kept for the error.
        if (!keys_by_depth.empty() && !keys_by_depth.back().insert(parsed.get<std::string>()).second && !duplicate) {
          duplicate = parsed.get<std::string>();
        }
        break;
      default:
        break;
    }
    return true;
  };
  // With exceptions off, a syntax error gives a discarded value instead of throwing. Since the
  // callback keeps everything, a discarded value here can only mean the text failed to parse.
  json value = json::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::unexpected(StoreError{StoreErrc::NotJson, 0, {}, {}});
  // Checked after the syntax test, so a text that both repeats a key and is malformed reports
  // NotJson.
  if (duplicate) return std::unexpected(StoreError{StoreErrc::DuplicateKey, 0, {}, *duplicate});
  return value;
}

StoreError field_error(StoreErrc code, std::string field) {
  return StoreError{code, 0, {}, std::move(field)};
}

// Refuses every key of `object` that is not in `allowed`.
std::expected<void, StoreError> only_keys(const json& object, std::initializer_list<std::string_view> allowed,
                                          const std::string& where) {
  // Reports the first unknown key in the object's iteration order. `where` is the prefix: "" at
  // the top level and "accounts[2]." for an entry, giving "accounts[2].colour".
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (const std::string_view name : allowed) known = known || key == name;
    if (!known) return std::unexpected(field_error(StoreErrc::UnknownKey, where + key));
  }
  return {};
}

// Checks run in a fixed order (keys, id, kind, label, user_name, enabled, options), and the first
// one that fails decides the error. For example, an entry lacking both id and kind reports
// "accounts[0].id" as missing.
std::expected<Account, StoreError> read_account(const json& value, const std::string& where) {
  if (!value.is_object()) return std::unexpected(field_error(StoreErrc::WrongType, where));
  const std::string prefix = where + ".";
  if (auto known = only_keys(value, {"id", "kind", "label", "enabled", "user_name", "options"}, prefix); !known) {
    return std::unexpected(known.error());
  }

  Account account;
  auto text = [&](std::string_view key, std::string& out, bool required) -> std::expected<void, StoreError> {
    const auto it = value.find(key);
    if (it == value.end()) {
      if (required) return std::unexpected(field_error(StoreErrc::MissingField, prefix + std::string(key)));
      return {};
    }
    if (!it->is_string()) return std::unexpected(field_error(StoreErrc::WrongType, prefix + std::string(key)));
    out = it->get<std::string>();
    return {};
  };
  if (auto r = text("id", account.id, true); !r) return std::unexpected(r.error());
  // The id is validated before it is stored, since an id names the account's vault and status
  // files.
  if (!is_valid_account_id(account.id)) return std::unexpected(field_error(StoreErrc::InvalidId, prefix + "id"));
  if (auto r = text("kind", account.kind, true); !r) return std::unexpected(r.error());
  if (auto r = text("label", account.label, false); !r) return std::unexpected(r.error());
  // Tested with contains so that an absent user_name stays nullopt, while "user_name": "" becomes
  // an empty string.
  if (value.contains("user_name")) {
    std::string user;
    if (auto r = text("user_name", user, false); !r) return std::unexpected(r.error());
    account.user_name = std::move(user);
  }
  if (const auto it = value.find("enabled"); it != value.end()) {
    if (!it->is_boolean()) return std::unexpected(field_error(StoreErrc::WrongType, prefix + "enabled"));
    account.enabled = it->get<bool>();
  }
  if (const auto it = value.find("options"); it != value.end()) {
    if (!it->is_object()) return std::unexpected(field_error(StoreErrc::WrongType, prefix + "options"));
    // The count is checked before any value, so 65 options report TooManyOptions even when one of
    // them also has a wrong type.
    if (it->size() > kMaxOptions) return std::unexpected(field_error(StoreErrc::TooManyOptions, prefix + "options"));
    for (const auto& [name, option] : it->items()) {
      const std::string field = prefix + "options." + name;
      if (option.is_string()) {
        account.options.emplace(name, option.get<std::string>());
      } else if (option.is_boolean()) {
        account.options.emplace(name, option.get<bool>());
      } else {
        // Numbers, null, arrays and objects are refused, and the field names the option, for
        // example "accounts[0].options.port".
        return std::unexpected(field_error(StoreErrc::WrongType, field));
      }
    }
  }
  return account;
}

}  // namespace

// The map's std::less<> comparator lets find take the string_view without building a std::string.
const std::string* Account::text_option(std::string_view name) const {
  const auto it = options.find(name);
  if (it == options.end()) return nullptr;
  return std::get_if<std::string>(&it->second);
}

std::optional<bool> Account::bool_option(std::string_view name) const {
  const auto it = options.find(name);
  if (it == options.end()) return std::nullopt;
  if (const bool* value = std::get_if<bool>(&it->second)) return *value;
  return std::nullopt;
}

std::string describe(const StoreError& error) {
  const std::string file = error.path.empty() ? std::string("account store") : error.path.string();
  switch (error.code) {
    case StoreErrc::Unreadable:
      return fmt::format("{}: cannot read: {}", file, std::strerror(error.sys));
    case StoreErrc::TooLarge:
      return fmt::format("{}: larger than {} bytes", file, kMaxStoreBytes);
    case StoreErrc::NotJson:
      return fmt::format("{}: not well-formed UTF-8 JSON", file);
    case StoreErrc::DuplicateKey:
      return fmt::format("{}: repeated key \"{}\"", file, error.field);
    case StoreErrc::UnknownKey:
      return fmt::format("{}: unknown key {}", file, error.field);
    case StoreErrc::WrongType:
      return fmt::format("{}: {} has the wrong type", file, error.field);
    case StoreErrc::MissingField:
      return fmt::format("{}: {} is missing", file, error.field);
    case StoreErrc::UnsupportedVersion:
      return fmt::format("{}: unsupported version (expected {})", file, kFormatVersion);
    case StoreErrc::InvalidId:
      return fmt::format("{}: {} is not a valid account id", file, error.field);
    case StoreErrc::DuplicateId:
      return fmt::format("{}: {} repeats an earlier account id", file, error.field);
    case StoreErrc::TooManyAccounts:
      return fmt::format("{}: more than {} accounts", file, kMaxAccounts);
    case StoreErrc::TooManyOptions:
      return fmt::format("{}: {} has more than {} options", file, error.field, kMaxOptions);
  }
  return file;
}

std::expected<AccountStore, StoreError> AccountStore::load() {
  return load(Locations::from_environment().store_file);
}

std::expected<AccountStore, StoreError> AccountStore::load(const std::filesystem::path& file) {
  auto fail = [&](StoreError error) {
    error.path = file;
    return std::unexpected(std::move(error));
  };
  // An empty path (no usable home folder) is an error here, unlike a missing file, which reads as
  // an empty store.
  if (file.empty()) return fail(StoreError{StoreErrc::Unreadable, ENOENT, {}, {}});
  detail::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) {
    // ENOENT means there is no store file, which reads as a store with no accounts.
    if (errno == ENOENT) return AccountStore{};
    return fail(StoreError{StoreErrc::Unreadable, errno, {}, {}});
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(StoreError{StoreErrc::Unreadable, errno, {}, {}});
  // A folder or device at the path is reported as Unreadable with EINVAL.
  if (!S_ISREG(st.st_mode)) return fail(StoreError{StoreErrc::Unreadable, EINVAL, {}, {}});
  // The stat size gives an early refusal. read_bounded still enforces the bound, because the file
  // can grow between fstat and the read; it reports that as EFBIG.
  if (static_cast<std::uint64_t>(st.st_size) > kMaxStoreBytes) return fail(StoreError{StoreErrc::TooLarge, 0, {}, {}});
  std::string text;
  if (const int err = detail::read_bounded(fd.get(), kMaxStoreBytes, text); err != 0) {
    if (err == EFBIG) return fail(StoreError{StoreErrc::TooLarge, 0, {}, {}});
    return fail(StoreError{StoreErrc::Unreadable, err, {}, {}});
  }
  auto store = parse(text);
  if (!store) return fail(std::move(store.error()));
  return store;
}

std::expected<AccountStore, StoreError> AccountStore::parse(std::string_view document) {
  if (document.size() > kMaxStoreBytes) return std::unexpected(field_error(StoreErrc::TooLarge, {}));
  auto root = parse_json(document);
  if (!root) return std::unexpected(std::move(root.error()));
  if (!root->is_object()) return std::unexpected(field_error(StoreErrc::WrongType, "(document)"));
  if (auto known = only_keys(*root, {"version", "accounts"}, ""); !known) return std::unexpected(known.error());

  const auto version = root->find("version");
  if (version == root->end()) return std::unexpected(field_error(StoreErrc::MissingField, "version"));
  // nlohmann stores 1.0 as a floating-point number, so "version": 1.0 is refused as WrongType.
  if (!version->is_number_integer()) return std::unexpected(field_error(StoreErrc::WrongType, "version"));
  if (version->get<std::int64_t>() != kFormatVersion) {
    return std::unexpected(field_error(StoreErrc::UnsupportedVersion, "version"));
  }

  AccountStore store;
  const auto list = root->find("accounts");
  if (list == root->end()) return store;
  if (!list->is_array()) return std::unexpected(field_error(StoreErrc::WrongType, "accounts"));
  // Bounding the count first keeps the duplicate search below, which scans the accounts read so
  // far, to at most 256 × 255 / 2 comparisons.
  if (list->size() > kMaxAccounts) return std::unexpected(field_error(StoreErrc::TooManyAccounts, "accounts"));
  store.accounts_.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string where = fmt::format("accounts[{}]", i);
    auto account = read_account((*list)[i], where);
    if (!account) return std::unexpected(std::move(account.error()));
    // The later of two equal ids is reported: "accounts[3].id" when accounts[1] used it first.
    if (store.get(account->id) != nullptr) {
      return std::unexpected(field_error(StoreErrc::DuplicateId, where + ".id"));
    }
    store.accounts_.push_back(std::move(*account));
  }
  return store;
}

// A linear scan; parse keeps ids unique, so the first match is the only one.
const Account* AccountStore::get(std::string_view id) const {
  for (const Account& account : accounts_) {
    if (account.id == id) return &account;
  }
  return nullptr;
}

}  // namespace accounts
