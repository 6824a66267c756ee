/*
 * Checks the JSON report and the flash budget on hand-made ConvertedFile records, without
 * converting a file. Names pass through json_string, report_text lists files and aliases and adds
 * up their sizes, and check_flash_budget compares the sum of the arrays with a limit and throws a
 * Fatal naming the largest files. Expected texts are compared whole, so key order, spacing and
 * line breaks are part of what is fixed here.
 */
#include "apps/http/wendrel/report/report.h"

#include "apps/http/wendrel/base/fatal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace wendrel::base;
using namespace wendrel::report;

namespace {

TEST(Report, NamesAsJsonStrings)
{
  // Control bytes below 0x20, quotes and backslashes are escaped; 0x7f and valid UTF-8 pass
  // through unchanged. U+FFFD is ef bf bd in UTF-8, and a broken sequence gives one for each of
  // its bytes, so the two bytes of "\xe2\x82" become two.
  const struct {
    std::string bytes;
    std::string json;
  } cases[] = {
      {"/index.html", "\"/index.html\""},
      {"/a\"b\\c", "\"/a\\\"b\\\\c\""},
      {std::string("/\x01\t\x1f\x7f", 5), "\"/\\u0001\\u0009\\u001f\x7f\""},
      {"/\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80", "\"/\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80\""},
      // Not UTF-8: each byte that starts no valid sequence becomes U+FFFD.
      {"/\xe9t\xe9", "\"/\xef\xbf\xbdt\xef\xbf\xbd\""},
      {"/\xc0\xaf", "\"/\xef\xbf\xbd\xef\xbf\xbd\""},                                 // overlong "/"
      {"/\xed\xa0\x80", "\"/\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},                 // a surrogate
      {"/\xf4\x90\x80\x80", "\"/\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""}, // past U+10FFFF
      {"/\xe2\x82", "\"/\xef\xbf\xbd\xef\xbf\xbd\""},                                 // cut short
  };
  for (const auto &c : cases) {
    EXPECT_EQ(json_string(c.bytes), c.json) << c.bytes;
  }
}

// Fields not set here keep their defaults, which the report shows as encoding "identity", type
// null, header 0 and checksums 0.
wendrel::convert::ConvertedFile file(const char *name, long long array)
{
  wendrel::convert::ConvertedFile f;
  f.qualifiedName = name;
  f.size = 10;
  f.stored = 10;
  f.array = array;
  return f;
}

TEST(Report, WholeTextWithAndWithoutAliases)
{
  wendrel::convert::ConvertedFile index = file("/index.html", 598);
  index.size = 1200;
  index.stored = 480;
  index.encoding = "deflate";
  index.type = "text/html";
  index.header = 92;
  // Three rows are reported as 24 under "checksums", eight for each row.
  index.chksum_rows = 3;
  wendrel::convert::ConvertedFile page = file("/p.shtml", 40);
  page.ssi = true;
  // The totals are 1200 + 10 = 1210 for size, 480 + 10 = 490 for stored and 598 + 40 = 638 for
  // array. Without aliases the "aliases" key is left out altogether.
  EXPECT_EQ(report_text({index, page}, {}),
            "{\"files\": [\n"
            "  {\"name\": \"/index.html\", \"size\": 1200, \"stored\": 480, \"encoding\": \"deflate\", "
            "\"type\": \"text/html\", \"ssi\": false, \"header\": 92, \"array\": 598, \"checksums\": 24},\n"
            "  {\"name\": \"/p.shtml\", \"size\": 10, \"stored\": 10, \"encoding\": \"identity\", "
            "\"type\": null, \"ssi\": true, \"header\": 0, \"array\": 40, \"checksums\": 0}\n"
            "], \"total\": {\"files\": 2, \"size\": 1210, \"stored\": 490, \"array\": 638}}\n");
  EXPECT_EQ(report_text({}, {}),
            "{\"files\": [], \"total\": {\"files\": 0, \"size\": 0, \"stored\": 0, \"array\": 0}}\n");
  // An alias costs its name's array, counted in the total.
  EXPECT_EQ(report_text({page}, {{"/x", "/p.shtml", 4}}),
            "{\"files\": [\n"
            "  {\"name\": \"/p.shtml\", \"size\": 10, \"stored\": 10, \"encoding\": \"identity\", "
            "\"type\": null, \"ssi\": true, \"header\": 0, \"array\": 40, \"checksums\": 0}\n"
            "], \"aliases\": [\n"
            "  {\"name\": \"/x\", \"file\": \"/p.shtml\", \"array\": 4}\n"
            "], \"total\": {\"files\": 1, \"size\": 10, \"stored\": 10, \"array\": 44}}\n");
}

TEST(Report, BudgetNamesTheFiveLargestInRecordOrderOnTies)
{
  // The files add up to 116 and the alias brings 4, which makes 120. /b and /d tie at 30, and /c
  // and /f at 20, to show that ties keep record order; /e and /g are too small for the list of
  // five.
  const std::vector<wendrel::convert::ConvertedFile> files = {
      file("/a", 10), file("/b", 30), file("/c", 20), file("/d", 30), file("/e", 5), file("/f", 20), file("/g", 1)};
  const std::vector<wendrel::convert::ConvertedAlias> aliases = {{"/h", "/a", 4}};
  // The limit is inclusive: exactly 120 bytes pass, and a limit of 119 is the first to fail.
  EXPECT_NO_THROW(check_flash_budget(files, aliases, 120, "120"));
  std::string message;
  try {
    check_flash_budget(files, aliases, 119, "119");
  } catch (const Fatal &fatal) {
    // If nothing is thrown, message stays empty and the comparison below fails.
    message = fatal.what();
  }
  EXPECT_EQ(message, "Over the flash budget: the data arrays hold 120 bytes, more than the 119 bytes of -max:119\n"
                     "The largest files (array bytes):\n"
                     "  30 /b\n  30 /d\n  20 /c\n  20 /f\n  10 /a\n");
}

} // namespace
