// Which record answers a request, whether the connection stays, and the
// header a record without one gets, as the device's server does it.
#include "apps/http/wendrel/serve/served_records.h"

#include "apps/http/wendrel/rules/file_plan.h"

#include <gtest/gtest.h>

#include <string>

using namespace wendrel::rules;
using namespace wendrel::serve;

namespace {

// The flags of a record whose bytes already begin with an HTTP/1.1 header that keeps the
// connection open.
constexpr u8_t kPrebuilt11 = kFlagHeaderIncluded | kFlagHeaderPersistent | kFlagHttp11;

// Returns a copy of the reply's bytes. A missing path also gets a reply with bytes, the 404 text,
// so the pointer can be followed for it too. Pass keep only where the connection matters.
std::string answer(const ServedRecords &records, const std::string &path, bool http11, bool *keep = nullptr)
{
  const wendrel::sys::ServedReply reply = records.answer({path, http11});
  if (keep != nullptr) {
    *keep = reply.keep_open;
  }
  return *reply.bytes;
}

TEST(ServedRecords, NamesRootMissingAndAliases)
{
  ServedRecords records{wendrel::options::Settings{}};
  records.on_record({"/index.html", kPrebuilt11, "index"});
  records.on_record({"/a.html", kFlagHeaderIncluded, "a"});
  records.on_alias("/settings", "/index.html");
  // An alias may name a file that has no record; asking for it then gives the 404 answer, not an
  // error here.
  records.on_alias("/nowhere", "/missing.html");
  EXPECT_EQ(answer(records, "/", false), "index");
  EXPECT_EQ(answer(records, "/settings", false), "index");
  EXPECT_EQ(answer(records, "/a.html", false), "a");
  EXPECT_EQ(answer(records, "/nowhere", false), "HTTP/1.0 404 File not found\r\n\r\n");
  // Names must match in full, so a trailing slash makes it another, missing name.
  EXPECT_EQ(answer(records, "/index.html/", false), "HTTP/1.0 404 File not found\r\n\r\n");
  // Once /404.html is recorded, its content replaces the built-in 404 line for the same request.
  records.on_record({"/404.html", kFlagHeaderIncluded, "not found"});
  EXPECT_EQ(answer(records, "/nowhere", false), "not found");
  // Three records and two aliases went in, but /nowhere adds nothing because /missing.html was
  // never recorded.
  EXPECT_EQ(records.size(), 4u);
}

TEST(ServedRecords, OpenOnlyWhereTheHeaderPromisesItToAnHttp11Client)
{
  ServedRecords records{wendrel::options::Settings{}};
  // Staying open takes both sides: /k.html has the persistent flag but closes for an HTTP/1.0
  // client, and /c.shtml lacks the flag, so it closes even for an HTTP/1.1 client.
  records.on_record({"/k.html", kPrebuilt11, "k"});
  records.on_record({"/c.shtml", kFlagHeaderIncluded | kFlagHttp11 | kFlagSsi, "c"});
  bool keep = false;
  answer(records, "/k.html", true, &keep);
  EXPECT_TRUE(keep);
  answer(records, "/k.html", false, &keep);
  EXPECT_FALSE(keep);
  answer(records, "/c.shtml", true, &keep);
  EXPECT_FALSE(keep);
}

TEST(ServedRecords, WithoutAPrebuiltHeaderTheServersOwn)
{
  wendrel::options::Settings settings;
  settings.includeHttpHeader = 0;
  settings.useHttp11 = 1;
  // Pre-built headers only: the server's own tables decide at run time.
  settings.serverID = "Server: mine\r\n";
  settings.includeLastModified = 1;
  settings.mime_types["html"] = "Content-Type: text/x-mine\r\n\r\n";
  ServedRecords records{settings};
  // Flags of 0 mean the bytes hold no header, so the server puts its own in front. The status
  // comes from the name: 404.html gives a 404 even in a subdirectory and when asked for directly.
  records.on_record({"/err/404.html", 0, "gone"});
  records.on_record({"/s.shtml", kFlagSsi, "<!--#t-->"});
  bool keep = false;
  // Content-Length 4 counts "gone". With the length stated, the client knows where the body ends
  // and the connection can stay open.
  EXPECT_EQ(answer(records, "/err/404.html", true, &keep),
            "HTTP/1.1 404 File not found\r\nServer: vorn/2.2.0d (https://vorn.example.org)\r\n"
            "Content-Length: 4\r\nConnection: keep-alive\r\nContent-Type: text/html\r\n\r\ngone");
  EXPECT_TRUE(keep);
  // The length of an SSI page is not settled until its tags are replaced, so there is no
  // Content-Length, and closing the connection marks the end. The page is also marked as not to be
  // cached.
  EXPECT_EQ(answer(records, "/s.shtml", true, &keep),
            "HTTP/1.1 200 OK\r\nServer: vorn/2.2.0d (https://vorn.example.org)\r\nConnection: Close\r\n"
            "Content-Type: text/html\r\nExpires: Fri, 10 Apr 2008 14:00:00 GMT\r\nPragma: no-cache\r\n\r\n"
            "<!--#t-->");
  EXPECT_FALSE(keep);
}

} // namespace
