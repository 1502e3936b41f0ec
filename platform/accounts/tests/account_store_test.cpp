// The account store's strict reading: what a document gives, and which faults refuse it.

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "accounts/account_store.h"
#include "accounts/locations.h"
#include "process_support/temp_folder.h"

namespace accounts {
namespace {

// The first account sets every field and the second only the required `id` and `kind`, so the
// second shows what parsing fills in for absent keys: `enabled` true, an empty label, no user name
// and no options.
TEST(AccountStore, ReadsEveryFieldInFileOrder) {
  const auto store = AccountStore::parse(R"({
    "version": 1,
    "accounts": [
      {"id": "cloud-1", "kind": "nextcloud", "label": "Personal cloud", "enabled": false, "user_name": "alice",
       "options": {"server_url": "https://cloud.example.org", "use_files": true}},
      {"id": "dav", "kind": "webdav"}
    ]})");
  // Streaming `describe(store.error())` makes a failing parse report its code and field instead of
  // only that it failed.
  ASSERT_TRUE(store.has_value()) << describe(store.error());
  // ASSERT rather than EXPECT, because the lines below index elements 0 and 1 and must not run
  // when the count is wrong.
  ASSERT_EQ(store->accounts().size(), 2u);
  const Account& first = store->accounts()[0];
  EXPECT_EQ(first.id, "cloud-1");
  EXPECT_EQ(first.kind, "nextcloud");
  EXPECT_EQ(first.label, "Personal cloud");
  EXPECT_FALSE(first.enabled);
  EXPECT_EQ(first.user_name, "alice");
  // `text_option` hands back a pointer that is null when the option is absent, so this is checked
  // before the dereference on the next line.
  ASSERT_NE(first.text_option("server_url"), nullptr);
  EXPECT_EQ(*first.text_option("server_url"), "https://cloud.example.org");
  EXPECT_EQ(first.bool_option("use_files"), true);
  // An option of the other type is not the asked one.
  EXPECT_EQ(first.text_option("use_files"), nullptr);
  EXPECT_EQ(first.bool_option("server_url"), std::nullopt);

  const Account& second = store->accounts()[1];
  // `enabled` is true when the key is absent, and `false` from the document is kept (checked on
  // the first account).
  EXPECT_TRUE(second.enabled);
  EXPECT_EQ(second.label, "");
  EXPECT_EQ(second.user_name, std::nullopt);
  EXPECT_TRUE(second.options.empty());

  // Compared by address: `get` points into the store's own account list, and an unknown id gives
  // null rather than an error.
  EXPECT_EQ(store->get("dav"), &second);
  EXPECT_EQ(store->get("missing"), nullptr);
}

// Each case breaks exactly one rule, and both the error code and the field path it blames are
// checked.
TEST(AccountStore, RefusesMalformedDocuments) {
  struct Case {
    const char* name;
    std::string document;
    StoreErrc code;
    // The path of the faulty value, such as "accounts[0].options.port"; "(document)" means the
    // root value, and empty means the text never parsed as JSON.
    const char* field;
  };
  // Some cases pin down which rule wins. Invalid UTF-8 fails as NotJson with no field. A text
  // `version` is WrongType rather than UnsupportedVersion. A null option is WrongType, since the
  // first account shows options hold only text or booleans. A repeated id blames the second
  // account, accounts[1].
  const Case cases[] = {
      {"not json", "{\"version\": 1,", StoreErrc::NotJson, ""},
      {"not utf-8", "{\"version\": 1, \"accounts\": [{\"id\": \"a\", \"kind\": \"\xff\"}]}", StoreErrc::NotJson, ""},
      {"repeated top key", R"({"version": 1, "version": 1})", StoreErrc::DuplicateKey, "version"},
      {"repeated account key", R"({"version": 1, "accounts": [{"id": "a", "kind": "webdav", "kind": "x"}]})",
       StoreErrc::DuplicateKey, "kind"},
      {"unknown top key", R"({"version": 1, "extra": 0})", StoreErrc::UnknownKey, "extra"},
      {"unknown account key", R"({"version": 1, "accounts": [{"id": "a", "kind": "webdav", "password": "x"}]})",
       StoreErrc::UnknownKey, "accounts[0].password"},
      {"no version", R"({"accounts": []})", StoreErrc::MissingField, "version"},
      {"other version", R"({"version": 2})", StoreErrc::UnsupportedVersion, "version"},
      {"version as text", R"({"version": "1"})", StoreErrc::WrongType, "version"},
      {"document not an object", R"([1])", StoreErrc::WrongType, "(document)"},
      {"accounts not a list", R"({"version": 1, "accounts": {}})", StoreErrc::WrongType, "accounts"},
      {"account not an object", R"({"version": 1, "accounts": [1]})", StoreErrc::WrongType, "accounts[0]"},
      {"missing id", R"({"version": 1, "accounts": [{"kind": "webdav"}]})", StoreErrc::MissingField, "accounts[0].id"},
      {"missing kind", R"({"version": 1, "accounts": [{"id": "a"}]})", StoreErrc::MissingField, "accounts[0].kind"},
      {"enabled as text", R"({"version": 1, "accounts": [{"id": "a", "kind": "webdav", "enabled": "yes"}]})",
       StoreErrc::WrongType, "accounts[0].enabled"},
      {"user as number", R"({"version": 1, "accounts": [{"id": "a", "kind": "webdav", "user_name": 7}]})",
       StoreErrc::WrongType, "accounts[0].user_name"},
      {"option as number", R"({"version": 1, "accounts": [{"id": "a", "kind": "webdav", "options": {"port": 1}}]})",
       StoreErrc::WrongType, "accounts[0].options.port"},
      {"option as null", R"({"version": 1, "accounts": [{"id": "a", "kind": "webdav", "options": {"x": null}}]})",
       StoreErrc::WrongType, "accounts[0].options.x"},
      {"id with slash", R"({"version": 1, "accounts": [{"id": "../a", "kind": "webdav"}]})", StoreErrc::InvalidId,
       "accounts[0].id"},
      {"hidden id", R"({"version": 1, "accounts": [{"id": ".a", "kind": "webdav"}]})", StoreErrc::InvalidId,
       "accounts[0].id"},
      {"empty id", R"({"version": 1, "accounts": [{"id": "", "kind": "webdav"}]})", StoreErrc::InvalidId,
       "accounts[0].id"},
      {"repeated id", R"({"version": 1, "accounts": [{"id": "a", "kind": "webdav"}, {"id": "a", "kind": "x"}]})",
       StoreErrc::DuplicateId, "accounts[1].id"},
  };
  for (const Case& c : cases) {
    // Adds the case name to any failure reported inside this iteration.
    SCOPED_TRACE(c.name);
    const auto store = AccountStore::parse(c.document);
    // ASSERT ends the whole test at the first case that parses, because the lines below read
    // `error()`, which needs a held error.
    ASSERT_FALSE(store.has_value());
    EXPECT_EQ(store.error().code, c.code) << describe(store.error());
    EXPECT_EQ(store.error().field, c.field);
  }
}

// Each block builds a document exactly one past a limit and expects that limit's own error code.
TEST(AccountStore, BoundsAccountsOptionsAndSize) {
  std::string many = R"({"version": 1, "accounts": [)";
  // `i` runs from 0 to `kMaxAccounts` inclusive, so this makes kMaxAccounts + 1 accounts. The ids
  // a0, a1, … are all distinct so DuplicateId cannot fire first. The `i ? "," : ""` puts a comma
  // before every entry except the first.
  for (std::size_t i = 0; i <= kMaxAccounts; ++i) {
    many += (i ? "," : "") + std::string(R"({"id": "a)") + std::to_string(i) + R"(", "kind": "webdav"})";
  }
  many += "]}";
  ASSERT_EQ(AccountStore::parse(many).error().code, StoreErrc::TooManyAccounts);

  std::string options = R"({"version": 1, "accounts": [{"id": "a", "kind": "webdav", "options": {)";
  // Likewise kMaxOptions + 1 options named o0, o1, …, each `true`, so each one alone is a valid
  // boolean option.
  for (std::size_t i = 0; i <= kMaxOptions; ++i)
    options += (i ? "," : "") + std::string("\"o") + std::to_string(i) + "\": true";
  options += "}}]}";
  EXPECT_EQ(AccountStore::parse(options).error().code, StoreErrc::TooManyOptions);

  // The label alone is `kMaxStoreBytes` long, so the full text is over the size limit while
  // breaking no field rule, and `parse` itself must check the size.
  std::string big = R"({"version": 1, "accounts": [{"id": "a", "kind": "webdav", "label": ")";
  big += std::string(kMaxStoreBytes, 'x') + "\"}]}";
  EXPECT_EQ(AccountStore::parse(big).error().code, StoreErrc::TooLarge);
}

// Each test gets a fresh temporary folder; SetUp stops the test if the folder could not be made.
class AccountStoreFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  std::filesystem::path write(const std::string& name, const std::string& text) {
    const auto path = dir_.path() / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, and the
    // file is complete before `load` reads it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  fe::process_support::TempFolder dir_{"accounts-store-"};
};

// A path that does not exist loads as an empty store, not as an error.
TEST_F(AccountStoreFile, MissingFileIsAnEmptyStore) {
  const auto store = AccountStore::load(dir_.path() / "accounts.json");
  ASSERT_TRUE(store.has_value());
  EXPECT_TRUE(store->accounts().empty());
}

TEST_F(AccountStoreFile, ReadsTheFileAndNamesItInErrors) {
  const auto good = write("good.json", R"({"version": 1, "accounts": [{"id": "a", "kind": "webdav"}]})");
  ASSERT_TRUE(AccountStore::load(good).has_value());

  const auto bad = write("bad.json", R"({"version": 1, "accounts": [{"id": "a", "kind": 1}]})");
  const auto store = AccountStore::load(bad);
  ASSERT_FALSE(store.has_value());
  // The whole error is compared, so `load` adds the file's path to the field path that parsing
  // found.
  EXPECT_EQ(store.error(), (StoreError{StoreErrc::WrongType, 0, bad, "accounts[0].kind"}));
  EXPECT_NE(describe(store.error()).find(bad.string()), std::string::npos);

  // Spaces alone are not JSON, yet the expected code is TooLarge, so `load` checks the size before
  // it parses anything.
  const auto big = write("big.json", std::string(kMaxStoreBytes + 1, ' '));
  EXPECT_EQ(AccountStore::load(big).error().code, StoreErrc::TooLarge);

  // A folder where the file should be cannot be read as a store.
  std::filesystem::create_directory(dir_.path() / "folder.json");
  // A directory that exists at the path is Unreadable, which keeps it apart from the missing-file
  // case above.
  EXPECT_EQ(AccountStore::load(dir_.path() / "folder.json").error().code, StoreErrc::Unreadable);
}

// ASCII letters, digits, '-', '_' and an inner '.' are accepted. Empty ids, a leading dot (which
// covers "." and ".."), slashes, backslashes, spaces and non-ASCII characters are refused.
TEST(AccountIds, OnlyPlainNamesAreIds) {
  struct Case {
    const char* id;
    bool valid;
  };
  const Case cases[] = {{"personal-cloud", true},
                        {"shot-remote-account", true},
                        {"6f1c9c1e-2d2b-4b8e-9f55-7e4a1b2c3d4e", true},
                        {"A_b.9", true},
                        {"", false},
                        {".", false},
                        {"..", false},
                        {".hidden", false},
                        {"a/b", false},
                        {"a b", false},
                        {"é", false},
                        {"a\\b", false}};
  // The id is streamed so that a failure names the case.
  for (const Case& c : cases) EXPECT_EQ(is_valid_account_id(c.id), c.valid) << c.id;
  // The length bound is 128 bytes: 128 passes and 129 fails.
  EXPECT_TRUE(is_valid_account_id(std::string(128, 'a')));
  EXPECT_FALSE(is_valid_account_id(std::string(129, 'a')));
}

}  // namespace
}  // namespace accounts
