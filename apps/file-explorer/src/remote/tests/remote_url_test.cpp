// Base URLs from account records, and request URLs built segment by segment.

#include <string>

#include <gtest/gtest.h>

#include "remote/remote_url.h"

namespace fe::remote {
namespace {

TEST(RemoteBase, BuildsTheAccountRoot) {
  struct Case {
    const char* server_url;
    std::optional<std::string> nextcloud_user;
    const char* url;
    std::vector<std::string> segments;
  };
  const Case cases[] = {
      {"https://dav.example.org", std::nullopt, "https://dav.example.org/", {}},
      {"https://dav.example.org/files", std::nullopt, "https://dav.example.org/files/", {"files"}},
      {"https://dav.example.org:8443/a%20b/", std::nullopt, "https://dav.example.org:8443/a%20b/", {"a b"}},
      {"HTTPS://dav.example.org/x/../y", std::nullopt, "https://dav.example.org/y/", {"y"}},
      {"https://cloud.example.org",
       "alice",
       "https://cloud.example.org/remote.php/dav/files/alice/",
       {"remote.php", "dav", "files", "alice"}},
      {"https://cloud.example.org/nc/",
       "a b@c",
       "https://cloud.example.org/nc/remote.php/dav/files/a%20b%40c/",
       {"nc", "remote.php", "dav", "files", "a b@c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server_url);
    const auto base = RemoteBase::make(c.server_url, c.nextcloud_user ? &*c.nextcloud_user : nullptr);
    ASSERT_TRUE(base.has_value()) << base.error();
    EXPECT_EQ(base->url(), c.url);
    EXPECT_EQ(base->segments(), c.segments);
  }
}

TEST(RemoteBase, RefusesServerUrlsThatAreNotPlainHttps) {
  const char* urls[] = {
      "http://dav.example.org/",
      "https://user@dav.example.org/",
      "https://user:pw@dav.example.org/",
      "https://dav.example.org/?x=1",
      "https://dav.example.org/?",
      "https://dav.example.org/#top",
      "https://dav.example.org/#",
      "https:///dav",
      "ftp://dav.example.org/",
      "dav.example.org",
      "",
      "https://",
      "https://dav.example.org:99999/",
      "https://dav example.org/",
  };
  for (const char* url : urls) {
    const auto base = RemoteBase::make(url, nullptr);
    ASSERT_FALSE(base.has_value()) << url;
    EXPECT_EQ(base.error().fault, RemoteFault::ServerUrlInvalid) << url;
    EXPECT_EQ(base.error().code(), RemoteErrc::NeedsAttention);
  }
}

TEST(RemoteBase, RefusesNextcloudUserNamesThatAreNoSegment) {
  const std::string users[] = {"", ".", "..", "a/b", "a\\b", std::string("a\0b", 3), std::string(256, 'u')};
  for (const std::string& user : users) {
    const auto base = RemoteBase::make("https://cloud.example.org", &user);
    ASSERT_FALSE(base.has_value()) << user;
    EXPECT_EQ(base.error().fault, RemoteFault::UserNameInvalid);
  }
  const std::string longest(255, 'u');
  EXPECT_TRUE(RemoteBase::make("https://cloud.example.org", &longest).has_value());
}

TEST(RemoteBase, EncodesEverySegmentUnderTheRoot) {
  const auto base = RemoteBase::make("https://dav.example.org/root", nullptr);
  ASSERT_TRUE(base.has_value());
  struct Case {
    const char* path;
    UrlKind kind;
    const char* url;
  };
  const Case cases[] = {
      {"", UrlKind::Folder, "https://dav.example.org/root/"},
      {"/", UrlKind::Folder, "https://dav.example.org/root/"},
      {"docs", UrlKind::Folder, "https://dav.example.org/root/docs/"},
      {"docs/a b.txt", UrlKind::Item, "https://dav.example.org/root/docs/a%20b.txt"},
      {"docs/", UrlKind::Item, "https://dav.example.org/root/docs/"},
      {"//docs///x", UrlKind::Item, "https://dav.example.org/root/docs/x"},
      {"\xc3\xbc?#%;=+&", UrlKind::Item, "https://dav.example.org/root/%C3%BC%3F%23%25%3B%3D%2B%26"},
      {"...", UrlKind::Item, "https://dav.example.org/root/..."},
      {"~a-b_c.d", UrlKind::Item, "https://dav.example.org/root/~a-b_c.d"},
  };
  for (const Case& c : cases) {
    const auto url = base->url_for(c.path, c.kind);
    ASSERT_TRUE(url.has_value()) << c.path;
    EXPECT_EQ(*url, c.url) << c.path;
  }
}

TEST(RemoteBase, RefusesSegmentsThatCouldLeaveTheirFolder) {
  const auto base = RemoteBase::make("https://dav.example.org/root", nullptr);
  ASSERT_TRUE(base.has_value());
  const std::string paths[] = {".", "..", "docs/..", "../x", "a/./b", "a\\b", "..\\x", std::string("a\0b", 3)};
  for (const std::string& path : paths) {
    const auto url = base->url_for(path, UrlKind::Item);
    ASSERT_FALSE(url.has_value()) << path;
    EXPECT_EQ(url.error().fault, RemoteFault::SegmentRefused) << path;
    EXPECT_EQ(url.error().code(), RemoteErrc::NeedsAttention);
  }
}

TEST(RemoteSegments, DecodingUndoesEncoding) {
  const std::string samples[] = {"plain", "a b", "\xc3\xa9t\xc3\xa9", "%25", "100% sure", "a+b", "\x7f\x01"};
  for (const std::string& s : samples) EXPECT_EQ(decode_segment(encode_segment(s)), s);
  EXPECT_EQ(decode_segment("a%2"), "a%2");
  EXPECT_EQ(decode_segment("%zz%41"), "%zzA");
  EXPECT_EQ(decode_segment("%c3%A9"), "\xc3\xa9");
}

}  // namespace
}  // namespace fe::remote
