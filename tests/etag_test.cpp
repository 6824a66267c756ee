// "-etag": the tag is XXH3-64 of the bytes as stored, in a fixed place of
// the header, and SSI files get none.
#include "support/temp_dir.h"
#include "support/tool_run.h"

#include "apps/http/wendrel/convert/etag.h"

#include <gtest/gtest.h>

#include <string>

using namespace wendrel::convert;

#if WENDREL_HAVE_XXHASH

namespace {

std::span<const unsigned char> bytes(std::string_view text)
{
  return {reinterpret_cast<const unsigned char *>(text.data()), text.size()};
}

TEST(Etag, XXH3OfTheBytesInSixteenLowerCaseDigits)
{
  // XXH3-64's published value for no input; its output is frozen since 0.8.
  EXPECT_EQ(etag_line(bytes("")), "ETag: \"2d06800538d394c2\"\r\n");
  const std::string tag = etag_line(bytes("<html>hi</html>\n"));
  EXPECT_EQ(tag.size(), 26u);
  EXPECT_EQ(tag.find_first_not_of("0123456789abcdef", 7), 23u) << tag;
  EXPECT_NE(tag, etag_line(bytes("<html>hi</html>\r")));
}

// The header's text up to its empty line, from the comments' bytes.
std::string header_lines(const std::string &target, const std::string &varname)
{
  const std::size_t start = target.find("data_" + varname + "[]");
  const std::string array = target.substr(start, target.find("/* raw file data", start) - start);
  std::string shown;
  for (std::size_t at = array.find("/* \""); at != std::string::npos; at = array.find("/* \"", at + 1)) {
    shown += array.substr(at + 4, array.find("\" (", at) - at - 4);
  }
  return shown;
}

TEST(Etag, AfterLastModifiedBeforeConnectionAndNotForSsi)
{
  TempDir d;
  const std::string page = "<p>" + std::string(4000, 'a') + "</p>";
  d.write("fs/index.html", page);
  d.write("fs/p.shtml", "<!--#echo var=\"a\"-->");
  const ToolResult r = run_tool(d.path(), {"-etag", "-m", "-11", "-svr:demo"});
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string target = read_file(d.at("fsdata.c"));
  const std::string html = header_lines(target, "_index_html");
  const std::string tag = etag_line(bytes(page));
  // (The Last-Modified comment shows a stray quote of its own.)
  EXPECT_NE(html.find(" GMT\"\r\n" + tag + "Connection: keep-alive\r\n"), std::string::npos) << html;
  EXPECT_EQ(header_lines(target, "_p_shtml").find("ETag"), std::string::npos);

#if WENDREL_HAVE_LIBDEFLATE
  // Compressed, the tag names the stream, and the header still says so once.
  const ToolResult z = run_tool(d.path(), {"-etag", "-gzip"});
  ASSERT_EQ(z.status, 0) << z.out;
  const std::string gz = header_lines(read_file(d.at("fsdata.c")), "_index_html");
  EXPECT_EQ(gz.find(tag), std::string::npos) << gz;
  EXPECT_NE(gz.find("ETag: \""), std::string::npos) << gz;
  EXPECT_NE(gz.find("\"\r\nContent-Encoding: gzip\r\nContent-Type: text/html\r\n"), std::string::npos) << gz;
#endif
}

TEST(Etag, SameBytesSameTagWhateverTheName)
{
  TempDir d;
  d.write("fs/a.txt", "same");
  d.write("fs/b.txt", "same");
  ASSERT_EQ(run_tool(d.path(), {"-etag", "-q"}).status, 0);
  const std::string target = read_file(d.at("fsdata.c"));
  const std::string tag = etag_line(bytes("same"));
  EXPECT_NE(header_lines(target, "_a_txt").find(tag), std::string::npos);
  EXPECT_NE(header_lines(target, "_b_txt").find(tag), std::string::npos);
}

TEST(Etag, RefusedWithoutHeaders)
{
  TempDir d;
  d.write("fs/a.txt", "a");
  for (const std::vector<std::string> &args : {std::vector<std::string>{"-etag", "-e"}, {"-e", "-etag"}}) {
    const ToolResult r = run_tool(d.path(), args);
    EXPECT_EQ(r.status, 255) << args[0];
    EXPECT_EQ(r.out, banner() + "Refused -etag with -e: there is no header to hold the tag\n") << args[0];
  }
}

} // namespace

#endif
