/*
 * Feeds -mime values to add_mime_types and checks three things: the map it fills, the text of the
 * Fatal it throws, and the header content_type_for picks once the map sits in Settings. Good
 * values pile up in one map, while each bad value gets a fresh map, so no case depends on an
 * earlier one. The lookup test compares both the returned header and the warning printed to
 * stdout.
 */
#include "support/reference.h"

#include "apps/http/wendrel/convert/http_header.h"

#include "apps/http/wendrel/options/mime_types.h"

#include "apps/http/wendrel/base/fatal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace wendrel::base;
using namespace wendrel::options;
using namespace wendrel::convert;

namespace {

// All values go into one map in the order given, so a later value can replace an extension set by
// an earlier one. A refused entry leaves as a Fatal and fails the calling test.
MimeTypes read_values(const std::vector<std::string> &values)
{
  MimeTypes types;
  for (const std::string &v : values) {
    add_mime_types(types, v);
  }
  return types;
}

TEST(MimeTypes, EntriesAddUpAndTheLaterOneWins)
{
  // svg comes twice, and the second value replaces the first. Only commas separate entries, so the
  // blank in "a b" and the "; " before charset stay part of their entry.
  const MimeTypes types = read_values(
      {"svg=image/svg+xml,mjs=text/javascript", "txt=text/plain; charset=utf-8", "svg=image/x-svg", "a b=x/y z"});
  const MimeTypes want = {{"svg", "Content-Type: image/x-svg\r\n\r\n"},
                          {"mjs", "Content-Type: text/javascript\r\n\r\n"},
                          {"txt", "Content-Type: text/plain; charset=utf-8\r\n\r\n"},
                          {"a b", "Content-Type: x/y z\r\n\r\n"}};
  EXPECT_EQ(types, want);
  // The 18 extra bytes are "Content-Type: " (14) and the two line ends (4) stored around the type.
  EXPECT_EQ(read_values({"x=" + std::string(200, 't')}).at("x").size(), 200u + 18u) << "200 characters still fit";
}

TEST(MimeTypes, RefusesEntriesThatCouldBendTheHeader)
{
  // A message quotes the one bad entry, not the whole value: "txt=text/plain,charset" is refused
  // for "charset". Bytes outside printable ASCII are shown as \x and two hex digits, so a line end
  // inside a type does not split the message.
  const struct {
    std::string value;
    std::string message;
  } cases[] = {
      {"svg", "Refused -mime: entry \"svg\": expected <ext>=<type>\n"},
      {"", "Refused -mime: entry \"\": expected <ext>=<type>\n"},
      {"svg=image/svg+xml,", "Refused -mime: entry \"\": expected <ext>=<type>\n"},
      {"a=b,,c=d", "Refused -mime: entry \"\": expected <ext>=<type>\n"},
      {"txt=text/plain,charset", "Refused -mime: entry \"charset\": expected <ext>=<type>\n"},
      {"=image/svg+xml", "Refused -mime: entry \"=image/svg+xml\": the extension is empty\n"},
      {".svg=image/svg+xml", "Refused -mime: entry \".svg=image/svg+xml\": the extension may not hold \".\"\n"},
      {"tar.gz=application/gzip",
       "Refused -mime: entry \"tar.gz=application/gzip\": the extension may not hold \".\"\n"},
      {"svg=", "Refused -mime: entry \"svg=\": the type is empty\n"},
      {"x=" + std::string(201, 't'),
       "Refused -mime: entry \"x=" + std::string(201, 't') + "\": the type is longer than 200 characters\n"},
      {"svg=a\r\nSet-Cookie: x",
       "Refused -mime: entry \"svg=a\\x0d\\x0aSet-Cookie: x\": the type may hold printable ASCII characters only\n"},
      {"svg=a\tb", "Refused -mime: entry \"svg=a\\x09b\": the type may hold printable ASCII characters only\n"},
      {"svg=a\x7f", "Refused -mime: entry \"svg=a\\x7f\": the type may hold printable ASCII characters only\n"},
      {"svg=caf\xc3\xa9",
       "Refused -mime: entry \"svg=caf\\xc3\\xa9\": the type may hold printable ASCII characters only\n"},
  };
  for (const auto &c : cases) {
    MimeTypes types;
    try {
      add_mime_types(types, c.value);
      ADD_FAILURE() << "accepted: " << c.value;
    } catch (const Fatal &f) {
      EXPECT_EQ(f.what(), c.message) << c.value;
    }
  }
}

TEST(MimeTypes, GivenTypesComeBeforeTheTableWithTheSameExtensionRule)
{
  Settings s;
  add_mime_types(s.mime_types, "html=text/html; charset=utf-8,svg=image/svg+xml,gz=application/gzip,README=x/y");
  // A name is looked up by what follows its last dot, so a.tar.gz finds gz, and README, without a
  // dot, is looked up whole. Case counts: SVG misses the svg entry and falls back to text/plain
  // with a warning. css was not given, so its type comes from the built-in table.
  const struct {
    const char *name;
    const char *type;
    const char *message;
  } cases[] = {
      {"index.html", "Content-Type: text/html; charset=utf-8\r\n\r\n", ""},
      {"logo.svg", "Content-Type: image/svg+xml\r\n\r\n", ""},
      {"a.tar.gz", "Content-Type: application/gzip\r\n\r\n", ""},
      {"README", "Content-Type: x/y\r\n\r\n", ""},
      {"logo.SVG", "Content-Type: text/plain\r\n\r\n",
       "failed to get file type for extension \"SVG\", using default.\n"},
      {"svg.", "Content-Type: text/plain\r\n\r\n", "failed to get extension for file \"svg.\", using default.\n"},
      {"style.css", "Content-Type: text/css\r\n\r\n", ""},
  };
  for (const auto &c : cases) {
    const char *type = nullptr;
    // capture_stdout returns the printed text, so the lambda hands the header out through type.
    EXPECT_EQ(capture_stdout([&] { type = content_type_for(s, c.name, c.name); }), c.message) << c.name;
    EXPECT_STREQ(type, c.type) << c.name;
  }
}

} // namespace
