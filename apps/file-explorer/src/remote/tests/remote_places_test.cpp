// Remote places from a real account store and status folder: which accounts are usable, their
// labels, hosts and connection states.

#include <gtest/gtest.h>

#include "accounts/status.h"
#include "remote/remote_places.h"
#include "test_accounts.h"

namespace fe::remote {
namespace {

using accounts::status::SyncState;

TEST(RemotePlaces, OnlyUsableAccountsAreListedInStoreOrder) {
  testing::TestAccounts accounts;
  accounts.write_raw_store(R"({"version":1,"accounts":[
    {"id":"plain","kind":"webdav","label":"","options":{"server_url":"https://dav.example.org/files/"}},
    {"id":"http","kind":"webdav","options":{"server_url":"http://dav.example.org/"}},
    {"id":"cloud","kind":"nextcloud","label":"Personal cloud","user_name":"alice",
     "options":{"server_url":"https://cloud.example.org:8443","use_files":true}},
    {"id":"no-files","kind":"nextcloud","options":{"server_url":"https://cloud.example.org","use_files":false}},
    {"id":"nc-default","kind":"nextcloud","options":{"server_url":"https://nc.example.org"}},
    {"id":"mail","kind":"imap","options":{"server_url":"https://mail.example.org"}},
    {"id":"no-url","kind":"webdav"},
    {"id":"userinfo","kind":"webdav","options":{"server_url":"https://bob@dav.example.org/"}},
    {"id":"bad-port","kind":"webdav","options":{"server_url":"https://dav.example.org:99999/"}},
    {"id":"off","kind":"webdav","label":"Old server","enabled":false,
     "options":{"server_url":"https://old.example.org"}}
  ]})");

  const auto places = remote_places(accounts.locations());
  std::vector<std::string> ids;
  for (const auto& p : places) ids.push_back(p.account_id);
  EXPECT_EQ(ids, (std::vector<std::string>{"plain", "cloud", "nc-default", "off"}));
  ASSERT_EQ(places.size(), 4u);

  EXPECT_EQ(places[0].label, "WebDAV");
  EXPECT_EQ(places[0].host, "dav.example.org");
  EXPECT_FALSE(places[0].is_nextcloud);
  EXPECT_EQ(places[1].label, "Personal cloud");
  EXPECT_EQ(places[1].host, "cloud.example.org:8443");
  EXPECT_TRUE(places[1].is_nextcloud);
  EXPECT_EQ(places[2].label, "Nextcloud");
  EXPECT_EQ(places[3].label, "Old server");
}

TEST(RemotePlaces, StateFollowsEnabledFlagAndStatusRecord) {
  testing::TestAccounts accounts;
  accounts.write_raw_store(R"({"version":1,"accounts":[
    {"id":"fresh","kind":"webdav","options":{"server_url":"https://a.example.org"}},
    {"id":"ready","kind":"webdav","options":{"server_url":"https://b.example.org"}},
    {"id":"locked","kind":"webdav","options":{"server_url":"https://c.example.org"}},
    {"id":"off","kind":"webdav","enabled":false,"options":{"server_url":"https://d.example.org"}}
  ]})");
  const auto folder = accounts.locations().status_folder;
  ASSERT_TRUE(accounts::status::AccountSyncReporter("ready", folder).succeeded());
  ASSERT_TRUE(accounts::status::AccountSyncReporter("locked", folder).needs_authentication());
  ASSERT_TRUE(accounts::status::AccountSyncReporter("off", folder).succeeded());

  struct Case {
    const char* id;
    std::uint8_t state;
    const char* label;
  };
  const Case cases[] = {
      {"fresh", 1, "Not checked yet"},
      {"ready", 3, "Ready to mount"},
      {"locked", 5, "Sign-in required"},
      {"off", 0, "Disabled"},
  };
  const auto places = remote_places(accounts.locations());
  ASSERT_EQ(places.size(), std::size(cases));
  for (std::size_t i = 0; i < places.size(); ++i) {
    SCOPED_TRACE(cases[i].id);
    EXPECT_EQ(places[i].account_id, cases[i].id);
    EXPECT_EQ(places[i].state, cases[i].state);
    EXPECT_EQ(connection_state_label(places[i].state), cases[i].label);
  }
}

TEST(RemotePlaces, AnUnreadableStoreHasNoPlaces) {
  testing::TestAccounts accounts;
  accounts.write_raw_store(R"({"version":1,"accounts":[{"id":"x","kind":"webdav","surprise":1}]})");
  EXPECT_TRUE(remote_places(accounts.locations()).empty());
}

TEST(RemotePlaces, StateTextsCoverEveryIndex) {
  struct Case {
    std::uint8_t state;
    const char* label;
    const char* sentence;
  };
  const Case cases[] = {
      {0, "Disabled", "This account is disabled in Settings"},
      {1, "Not checked yet", "The account has not been checked yet"},
      {2, "Connecting", "This account is connecting"},
      {3, "Ready to mount", "The remote file account is ready"},
      {4, "Offline", "This account is waiting for a network connection"},
      {5, "Sign-in required", "Sign in again in Settings before opening files"},
      {6, "Needs attention", "This account needs attention in Settings"},
      {200, "Needs attention", "This account needs attention in Settings"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(connection_state_label(c.state), c.label) << int(c.state);
    EXPECT_EQ(connection_state_sentence(c.state), c.sentence) << int(c.state);
  }
}

TEST(RemotePlaces, UsableHostRules) {
  struct Case {
    const char* url;
    std::optional<std::string> host;
  };
  const Case cases[] = {
      {"https://dav.example.org", "dav.example.org"},
      {"https://dav.example.org/remote/path", "dav.example.org"},
      {"https://127.0.0.1:8443/", "127.0.0.1:8443"},
      {"http://dav.example.org", std::nullopt},
      {"https://", std::nullopt},
      {"https:///path", std::nullopt},
      {"https://-bad.example.org", std::nullopt},
      {"https://bad..example.org", std::nullopt},
      {"https://under_score.example.org", std::nullopt},
      {"https://a@b.example.org", std::nullopt},
      {"https://dav.example.org:", std::nullopt},
      {"https://dav.example.org:0", std::nullopt},
      {"https://dav.example.org?x=1", std::nullopt},
      {"https://[::1]:8443/", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(usable_host(c.url), c.host) << c.url;
  EXPECT_TRUE(usable_host("https://" + std::string(63, 'a') + "." + std::string(63, 'b')));
  EXPECT_FALSE(usable_host("https://" + std::string(64, 'a')));
  std::string long_name;
  while (long_name.size() < 254) long_name += "abcdefghi.";
  EXPECT_FALSE(usable_host("https://" + long_name.substr(0, 254)));
}

}  // namespace
}  // namespace fe::remote
