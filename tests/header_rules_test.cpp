// The "-headers:" rules file: what it accepts and refuses, how patterns
// match, and where its lines land in a stored header.
#include "support/temp_dir.h"
#include "support/tool_run.h"

#include "apps/http/wendrel/options/header_rules.h"

#include "apps/http/wendrel/base/fatal.h"

#include "core/inet_chksum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace wendrel::base;
using namespace vorn::core;
using namespace wendrel::options;

namespace {

// Tests the rules file at two levels. The first tests call parse_header_rules and
// header_pattern_matches directly and compare rules, messages and matches with literal tables;
// refusal() turns a thrown Fatal into its text, so accepted and refused inputs are checked the
// same way. The later tests run the whole tool in a temporary directory and look at its exit
// status, its output and the files it leaves. listed_bytes() and served_of() turn a generated C
// array back into bytes, so that the header is compared as it is served.
std::string refusal(const std::string &text)
{
  try {
    parse_header_rules(text, "rules");
  } catch (const Fatal &f) {
    return f.what();
  }
  return "(accepted)";
}

TEST(HeaderRules, ReadsTheStaticHostsFormat)
{
  const HeaderRules r = parse_header_rules("# comment\r\n/assets/*\r\n  Cache-Control:  public, immutable \r\n"
                                           "\r\n\t# indented comment\n/*.html\n\tX-Frame-Options:DENY\n   \n"
                                           "\tX-Empty:\n/none",
                                           "rules");
  ASSERT_EQ(r.rules.size(), 3u);
  EXPECT_EQ(r.rules[0].pattern, "/assets/*");
  EXPECT_EQ(r.rules[0].lines, std::vector<std::string>{"Cache-Control: public, immutable\r\n"});
  EXPECT_EQ(r.rules[1].pattern, "/*.html");
  EXPECT_EQ(r.rules[1].lines, (std::vector<std::string>{"X-Frame-Options: DENY\r\n", "X-Empty: \r\n"}));
  EXPECT_EQ(r.rules[2].pattern, "/none");
  EXPECT_TRUE(r.rules[2].lines.empty());
}

TEST(HeaderRules, ByteOrderMarkIsSkipped)
{
  const HeaderRules r = parse_header_rules("\xEF\xBB\xBF/a\r\n  X-A: 1\r\n", "rules");
  ASSERT_EQ(r.rules.size(), 1u);
  EXPECT_EQ(r.rules[0].pattern, "/a");
  // Only at the start of the file.
  EXPECT_EQ(refusal("/a\n\xEF\xBB\xBF/b\n"),
            "Refused header rules file \"rules\", line 2: a path pattern must start with \"/\"\n");
}

TEST(HeaderRules, RefusalsNameTheFileAndLine)
{
  const std::string at = "Refused header rules file \"rules\", line ";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"  X-A: 1\n", "1: a header line comes before any path pattern\n"},
      {"/a\n  X-A: 1\nassets/*\n", "3: a path pattern must start with \"/\"\n"},
      {"/a\r\n\r\n  X-A 1\r\n", "3: a header line must read \"Name: value\"\n"},
      {"/a\n  X A: 1\n", "2: \"X A\" is not a header name (an HTTP token)\n"},
      {"/a\n  : 1\n", "2: \"\" is not a header name (an HTTP token)\n"},
      {"/a\n  X(A): 1\n", "2: \"X(A)\" is not a header name (an HTTP token)\n"},
      {"/a\n  X-A: 1\r2\n", "2: the value of X-A holds a control character\n"},
      {std::string("/a\n  X-A: 1\0002\n", 13), "2: the value of X-A holds a control character\n"},
      {"/a\n  X-A: 1\x7f\n", "2: the value of X-A holds a control character\n"},
      {"/a\x01\n", "1: the path pattern holds a control character\n"},
      {"/a\n  content-length: 5\n", "2: Content-Length is written by wendrel itself\n"},
      {"/a\n  Content-Type: text/x\n", "2: Content-Type is written by wendrel itself (use -mime:)\n"},
      {"/a\n  CONTENT-ENCODING: gzip\n", "2: Content-Encoding is written by wendrel itself\n"},
      {"/a\n  Connection: close\n", "2: Connection is written by wendrel itself\n"},
      {"/a\n  Server: x\n", "2: Server is written by wendrel itself (use -svr:)\n"},
      {"/a\n  Last-Modified: x\n", "2: Last-Modified is written by wendrel itself\n"},
      {"/a\n  etag: \"x\"\n", "2: ETag is written by wendrel itself\n"},
      {"/a\n  transfer-encoding: chunked\n",
       "2: Transfer-Encoding would break the response's framing (the body is sent whole)\n"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(refusal(c.text), at + c.message) << c.text;
  }
  // A tab in a value and any byte of a token are fine.
  EXPECT_EQ(refusal("/a\n  X-A!#$%&'*+.^_`|~9: a\tb\n"), "(accepted)");
}

TEST(HeaderRules, StarMatchesAnyRunSlashIncluded)
{
  const struct {
    const char *pattern;
    const char *name;
    bool match;
  } cases[] = {
      {"/index.html", "/index.html", true},
      {"/index.html", "/index.htm", false},
      {"/index.htm", "/index.html", false},
      {"/*", "/css/site.css", true},
      {"/*.html", "/a/b.html", true},
      {"/*.html", "/a.html.gz", false},
      {"/assets/*", "/assets/", true},
      {"/assets/*", "/assets", false},
      {"/a*b*c", "/aXbYbZc", true},
      {"/a*b*c", "/aXcYb", false},
      {"/**", "/x", true},
      {"/*.HTML", "/a.html", false},
      {"/a?", "/ab", false},
      {"/a?", "/a?", true},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(header_pattern_matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

// The bytes of every byte list in text, comments left out.
std::string listed_bytes(const std::string &text)
{
  std::string bytes;
  std::size_t at = 0;
  while ((at = text.find("0x", at)) != std::string::npos) {
    // The nearest comment opener and closer before the match tell whether it lies in a comment: it
    // does when there is an opener with no closer after it.
    const std::size_t open = text.rfind("/*", at);
    const std::size_t close = text.rfind("*/", at);
    if (open == std::string::npos || (close != std::string::npos && close > open)) {
      bytes += static_cast<char>(std::stoi(text.substr(at + 2, 2), nullptr, 16));
    }
    // Moves past this "0x"; without the step, find would return the same place forever.
    at += 2;
  }
  return bytes;
}

// The served bytes of one file's array in the target.
std::string served_of(const std::string &target, const std::string &varname)
{
  // The "[]" ends the name, so a longer name that begins with varname is not taken. If no such
  // array exists, start is npos and substr throws, which fails the test.
  const std::size_t start = target.find("data_" + varname + "[]");
  const std::string array = target.substr(start, target.find("};\r\n\r\n", start) - start);
  const std::string bytes = listed_bytes(array);
  return bytes.substr(bytes.find("HTTP/1."));
}

TEST(HeaderRules, LinesStandBeforeTheEmptyLineInFileOrder)
{
  TempDir d;
  d.write("fs/index.html", "<p>hi</p>");
  d.write("fs/assets/app.js", "x");
  d.write("fs/p.shtml", "<!--#echo var=\"a\"-->");
  d.write("rules", "/*\n  X-All: 1\n/assets/*\n  Cache-Control: public, max-age=31536000, immutable\n"
                   "/*.html\n  Cache-Control: no-cache\n/*.shtml\n  Cache-Control: no-store\n");
  const ToolResult r =
      run_tool(d.path(), {"-headers:rules", "-c", "-11", "-deps:fs.d", "-mime:js=text/javascript", "-svr:demo"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Adding header lines from rules file \"rules\"\n"), std::string::npos) << r.out;
  const std::string target = read_file(d.at("fsdata.c"));
  const struct {
    const char *varname;
    std::string header;
  } cases[] = {
      {"_index_html",
       "HTTP/1.1 200 OK\r\nServer: demo\r\nContent-Length: 9\r\n"
       "Connection: keep-alive\r\nContent-Type: text/html\r\nX-All: 1\r\nCache-Control: no-cache\r\n\r\n"},
      {"_assets_app_js", "HTTP/1.1 200 OK\r\nServer: demo\r\nContent-Length: 1\r\n"
                         "Connection: keep-alive\r\nContent-Type: text/javascript\r\nX-All: 1\r\n"
                         "Cache-Control: public, max-age=31536000, immutable\r\n\r\n"},
      // The SSI type's own lines come first.
      {"_p_shtml", "HTTP/1.1 200 OK\r\nServer: demo\r\nConnection: Close\r\n"
                   "Content-Type: text/html\r\nExpires: Fri, 10 Apr 2008 14:00:00 GMT\r\nPragma: no-cache\r\n"
                   "X-All: 1\r\nCache-Control: no-store\r\n\r\n"},
  };
  for (const auto &c : cases) {
    const std::string served = served_of(target, c.varname);
    // The expected text includes the closing empty line, so comparing the first bytes also proves
    // that no further header line follows.
    ASSERT_EQ(served.substr(0, c.header.size()), c.header) << c.varname;
    // The checksum table's header row covers exactly the longer header.
    char row[64];
    // The row holds offset 0, the checksum and the length of the whole header, so figures taken
    // before the rule lines were added would not fit.
    std::snprintf(row, sizeof row, "{0, 0x%04x, %zu},\r\n",
                  vorn_standard_chksum(c.header.data(), static_cast<int>(c.header.size())), c.header.size());
    EXPECT_NE(target.find(std::string("chksums_") + c.varname + "[] = {\r\n" + row), std::string::npos) << c.varname;
  }
  EXPECT_NE(read_file(d.at("fs.d")).find(" rules"), std::string::npos) << read_file(d.at("fs.d"));
}

TEST(HeaderRules, RefusedBeforeAnythingIsMade)
{
  TempDir d;
  d.write("fs/index.html", "x");
  d.write("bad", "/a\n  Content-Length: 1\n");
  d.write("good", "/a\n  X-A: 1\n");
  d.mkdir("dir");
  // Both orders of -e and -headers: give the same refusal, and the "Adding" line before it shows
  // that the rules had loaded by then. A second -headers: is refused even when it names the same
  // file.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-headers:bad"}, "Refused header rules file \"bad\", line 2: Content-Length is written by wendrel itself\n"},
      {{"-headers:missing"}, "Failed to read file \"missing\"\n"},
      {{"-headers:dir"}, "Failed to read file \"dir\"\n"},
      {{"-headers:good", "-e"},
       "Adding header lines from rules file \"good\"\n"
       "Refused -headers: with -e: there is no header to add lines to\n"},
      {{"-e", "-headers:good"},
       "Adding header lines from rules file \"good\"\n"
       "Refused -headers: with -e: there is no header to add lines to\n"},
      {{"-headers:good", "-headers:good"},
       "Adding header lines from rules file \"good\"\n"
       "Refused a second -headers: file \"good\": give one rules file\n"},
  };
  for (const auto &c : cases) {
    const ToolResult r = run_tool(d.path(), c.args);
    EXPECT_EQ(r.status, 255) << c.args[0];
    EXPECT_EQ(r.out, banner() + c.message) << c.args[0];
    // All cases share one directory, so a target or temporary file left by a run would show here
    // and in the runs after it.
    EXPECT_FALSE(file_exists(d.at("fsdata.c")));
    EXPECT_FALSE(file_exists(d.at("fsdata.tmp")));
  }
}

TEST(HeaderRules, TheRulesFileIsNeverWrittenOver)
{
  TempDir d;
  d.write("fs/index.html", "x");
  d.write("rules", "/a\n  X-A: 1\n");
  // The second case writes the path in two ways, "./rules" and "rules", so comparing the strings
  // alone would miss that they are one file.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-headers:rules", "-f:rules"},
       "Target file \"rules\" is the header rules file of this run; choose another name\n"},
      {{"-headers:./rules", "-deps:rules"},
       "Dependency file \"rules\" is the header rules file of this run; choose another name\n"},
  };
  for (const auto &c : cases) {
    const ToolResult r = run_tool(d.path(), c.args);
    EXPECT_EQ(r.status, 255) << c.args[1];
    EXPECT_TRUE(r.out.ends_with("\r\n\r\n" + c.message)) << r.out;
    // A refusal that came after opening the file for writing could already have emptied it, so the
    // content is checked as well.
    EXPECT_EQ(read_file(d.at("rules")), "/a\n  X-A: 1\n");
  }
}

// A static host's "/" for the home page, or a typo, would leave the page
// without its lines unseen.
TEST(HeaderRules, ARuleThatMatchesNoFileIsTold)
{
  TempDir d;
  d.write("fs/index.html", "x");
  d.write("fs/sub/index.html", "x");
  d.write("rules", "/\n  Cache-Control: no-cache\n/asset/*\n  X-A: 1\n/*.html\n  X-B: 1\n/sub/\n  X-C: 1\n");
  // With -q the warnings are still printed, and they make up the whole output; the exit status
  // stays 0.
  const ToolResult r = run_tool(d.path(), {"-headers:rules", "-q"});
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string folder = " (records are named by their files, as /index.html, never by a folder)\n";
  EXPECT_EQ(r.out, "WARNING: header rule \"/\" (line 1 of \"rules\") matches no file" + folder +
                       "WARNING: header rule \"/asset/*\" (line 3 of \"rules\") matches no file\n"
                       "WARNING: header rule \"/sub/\" (line 7 of \"rules\") matches no file" +
                       folder);
}

TEST(HeaderRules, AHeaderBeyondSixtyFourKibibytesIsRefused)
{
  TempDir d;
  d.write("fs/sub/index.html", "x");
  // The added line alone has 70010 bytes: 8 for "X-Long: ", 70000 letters and CR LF. The other 111
  // of the reported 70121 are the rest of the header, which counts towards the limit too.
  d.write("rules", "/*\n  X-Long: " + std::string(70000, 'a') + "\n");
  const ToolResult r = run_tool(d.path(), {"-headers:rules"});
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.out.find("HTTP header too large: \"/sub/index.html\" (70121 bytes; the limit is 65535 bytes)\n"),
            std::string::npos)
      << r.out.substr(0, 500);
}

} // namespace
