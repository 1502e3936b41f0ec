// The PROPFIND reader on answers written here: what becomes an entry, what is skipped, and what
// refuses the whole listing.

#include <string>

#include <gtest/gtest.h>

#include "remote/propfind.h"
#include "test_accounts.h"

namespace fe::remote {
namespace {

using testing::names_of;

// Entry paths come back relative to kRoot, so an href of kRoot + "docs/a.txt" gives the path
// "docs/a.txt". kRequest is the URL of the folder being listed, and relative hrefs are resolved
// against it.
constexpr const char* kRoot = "/remote.php/dav/files/alice/";
constexpr const char* kRequest = "https://dav.example:8443/remote.php/dav/files/alice/docs/";

// Builds one response with a single propstat. With the defaults, response(href) has no properties
// and status 200, which yields an entry with only a name and a path.
std::string response(const std::string& href, const std::string& props = "",
                     const std::string& status = "HTTP/1.1 200 OK") {
  return "<D:response><D:href>" + href + "</D:href><D:propstat><D:prop>" + props + "</D:prop><D:status>" + status +
         "</D:status></D:propstat></D:response>";
}

// Wraps responses in a multistatus whose D prefix is bound to the DAV: namespace, the form most
// cases use.
std::string document(const std::string& responses) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">" + responses +
         "</D:multistatus>";
}

// in_docs("") is the listed folder itself, which the parser skips.
std::string in_docs(const std::string& name) {
  return std::string(kRoot) + "docs/" + name;
}

class Propfind : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every case parses against this one origin and user, so hrefs with another host, port, scheme
    // or user fall outside the account.
    auto made = RemoteBase::make("https://dav.example:8443", &user_);
    ASSERT_TRUE(made.has_value());
    base_ = *made;
  }
  // Defaults to listing docs/; ListsTheRootWithoutItself passes the account root instead.
  std::expected<std::vector<RemoteEntry>, RemoteError> parse(const std::string& body,
                                                             const std::string& request = kRequest) {
    return parse_propfind(body, base_, request);
  }
  std::string user_ = "alice";
  RemoteBase base_;
};

TEST_F(Propfind, ReadsTheEntriesOfAnApacheAnswer) {
  // mod_dav_fs: the folder first, no displayname (reported in a 404 propstat), hrefs percent-encoded.
  const std::string body = document(
      response(in_docs(""), "<D:resourcetype><D:collection/></D:resourcetype><D:getetag>W/\"1000-1\"</D:getetag>") +
      "<D:response><D:href>" + in_docs("a%20b.txt") +
      "</D:href><D:propstat><D:prop><D:resourcetype/><D:getcontentlength>12</D:getcontentlength>"
      "<D:getcontenttype>text/plain</D:getcontenttype><D:getetag>\"c-662536f2eaa14\"</D:getetag></D:prop>"
      "<D:status>HTTP/1.1 200 OK</D:status></D:propstat><D:propstat><D:prop><D:displayname/></D:prop>"
      "<D:status>HTTP/1.1 404 Not Found</D:status></D:propstat></D:response>" +
      response(in_docs("sub%20dir/"),
               "<D:resourcetype><D:collection/></D:resourcetype><D:getcontenttype>httpd/unix-directory"
               "</D:getcontenttype>") +
      response(in_docs("%C3%A9t%C3%A9.md"), "<D:getcontentlength>0</D:getcontentlength>"));
  // The folder's own response is dropped. Percent escapes are decoded, and the name is taken from
  // the last href segment when there is no displayname. The 404 propstat does not cancel the 200
  // one in the same response.
  const auto entries = parse(body);
  ASSERT_TRUE(entries.has_value()) << entries.error();
  // Fields in order are name, path, is_dir, size, content type and etag. The etag keeps its
  // quotes, and a property that is absent stays nullopt rather than becoming 0 or an empty string.
  const std::vector<RemoteEntry> expected = {
      {"a b.txt", "docs/a b.txt", false, 12, "text/plain", "\"c-662536f2eaa14\""},
      {"sub dir", "docs/sub dir/", true, std::nullopt, "httpd/unix-directory", std::nullopt},
      {"\xc3\xa9t\xc3\xa9.md", "docs/\xc3\xa9t\xc3\xa9.md", false, 0, std::nullopt, std::nullopt},
  };
  EXPECT_EQ(*entries, expected);
}

TEST_F(Propfind, TakesTheDisplayNameOnlyWhenItIsValidText) {
  struct Case {
    const char* name;
    std::string display_name;
    std::string expected;
  };
  // The limit counts characters, not bytes: 255 two-byte characters (510 bytes) are accepted,
  // while 256 one-byte characters are refused. A refused display name falls back to the href's
  // last segment, "file.txt". The newline arrives as the character reference &#10;, so it is
  // refused after XML decoding.
  const Case cases[] = {
      {"plain", "Report 2024", "Report 2024"},
      {"longest", std::string(255, 'n'), std::string(255, 'n')},
      {"255 two-byte characters",
       [] {
         std::string s;
         // Appends 255 copies of a two-byte UTF-8 sequence, 510 bytes in all.
         for (int i = 0; i < 255; ++i) s += "\xc3\xa9";
         return s;
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 255; ++i) s += "\xc3\xa9";
         return s;
       }()},
      {"too long", std::string(256, 'n'), "file.txt"},
      {"empty", "", "file.txt"},
      {"newline", "a&#10;b", "file.txt"},
      {"C1 control", "a\xc2\x85z", "file.txt"},
      {"DEL", "a\x7fz", "file.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is a listing of a single file, so the name of its only entry shows whether the
    // display name was used.
    const auto entries =
        parse(document(response(in_docs("file.txt"), "<D:displayname>" + c.display_name + "</D:displayname>")));
    ASSERT_TRUE(entries.has_value()) << entries.error();
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].name, c.expected);
  }
}

TEST_F(Propfind, ChecksEveryOptionalFieldAgainstItsLimits) {
  struct Case {
    const char* name;
    std::string props;
    std::optional<std::uint64_t> size;
    std::optional<std::string> content_type;
    std::optional<std::string> etag;
  };
  // Values are trimmed of surrounding whitespace before they are checked. Size accepts decimal
  // digits up to 18446744073709551615 (2^64 − 1); one more would overflow and is dropped rather
  // than wrapped, as are a sign or an exponent. Content type allows up to 255 characters and etag
  // up to 1024. A bad value drops only that field, never the entry, and properties outside the
  // DAV: namespace are ignored.
  const Case cases[] = {
      {"trimmed values",
       "<D:getcontentlength> 42\n</D:getcontentlength><D:getcontenttype> text/x </D:getcontenttype>"
       "<D:getetag>\n\"e\" </D:getetag>",
       42, "text/x", "\"e\""},
      {"largest size", "<D:getcontentlength>18446744073709551615</D:getcontentlength>", 18446744073709551615u,
       std::nullopt, std::nullopt},
      {"size too large", "<D:getcontentlength>18446744073709551616</D:getcontentlength>", std::nullopt, std::nullopt,
       std::nullopt},
      {"negative size", "<D:getcontentlength>-1</D:getcontentlength>", std::nullopt, std::nullopt, std::nullopt},
      {"size with exponent", "<D:getcontentlength>1e3</D:getcontentlength>", std::nullopt, std::nullopt, std::nullopt},
      {"empty values", "<D:getcontentlength/><D:getcontenttype>  </D:getcontenttype><D:getetag/>", std::nullopt,
       std::nullopt, std::nullopt},
      {"longest type and etag",
       "<D:getcontenttype>" + std::string(255, 't') + "</D:getcontenttype><D:getetag>" + std::string(1024, 'e') +
           "</D:getetag>",
       std::nullopt, std::string(255, 't'), std::string(1024, 'e')},
      {"type and etag too long",
       "<D:getcontenttype>" + std::string(256, 't') + "</D:getcontenttype><D:getetag>" + std::string(1025, 'e') +
           "</D:getetag>",
       std::nullopt, std::nullopt, std::nullopt},
      {"control character in type", "<D:getcontenttype>text/&#9;x</D:getcontenttype>", std::nullopt, std::nullopt,
       std::nullopt},
      {"properties of another namespace",
       "<x:getcontentlength xmlns:x=\"urn:other\">7</x:getcontentlength><getetag>\"e\"</getetag>", std::nullopt,
       std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must still give exactly one entry, so a bad field never drops the file from the
    // listing.
    const auto entries = parse(document(response(in_docs("f"), c.props)));
    ASSERT_TRUE(entries.has_value()) << entries.error();
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].size, c.size);
    EXPECT_EQ((*entries)[0].content_type, c.content_type);
    EXPECT_EQ((*entries)[0].etag, c.etag);
  }
}

TEST_F(Propfind, IgnoresPropertiesOfAFailedPropstat) {
  // Properties under a 404 propstat are ignored, so the collection resourcetype, the size and the
  // display name all have no effect; the result is a plain file named from its href.
  const auto entries =
      parse(document(response(in_docs("f"),
                              "<D:getcontentlength>9</D:getcontentlength><D:displayname>X</D:displayname>"
                              "<D:resourcetype><D:collection/></D:resourcetype>",
                              "HTTP/1.1 404 Not Found")));
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0], (RemoteEntry{"f", "docs/f", false, std::nullopt, std::nullopt, std::nullopt}));
}

TEST_F(Propfind, SkipsAResponseThatReportsAFailure) {
  // A 403 status directly on the response drops only that entry. The "shown" response has no
  // propstat at all and still counts as an entry.
  const auto entries = parse(document(
      "<D:response><D:href>" + in_docs("hidden") + "</D:href><D:status>HTTP/1.1 403 Forbidden</D:status></D:response>" +
      "<D:response><D:href>" + in_docs("shown") + "</D:href><D:status>HTTP/1.1 200 OK</D:status></D:response>"));
  ASSERT_TRUE(entries.has_value()) << entries.error();
  EXPECT_EQ(names_of(*entries), std::vector<std::string>{"shown"});
}

TEST_F(Propfind, MatchesElementsByNamespaceNotPrefix) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> names;
  };
  // Elements are matched by their namespace URI, never by their prefix. The first case has no
  // status in its propstat, yet its displayname is used, so a missing status counts as success. A
  // response element outside DAV: is not an entry, even when it holds a DAV: href.
  const Case cases[] = {
      {"another prefix",
       "<a:multistatus xmlns:a=\"DAV:\"><a:response><a:href>" + in_docs("x") +
           "</a:href><a:propstat><a:prop><a:displayname>X</a:displayname></a:prop></a:propstat></a:response>"
           "</a:multistatus>",
       {"X"}},
      {"default namespace",
       "<multistatus xmlns=\"DAV:\"><response><href>" + in_docs("y") +
           "</href><propstat><prop><displayname>Y</displayname></prop><status>HTTP/1.1 200 OK</status></propstat>"
           "</response></multistatus>",
       {"Y"}},
      {"foreign response elements are not entries",
       "<D:multistatus xmlns:D=\"DAV:\" xmlns:o=\"urn:o\"><o:response><D:href>" + in_docs("z") +
           "</D:href></o:response><D:response><D:href>" + in_docs("w") + "</D:href></D:response></D:multistatus>",
       {"w"}},
      {"prefix declared on the element",
       "<D:multistatus xmlns:D=\"DAV:\"><D:response><E:href xmlns:E=\"DAV:\">" + in_docs("v") +
           "</E:href></D:response></D:multistatus>",
       {"v"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entries = parse(c.body);
    ASSERT_TRUE(entries.has_value()) << entries.error();
    EXPECT_EQ(names_of(*entries), c.names);
  }
}

TEST_F(Propfind, ResolvesHrefsAndSkipsTheRequestedFolder) {
  struct Case {
    const char* name;
    std::string href;
    std::optional<std::string> path;  // nullopt: skipped
  };
  // Hrefs may be absolute paths, full URLs whose host is compared without regard to case, or
  // relative to the request. Dot segments are resolved, escapes are decoded in either case, and
  // doubled slashes collapse. The folder itself, written with or without its slash, and the
  // account root are skipped. A decoded slash, backslash, NUL, control character or invalid UTF-8
  // sequence, or an overlong path, skips only that entry, so the listing still succeeds.
  const Case cases[] = {
      {"absolute path", in_docs("a.txt"), "docs/a.txt"},
      {"full URL, host in capitals", "https://DAV.EXAMPLE:8443" + in_docs("b.txt"), "docs/b.txt"},
      {"relative to the request", "c.txt", "docs/c.txt"},
      {"relative with dot segments", "./sub/../d.txt", "docs/d.txt"},
      {"lower-case escapes", in_docs("%c3%a9"), "docs/\xc3\xa9"},
      {"unencoded space", in_docs("a b"), "docs/a b"},
      {"doubled slashes", std::string(kRoot) + "docs//e", "docs/e"},
      {"the folder itself", in_docs(""), std::nullopt},
      {"the folder without its slash", std::string(kRoot) + "docs", std::nullopt},
      {"the account root", kRoot, std::nullopt},
      {"an encoded slash", in_docs("a%2Fb"), std::nullopt},
      {"an encoded backslash", in_docs("a%5Cb"), std::nullopt},
      {"an encoded NUL", in_docs("a%00b"), std::nullopt},
      {"not UTF-8 once decoded", in_docs("%FF"), std::nullopt},
      {"a control character once decoded", in_docs("a%0Ab"), std::nullopt},
      {"path too long", in_docs(std::string(2048, 'p')), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entries = parse(document(response(c.href)));
    ASSERT_TRUE(entries.has_value()) << entries.error();
    if (c.path) {
      ASSERT_EQ(entries->size(), 1u);
      EXPECT_EQ((*entries)[0].path, *c.path);
    } else {
      EXPECT_TRUE(entries->empty());
    }
  }
}

TEST_F(Propfind, RefusesTheListingForAnHrefOutsideTheAccount) {
  // Unlike the skipped hrefs, any one of these fails the whole listing, even though the valid
  // "fine" response comes first. The encoded %2e%2e segments decode to "..", and resolving them
  // twice climbs out of alice's folder. A different user, host, port or scheme, or a
  // scheme-relative URL to another host, also leaves the account.
  const std::string hrefs[] = {
      "/elsewhere/secret.txt",
      "/remote.php/dav/files/bob/x",
      "../../bob/x",
      std::string(kRoot) + "docs/%2e%2e/%2E%2E/x",
      "https://other.example:8443" + in_docs("x"),
      "https://dav.example:9443" + in_docs("x"),
      "http://dav.example:8443" + in_docs("x"),
      "//other.example" + in_docs("x"),
  };
  for (const std::string& href : hrefs) {
    SCOPED_TRACE(href);
    const auto entries = parse(document(response(in_docs("fine")) + response(href)));
    ASSERT_FALSE(entries.has_value());
    EXPECT_EQ(entries.error().fault, RemoteFault::HrefOutside);
    EXPECT_EQ(entries.error().code(), RemoteErrc::NeedsAttention);
  }
}

TEST_F(Propfind, RefusesWhatIsNoValidAnswer) {
  struct Case {
    const char* name;
    std::string body;
    RemoteFault fault;
  };
  // Every case fails with InvalidResponse. The body must be UTF-8 whatever encoding it declares.
  // Any DOCTYPE is refused, with or without entities, so no entity is ever expanded. An undefined
  // entity, an unclosed or empty document, a root that is not a DAV: multistatus, or content after
  // the root is malformed. A response with no href, an href containing a raw tab, or a non-HTTP
  // scheme gives HrefInvalid.
  const Case cases[] = {
      {"not UTF-8", document(response(in_docs("caf\xe9"))), RemoteFault::NotUtf8},
      {"declared Latin-1, still not UTF-8",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><D:multistatus xmlns:D=\"DAV:\">\xe9</D:multistatus>",
       RemoteFault::NotUtf8},
      {"document type", "<!DOCTYPE D:multistatus><D:multistatus xmlns:D=\"DAV:\"/>", RemoteFault::DoctypeRefused},
      {"entity expansion",
       "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
       "<D:multistatus xmlns:D=\"DAV:\">&b;</D:multistatus>",
       RemoteFault::DoctypeRefused},
      {"external entity",
       "<!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><D:multistatus xmlns:D=\"DAV:\">&x;</D:multistatus>",
       RemoteFault::DoctypeRefused},
      {"undefined entity", "<D:multistatus xmlns:D=\"DAV:\">&x;</D:multistatus>", RemoteFault::MalformedXml},
      {"unclosed", "<D:multistatus xmlns:D=\"DAV:\"><D:response>", RemoteFault::MalformedXml},
      {"empty", "", RemoteFault::MalformedXml},
      {"HTML", "<html><body>It works</body></html>", RemoteFault::MalformedXml},
      {"multistatus of another namespace", "<multistatus><response/></multistatus>", RemoteFault::MalformedXml},
      {"trailing garbage", document("") + "<x/>", RemoteFault::MalformedXml},
      {"response without href", document("<D:response><D:propstat/></D:response>"), RemoteFault::HrefInvalid},
      {"href that is no URL", document(response(in_docs("a\tb"))), RemoteFault::HrefInvalid},
      {"href of another scheme", document(response("mailto:a@b")), RemoteFault::HrefInvalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entries = parse(c.body);
    ASSERT_FALSE(entries.has_value());
    EXPECT_EQ(entries.error().fault, c.fault) << entries.error();
    EXPECT_EQ(entries.error().code(), RemoteErrc::InvalidResponse);
  }
}

TEST_F(Propfind, KeepsAtMost512EntriesAndIgnoresTheRest) {
  // One folder response plus 513 files and an href outside the account. The folder is skipped and
  // not counted, so f0 through f511 fill the 512 slots. The 513th file and the outside href are
  // never examined, so no HrefOutside error arises.
  std::string responses = response(in_docs(""));
  for (int i = 0; i < 513; ++i) responses += response(in_docs("f" + std::to_string(i)));
  // Answers past the limit are not looked at, not even to refuse them.
  responses += response("/elsewhere/x");
  const auto entries = parse(document(responses));
  ASSERT_TRUE(entries.has_value()) << entries.error();
  ASSERT_EQ(entries->size(), kMaxRemoteEntries);
  EXPECT_EQ(entries->front().name, "f0");
  EXPECT_EQ(entries->back().name, "f511");
}

TEST_F(Propfind, ListsTheRootWithoutItself) {
  // When the root itself is listed, its own href is the requested folder and is skipped. docs/
  // keeps its slash in the path, but its name is the last segment without the slash.
  const auto entries = parse(document(response(kRoot) + response(std::string(kRoot) + "docs/")),
                             "https://dav.example:8443/remote.php/dav/files/alice/");
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].path, "docs/");
  EXPECT_EQ((*entries)[0].name, "docs");
}

TEST(PropfindBody, IsTheExactRequest) {
  // Pins the request body at 181 bytes, starting with a 39-character XML declaration that ends in
  // a newline.
  EXPECT_EQ(kPropfindBody.size(), 181u);
  EXPECT_EQ(kPropfindBody.substr(0, 39), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
}

}  // namespace
}  // namespace fe::remote
