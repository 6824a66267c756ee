/*
 * Checks the HTTP header section written for a file, and the content type chosen from its name.
 * The header tests go through header(), which runs file_write_http_header into a StringSink and
 * hands back both the C text the sink collected and the raw bytes the call returned. Expected text
 * is compared whole, by a stretch of it, or after header_bytes has turned its byte lists back into
 * bytes. The content type tests call content_type_for on tables of names and also compare what it
 * prints. The last test uses real files, since it is about which file's time ends up in the
 * header.
 */
#include "support/in_process.h"
#include "support/reference.h"
#include "support/temp_dir.h"

#include "apps/http/wendrel/convert/file_reader.h"
#include "apps/http/wendrel/convert/http_header.h"

#include "apps/http/wendrel/encode/output_form.h"

#include "apps/http/wendrel/options/mime_types.h"

#include "core/inet_chksum.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <cstdio>
#include <string>

using namespace vorn::core;
using namespace wendrel::options;
using namespace wendrel::encode;
using namespace wendrel::convert;

namespace {

// The two views of one header: text is the C source with its comments and hex lists, bytes is the
// plain header as the call returned it.
struct HeaderResult {
  std::string text;
  std::string bytes;
};

// Passes the name twice, bare and with a leading slash. With content_len false the cases expect no
// Content-Length line. A caller that leaves modified out gets an empty time.
HeaderResult header(const Settings &s, const char *name, int size, bool content_len = true,
                    wendrel::sys::FileTime modified = {})
{
  wendrel::output::StringSink sink;
  HeaderResult r;
  r.bytes = file_write_http_header(sink, s, form_traits(s.form), name, std::string("/") + name,
                                   {size, nullptr, modified, {}, {}}, content_len);
  // The sink ends with this call, so its text is copied into the result.
  r.text = sink.text();
  return r;
}

// The line has to bring its own \r\n: it goes into the header as given, and the 14 bytes counted
// for "Server: demo\r\n" include those two.
Settings with_server(const char *line)
{
  Settings s;
  s.serverID = line;
  return s;
}

TEST(HttpHeader, WorkedExampleWithServerDemo)
{
  const HeaderResult r = header(with_server("Server: demo\r\n"), "index.html", 1234);
  // Sixteen bytes fill a row, so the 17-byte status line leaves its 0x0a alone on a second one.
  // The "18+" counts the 16 bytes of "Content-Length: " and the line end; the plus stands for the
  // digits, here four, which makes 22 bytes in the list.
  EXPECT_EQ(r.text, "\r\n/* HTTP header */"
                    "\r\n/* \"HTTP/1.0 200 OK\r\n\" (17 bytes) */\r\n"
                    "0x48,0x54,0x54,0x50,0x2f,0x31,0x2e,0x30,0x20,0x32,0x30,0x30,0x20,0x4f,0x4b,0x0d,\r\n"
                    "0x0a,"
                    "\r\n/* \"Server: demo\r\n\" (14 bytes) */\r\n"
                    "0x53,0x65,0x72,0x76,0x65,0x72,0x3a,0x20,0x64,0x65,0x6d,0x6f,0x0d,0x0a,"
                    "\r\n/* \"Content-Length: 1234\r\n\" (18+ bytes) */\r\n"
                    "0x43,0x6f,0x6e,0x74,0x65,0x6e,0x74,0x2d,0x4c,0x65,0x6e,0x67,0x74,0x68,0x3a,0x20,\r\n"
                    "0x31,0x32,0x33,0x34,0x0d,0x0a,"
                    "\r\n/* \"Content-Type: text/html\r\n\r\n\" (27 bytes) */\r\n"
                    "0x43,0x6f,0x6e,0x74,0x65,0x6e,0x74,0x2d,0x54,0x79,0x70,0x65,0x3a,0x20,0x74,0x65,\r\n"
                    "0x78,0x74,0x2f,0x68,0x74,0x6d,0x6c,0x0d,0x0a,0x0d,0x0a,");
  // The parts joined without comments: 17 + 14 + 22 + 27 = 80 bytes.
  EXPECT_EQ(r.bytes, "HTTP/1.0 200 OK\r\nServer: demo\r\nContent-Length: 1234\r\nContent-Type: text/html\r\n\r\n")
      << "the bytes are returned without checksums too";
}

TEST(HttpHeader, ReturnsTheSameBytesWithChecksums)
{
  Settings s = with_server("Server: demo\r\n");
  const HeaderResult plain = header(s, "index.html", 1234);
  // Set after the first call, so the two results differ in this one setting only.
  s.precalcChksum = 1;
  const HeaderResult r = header(s, "index.html", 1234);
  EXPECT_EQ(r.bytes, plain.bytes);
  EXPECT_EQ(r.text, plain.text);
}

// One file name with the two switches that change its header: http11 goes into useHttp11,
// content_len is handed to header().
struct PartCase {
  const char *name;
  u8_t http11;
  bool content_len;
  const char *expected_parts; // the header's bytes, in order
};

// The bytes a header section holds, read back from its byte lists.
std::string header_bytes(const std::string &text)
{
  std::string bytes;
  // An entry such as "0x48," is five characters, so the search goes on behind its comma and steps
  // over row breaks and comments. A quoted comment that held "0x" itself would be misread as a
  // byte, so the server lines used with this must not contain it.
  for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 5)) {
    bytes += static_cast<char>(std::stoi(text.substr(at + 2, 2), nullptr, 16));
  }
  return bytes;
}

TEST(HttpHeader, PartsByNameSsiAndVersion)
{
  const PartCase cases[] = {
      {"404.html", 0, true, "HTTP/1.0 404 File not found\r\nS\r\nContent-Length: 5\r\nContent-Type: text/html\r\n\r\n"},
      {"404.html", 1, true,
       "HTTP/1.1 404 File not found\r\nS\r\nContent-Length: 5\r\nConnection: keep-alive\r\n"
       "Content-Type: text/html\r\n\r\n"},
      {"400.txt", 0, true, "HTTP/1.0 400 Bad Request\r\nS\r\nContent-Length: 5\r\nContent-Type: text/plain\r\n\r\n"},
      {"501.js", 1, true,
       "HTTP/1.1 501 Not Implemented\r\nS\r\nContent-Length: 5\r\nConnection: keep-alive\r\n"
       "Content-Type: application/javascript\r\n\r\n"},
      {"x404.html", 0, true, "HTTP/1.0 200 OK\r\nS\r\nContent-Length: 5\r\nContent-Type: text/html\r\n\r\n"},
      {"page.shtml", 0, false,
       "HTTP/1.0 200 OK\r\nS\r\nContent-Type: text/html\r\nExpires: Fri, 10 Apr 2008 14:00:00 GMT\r\n"
       "Pragma: no-cache\r\n\r\n"},
      {"page.ssi", 1, false,
       "HTTP/1.1 200 OK\r\nS\r\nConnection: Close\r\nContent-Type: text/html\r\nExpires: Fri, 10 Apr 2008 "
       "14:00:00 GMT\r\nPragma: no-cache\r\n\r\n"},
      {"css", 0, true, "HTTP/1.0 200 OK\r\nS\r\nContent-Length: 5\r\nContent-Type: text/css\r\n\r\n"},
      {"a.ram", 0, true, "HTTP/1.0 200 OK\r\nS\r\nContent-Length: 5\r\nContent-Type: application/javascript\r\n\r\n"},
  };
  for (const PartCase &c : cases) {
    Settings s = with_server("S\r\n");
    s.useHttp11 = c.http11;
    const HeaderResult r = header(s, c.name, 5, c.content_len);
    // Both views are held against the same string, so the hex lists and the returned bytes cannot
    // drift apart.
    EXPECT_EQ(header_bytes(r.text), c.expected_parts) << c.name;
    EXPECT_EQ(r.bytes, c.expected_parts) << c.name;
  }
}

// A server line may hold comment marks, which would end the C comment early. They are broken up
// with a backslash in the quoted text only, and the count stays that of the real line: 8 + 7 + 2 =
// 17 bytes.
TEST(HttpHeader, CommentsAndLineBreaksWhereTheTextIsUnusual)
{
  const struct {
    const char *server;
    const char *name;
    int size;
    bool content_len;
    const char *expected; // a stretch of the section's text
  } cases[] = {
      // The comment quotes the SSI part's line ends as they are.
      {"S\r\n", "a.shtml", 1, false,
       "\r\n/* \"Content-Type: text/html\r\nExpires: Fri, 10 Apr 2008 14:00:00 GMT\r\n"
       "Pragma: no-cache\r\n\r\n\" (85 bytes) */\r\n"},
      // "Content-Length: 0" puts its digit on the second line.
      {"S\r\n", "e.txt", 0, true, "0x3a,0x20,\r\n0x30,0x0d,0x0a,\r\n/* \"Content-Type"},
      {"Server: a*/b/*c\r\n", "a.html", 1, true, "/* \"Server: a*\\/b/\\*c\r\n\" (17 bytes) */"},
  };
  for (const auto &c : cases) {
    const std::string text = header(with_server(c.server), c.name, c.size, c.content_len).text;
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.name << "\n" << text;
  }
}

// type is the whole last header line with the blank line that ends the header; message is the
// exact standard output, empty when the extension is known.
struct TypeCase {
  const char *name;
  const char *type;
  const char *message;
};

// The lookup is case sensitive and takes the text after the last dot, or the whole name if there
// is none, as for README. A name ending in a dot has no extension at all and gets a message of its
// own. Each miss falls back to text/plain.
TEST(ContentType, ByLastExtensionWithMessagesForDefaults)
{
  const TypeCase cases[] = {
      {"index.html", "Content-Type: text/html\r\n\r\n", ""},
      {"a.tar.gz", "Content-Type: text/plain\r\n\r\n",
       "failed to get file type for extension \"gz\", using default.\n"},
      {"INDEX.HTML", "Content-Type: text/plain\r\n\r\n",
       "failed to get file type for extension \"HTML\", using default.\n"},
      {"README", "Content-Type: text/plain\r\n\r\n",
       "failed to get file type for extension \"README\", using default.\n"},
      {"name.", "Content-Type: text/plain\r\n\r\n", "failed to get extension for file \"name.\", using default.\n"},
      {".json", "Content-Type: application/json\r\n\r\n", ""},
      {"x.ico", "Content-Type: image/x-icon\r\n\r\n", ""},
      {"x.xsl", "Content-Type: text/xml\r\n\r\n", ""},
      {"x.cls", "Content-Type: application/octet-stream\r\n\r\n", ""},
  };
  for (const TypeCase &c : cases) {
    const char *type = nullptr;
    // The Settings here is a temporary that is gone before type is compared, so a built-in type's
    // text must outlive the settings it was looked up with.
    EXPECT_EQ(capture_stdout([&] { type = content_type_for(Settings{}, c.name, c.name); }), c.message) << c.name;
    EXPECT_STREQ(type, c.type) << c.name;
  }
}

// The rows after the first twenty, for what today's web interfaces serve.
TEST(ContentType, WebTypesOfTheLaterRows)
{
  const TypeCase cases[] = {
      {"a.svg", "Content-Type: image/svg+xml\r\n\r\n", ""},
      {"a.mjs", "Content-Type: application/javascript\r\n\r\n", ""},
      {"a.wasm", "Content-Type: application/wasm\r\n\r\n", ""},
      {"a.woff", "Content-Type: font/woff\r\n\r\n", ""},
      {"a.woff2", "Content-Type: font/woff2\r\n\r\n", ""},
      {"a.ttf", "Content-Type: font/ttf\r\n\r\n", ""},
      {"a.otf", "Content-Type: font/otf\r\n\r\n", ""},
      {"a.webp", "Content-Type: image/webp\r\n\r\n", ""},
      {"a.avif", "Content-Type: image/avif\r\n\r\n", ""},
      {"a.jpeg", "Content-Type: image/jpeg\r\n\r\n", ""},
      {"app.js.map", "Content-Type: application/json\r\n\r\n", ""},
      {"site.webmanifest", "Content-Type: application/manifest+json\r\n\r\n", ""},
      {"a.txt", "Content-Type: text/plain\r\n\r\n", ""},
      {"a.csv", "Content-Type: text/csv\r\n\r\n", ""},
      {"a.mp4", "Content-Type: video/mp4\r\n\r\n", ""},
      {"a.webm", "Content-Type: video/webm\r\n\r\n", ""},
      {"a.mp3", "Content-Type: audio/mpeg\r\n\r\n", ""},
      {"a.wav", "Content-Type: audio/wav\r\n\r\n", ""},
      {"a.bin", "Content-Type: application/octet-stream\r\n\r\n", ""},
      // Still byte for byte, on the text after the last dot only.
      {"a.SVG", "Content-Type: text/plain\r\n\r\n", "failed to get file type for extension \"SVG\", using default.\n"},
      {"a.svg.gz", "Content-Type: text/plain\r\n\r\n",
       "failed to get file type for extension \"gz\", using default.\n"},
      {"a.svgz", "Content-Type: text/plain\r\n\r\n",
       "failed to get file type for extension \"svgz\", using default.\n"},
  };
  for (const TypeCase &c : cases) {
    const char *type = nullptr;
    EXPECT_EQ(capture_stdout([&] { type = content_type_for(Settings{}, c.name, c.name); }), c.message) << c.name;
    EXPECT_STREQ(type, c.type) << c.name;
  }
  Settings given;
  // svg has a built-in row, image/svg+xml, so this shows an added type winning over it. Only the
  // bare type is given; the "Content-Type: " and the closing blank line are added to it.
  add_mime_types(given.mime_types, "svg=image/x-svg");
  EXPECT_STREQ(content_type_for(given, "a.svg", "/a.svg"), "Content-Type: image/x-svg\r\n\r\n")
      << "-mime: is asked first";
}

// The time is the open file's: a file renamed over the name after the
// opening does not lend the header its time.
TEST(HttpHeader, LastModifiedAtTheEpochFromTheOpenFile)
{
  TempDir dir;
  dir.write("a.txt", "x");
  dir.write("b.txt", "y");
  const struct timeval epoch[2] = {{0, 0}, {0, 0}};
  // One day after the epoch, so a header dated from b.txt would say 02 Jan and not match.
  const struct timeval later[2] = {{86400, 0}, {86400, 0}};
  ASSERT_EQ(utimes(dir.at("a.txt").c_str(), epoch), 0);
  ASSERT_EQ(utimes(dir.at("b.txt").c_str(), later), 0);
  Settings s = with_server("S\r\n");
  s.includeLastModified = 1;
  std::string text;
  // An ASSERT that fails in here leaves only the lambda; text then stays empty and the check below
  // fails as well.
  capture_stdout([&] {
    const InDirectory in(dir.path());
    const wendrel::sys::TreeHandle here = wendrel::sys::system_tree().open_directory(".");
    FoundFile found;
    found.info = wendrel::sys::file_status("a.txt");
    found.dir = &here;
    // The order matters: the reader opens the old a.txt, then the rename puts b.txt under that
    // name, and only then is the header written from file.modified().
    const FileReader file("a.txt", nullptr, found);
    ASSERT_EQ(std::rename("b.txt", "a.txt"), 0);
    text = header(s, "a.txt", file.size(), true, file.modified()).text;
  });
  // The rows hold 16 + 16 + 14 = 46 bytes: 15 for "Last-Modified: ", 29 for the date and 2 for the
  // line end.
  EXPECT_NE(text.find("\r\n/* \"Last-Modified: Thu, 01 Jan 1970 00:00:00 GMT\"\r\n\" (46+ bytes) */\r\n"
                      "0x4c,0x61,0x73,0x74,0x2d,0x4d,0x6f,0x64,0x69,0x66,0x69,0x65,0x64,0x3a,0x20,0x54,\r\n"
                      "0x68,0x75,0x2c,0x20,0x30,0x31,0x20,0x4a,0x61,0x6e,0x20,0x31,0x39,0x37,0x30,0x20,\r\n"
                      "0x30,0x30,0x3a,0x30,0x30,0x3a,0x30,0x30,0x20,0x47,0x4d,0x54,0x0d,0x0a,\r\n/* \"Content"),
            std::string::npos)
      << text;
}

} // namespace
