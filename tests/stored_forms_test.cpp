// "-precompressed:": x.gz (x.br) stored as x, its twin left out, never for
// SSI files and never compressed again.
#include "support/fake_tree.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// The record names in target order, from the arrays' name comments.
std::vector<std::string> records(const std::string &target)
{
  std::vector<std::string> names;
  const std::regex comment(R"(\r\n/\* (/[^ ]*) \(\d+ chars\) \*/\r\n)");
  for (std::sregex_iterator it(target.begin(), target.end(), comment), end; it != end; ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

// The header's text as its comments show it.
std::string header_of(const std::string &target, const std::string &varname)
{
  const std::size_t start = target.find("data_" + varname + "[]");
  if (start == std::string::npos) {
    return "(no array " + varname + ")";
  }
  const std::string array = target.substr(start, target.find("/* raw file data", start) - start);
  std::string shown;
  for (std::size_t at = array.find("/* \""); at != std::string::npos; at = array.find("/* \"", at + 1)) {
    shown += array.substr(at + 4, array.find("\" (", at) - at - 4);
  }
  return shown;
}

std::string raw_comment(const std::string &target, const std::string &varname)
{
  const std::size_t at = target.find("/* raw file data", target.find("data_" + varname + "[]"));
  return target.substr(at, target.find("*/", at) + 2 - at);
}

TEST(StoredForms, TheCompressedFileStandsForItsTwin)
{
  TempDir d;
  d.write("fs/index.html", "<p>plain</p>");
  d.write("fs/index.html.gz", std::string("\x1f\x8b-gzip-bytes", 13));
  d.write("fs/js/app.js.gz", "\x1f\x8bgz-of-app");
  d.write("fs/css/a.css.br", "br-of-css");
  d.write("fs/404.html.gz", "\x1f\x8bgz-404");
  d.write("fs/p.shtml", "<!--#echo var=\"a\"-->");
  d.write("fs/p.shtml.gz", "ssi-gz");
  d.write("fs/q.shtml.gz", "lone-ssi-gz");
  const ToolResult r = run_tool(d.path(), {"-precompressed:gz,br", "-deps:fs.d", "-gzip", "-svr:demo"});
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string target = read_file(d.at("fsdata.c"));
  EXPECT_EQ(records(target), (std::vector<std::string>{"/css/a.css", "/js/app.js", "/404.html", "/index.html",
                                                       "/p.shtml", "/p.shtml.gz", "/q.shtml.gz"}));
  EXPECT_NE(r.out.find("processing /css/a.css.br as /css/a.css...\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("skipping /index.html, as index.html.gz stands for index.html (-precompressed option)...\r\n"
                       "processing /index.html.gz as /index.html...\r\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(header_of(target, "_index_html"), "HTTP/1.0 200 OK\r\nServer: demo\r\nContent-Length: 13\r\n"
                                              "Content-Encoding: gzip\r\nContent-Type: text/html\r\n\r\n");
  EXPECT_EQ(raw_comment(target, "_index_html"), "/* raw file data (13 bytes) */");
  EXPECT_EQ(header_of(target, "_css_a_css"), "HTTP/1.0 200 OK\r\nServer: demo\r\nContent-Length: 9\r\n"
                                             "Content-Encoding: br\r\nContent-Type: text/css\r\n\r\n");
  EXPECT_EQ(header_of(target, "_404_html").substr(0, 29), "HTTP/1.0 404 File not found\r\n");
  // SSI files are read by the server as they stand: the .gz beside one is a file of its own.
  EXPECT_EQ(header_of(target, "_p_shtml_gz").find("Encoding"), std::string::npos);
  EXPECT_EQ(header_of(target, "_q_shtml_gz").find("Encoding"), std::string::npos);
  // Both twins stay inputs of the target.
  const std::string deps = read_file(d.at("fs.d"));
  EXPECT_NE(deps.find("fs/index.html "), std::string::npos) << deps;
  EXPECT_NE(deps.find("fs/index.html.gz"), std::string::npos) << deps;
}

TEST(StoredForms, WhichFileWinsAndWhatStaysAsItWas)
{
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> files;
    std::vector<std::string> records;
    std::string message;
  } cases[] = {
      // The list's order decides between a .gz and a .br.
      {{"-precompressed:gz,br"},
       {"x.txt", "x.txt.br", "x.txt.gz"},
       {"/x.txt"},
       "skipping /x.txt.br, as x.txt.gz stands for x.txt (-precompressed option)...\r\n"},
      {{"-precompressed:br,gz"},
       {"x.txt", "x.txt.br", "x.txt.gz"},
       {"/x.txt"},
       "skipping /x.txt.gz, as x.txt.br stands for x.txt (-precompressed option)...\r\n"},
      // Only the extensions listed.
      {{"-precompressed:gz"}, {"x.txt", "x.txt.br"}, {"/x.txt", "/x.txt.br"}, ""},
      // An excluded stored form stands for nothing.
      {{"-precompressed:gz", "-x:gz"}, {"x.txt", "x.txt.gz"}, {"/x.txt"}, ""},
      {{"-precompressed:gz", "-exclude:*.gz"}, {"x.txt", "x.txt.gz"}, {"/x.txt"}, ""},
      {{"-precompressed:gz", "-exclude:/x.txt.gz", "-defl"}, {"x.txt", "x.txt.gz"}, {"/x.txt"}, ""},
      // The exclude list and the exclude patterns see a stored form as the name it stands for.
      {{"-precompressed:gz", "-exclude:*.map", "-defl"},
       {"a.js", "a.js.map", "a.js.map.gz"},
       {"/a.js"},
       "skipping /a.js.map.gz by exclude pattern \"*.map\" (-exclude: option)...\r\n"},
      {{"-precompressed:gz", "-x:map"},
       {"a.js", "a.js.map", "a.js.map.gz"},
       {"/a.js"},
       "skipping /a.js.map.gz by exclude list (-x option)...\r\n"},
      // A stored form of a stored form: x.txt.gz gives way and x.txt stays.
      {{"-precompressed:gz"},
       {"x.txt", "x.txt.gz", "x.txt.gz.gz"},
       {"/x.txt", "/x.txt.gz"},
       "skipping /x.txt.gz, as x.txt.gz.gz stands for x.txt.gz (-precompressed option)...\r\n"},
      // A name that is the extension alone stands for no file.
      {{"-precompressed:gz"}, {".gz"}, {"/.gz"}, ""},
  };
  for (const auto &c : cases) {
    const std::string what = testing::PrintToString(c.args) + " " + testing::PrintToString(c.files);
    FakeTree tree;
    for (const std::string &f : c.files) {
      tree.file("fs/" + f, (f.ends_with(".gz") ? "\x1f\x8b" : "") + ("bytes of " + f));
    }
    const FakeWalk r = walk_fake_tree(tree, c.args);
    ASSERT_TRUE(r.ok) << what << r.out;
    EXPECT_EQ(records(r.data), c.records) << what;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << what << r.out;
  }
}

TEST(StoredForms, ListsRefused)
{
  TempDir d;
  d.write("fs/index.html", "x");
  const std::string use = "\": use a list of gz and br (e.g., -precompressed:gz,br)\n";
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-precompressed:zip"}, "Invalid option \"-precompressed:zip" + use},
      {{"-precompressed:"}, "Invalid option \"-precompressed:" + use},
      {{"-precompressed:gz,,br"}, "Invalid option \"-precompressed:gz,,br" + use},
      {{"-precompressed:GZ"}, "Invalid option \"-precompressed:GZ" + use},
      {{"-precompressed:gz", "-e"}, "Refused -precompressed: with -e: no header could say the bytes are compressed\n"},
  };
  for (const auto &c : cases) {
    const ToolResult r = run_tool(d.path(), c.args);
    EXPECT_EQ(r.status, 255) << c.args[0];
    EXPECT_EQ(r.out, banner() + c.message) << c.args[0];
  }
}

// The browser would fail to decode the page: a file standing for its twin
// under Content-Encoding: gzip must at least begin as a gzip stream does.
TEST(StoredForms, AGzFileThatIsNoGzipStreamIsRefused)
{
  const struct {
    std::string bytes;
    int status;
  } cases[] = {
      {"plain text", 255}, {"version lfs pointer\noid sha256:0\nsize 9\n", 255}, {"", 255}, {"\x1f", 255},
      {"\x1f\x8b", 0},
  };
  for (const auto &c : cases) {
    TempDir d;
    d.write("fs/js/app.js.gz", c.bytes);
    d.write("fs/js/app.js", "plain");
    const ToolResult r = run_tool(d.path(), {"-precompressed:gz,br", "-q"});
    EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.bytes) << r.out;
    if (c.status != 0) {
      EXPECT_EQ(r.out, "Refused /js/app.js.gz for -precompressed:gz: it holds no gzip stream "
                       "(its first bytes are not 1f 8b)\n");
      EXPECT_FALSE(file_exists(d.at("fsdata.c")));
    }
  }
  // Brotli has no signature to check, and a .gz beside an SSI name is a file of its own.
  TempDir d;
  d.write("fs/a.css.br", "anything");
  d.write("fs/p.shtml.gz", "anything");
  EXPECT_EQ(run_tool(d.path(), {"-precompressed:gz,br"}).status, 0);
}

} // namespace
