// The bundled example site converted whole, compared byte for byte with
// reviewed expected text. Regenerate the expected files only on purpose:
//   cp -r example/fs /tmp/x/fs && find /tmp/x/fs -type f -exec touch -d @1700000000 {} +
//   (cd /tmp/x && wendrel <options>) and review the difference before copying fsdata.c.
#include "support/temp_dir.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A copy of the example tree whose file times are pinned, for -m.
void copy_example(const TempDir &d)
{
  fs::copy(fs::path(WENDREL_SOURCE_DIR) / "example" / "fs", d.at("fs"), fs::copy_options::recursive);
  const struct timeval times[2] = {{1700000000, 0}, {1700000000, 0}};
  for (const auto &entry : fs::recursive_directory_iterator(d.at("fs"))) {
    if (entry.is_regular_file()) {
      ASSERT_EQ(utimes(entry.path().c_str(), times), 0);
    }
  }
}

std::string expected(const std::string &name)
{
  return read_file(std::string(WENDREL_SOURCE_DIR) + "/tests/golden/example_" + name + ".expected");
}

TEST(Golden, ExampleSiteWholeOutput)
{
  const struct {
    std::vector<std::string> args;
    const char *name;
  } cases[] = {{{}, "default"},
               {{"-e", "-c"}, "e_c"},
               {{"-11", "-m", "-c"}, "11_m_c"},
               {{"-form:string", "-11", "-m", "-c"}, "string_11_m_c"}};
  for (const auto &c : cases) {
    TempDir d;
    copy_example(d);
    const ToolResult r = run_tool(d.path(), c.args);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(read_file(d.at("fsdata.c")) == expected(c.name)) << c.name << ": output differs";
  }
}

} // namespace
