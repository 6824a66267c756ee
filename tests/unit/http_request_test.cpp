// What the server reads of a request head: a GET's path, decoded, and its version.
#include "apps/http/wendrel/serve/http_request.h"

#include <gtest/gtest.h>

#include <string>

using namespace wendrel::serve;

namespace {

TEST(HttpRequest, PathAndVersionOfAGet)
{
  const struct {
    std::string head;
    std::string path;
    bool http11;
  } cases[] = {
      {"GET / HTTP/1.0\r\n", "/", false},
      {"GET /index.html HTTP/1.1\r\nHost: a\r\n", "/index.html", true},
      {"GET /read%20me.txt HTTP/1.0\r\n", "/read me.txt", false},
      {"GET /caf%C3%a9.txt HTTP/1.0\r\n", "/caf\xc3\xa9.txt", false},
      // A query is cut off; an encoded "?" is part of the name.
      {"GET /a.html?x=1 HTTP/1.0\r\n", "/a.html", false},
      {"GET /a%3Fb HTTP/1.0\r\n", "/a?b", false},
      // Without two hex digits the "%" stays.
      {"GET /100%25%zz%4 HTTP/1.0\r\n", "/100%%zz%4", false},
      // A decoded zero byte ends the name, as it ends the server's text.
      {"GET /a.html%00.png HTTP/1.0\r\n", "/a.html", false},
      // Only the exact version line asks for HTTP/1.1.
      {"GET / HTTP/1.1 \r\n", "/", false},
      {"GET / http/1.1\r\n", "/", false},
  };
  for (const auto &c : cases) {
    const std::optional<HttpRequest> r = parse_request(c.head);
    ASSERT_TRUE(r.has_value()) << c.head;
    EXPECT_EQ(r->path, c.path) << c.head;
    EXPECT_EQ(r->http11, c.http11) << c.head;
  }
}

TEST(HttpRequest, AnythingButAGetWithPathAndVersionIsNoRequest)
{
  for (const char *head : {"POST / HTTP/1.0\r\n", "get / HTTP/1.0\r\n", "GET /\r\n", "GET", ""}) {
    EXPECT_FALSE(parse_request(head).has_value()) << head;
  }
}

} // namespace
