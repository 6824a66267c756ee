/*
 * Runs the conversion of a single file inside the test process, without a walk. convert_file
 * enters the test's directory, parses the arguments, builds by hand the directory handle and
 * status that the converter takes, and returns the text of both sinks.
 */
#include "support/in_process.h"

#include "support/reference.h"

#include "apps/http/wendrel/walk/run_state.h"

#include "apps/http/wendrel/convert/file_conversion.h"
#include "apps/http/wendrel/convert/file_reader.h"

#include "apps/http/wendrel/options/command_line.h"

#include "apps/http/wendrel/base/path_limits.h"
#include "apps/http/wendrel/base/walk_path.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <stdexcept>

using namespace wendrel::base;
using namespace wendrel::options;
using namespace wendrel::convert;
using namespace wendrel::walk;

InDirectory::InDirectory(const std::string &dir)
{
  char here[4096];
  // The old directory is read first; if that fails, chdir is not tried. A throw here means no
  // destructor runs, and none is needed, since nothing has changed.
  if (getcwd(here, sizeof here) == nullptr || chdir(dir.c_str()) != 0) {
    throw std::runtime_error("cannot change into " + dir);
  }
  back_ = here;
}

InDirectory::~InDirectory()
{
  // An expectation, not a throw: an exception leaving a destructor would end the whole test
  // program.
  EXPECT_EQ(chdir(back_.c_str()), 0);
}

FileStreams convert_file(const TempDir &d, const std::string &rel, const std::vector<std::string> &args)
{
  RunOptions config;
  RunState state;
  wendrel::output::StringSink data;
  wendrel::output::StringSink records;
  capture_stdout([&] {
    const InDirectory at_run(d.path());
    std::vector<const char *> argv{"wendrel"};
    for (const std::string &a : args) {
      argv.push_back(a.c_str());
    }
    config = parse_command_line(static_cast<int>(argv.size()), argv.data()).config;
    if (config.settings.deflate_level != 0) {
      state.deflater.emplace(config.settings.deflate_level, config.settings.coding);
    }
    const std::size_t slash = rel.rfind('/');
    const std::string name = slash == std::string::npos ? rel : rel.substr(slash + 1);
    // For a/b.txt, dir is /a and name is b.txt; for plain b.txt, dir is empty and the directory
    // opened is fs itself.
    const std::string dir = slash == std::string::npos ? "" : std::string("/").append(rel, 0, slash);
    const wendrel::sys::TreeHandle at_file = wendrel::sys::system_tree().open_directory(d.at("fs" + dir));
    FoundFile found;
    // Only borrowed, so at_file has to outlive the call to process_file.
    found.dir = &at_file;
    found.info = wendrel::sys::system_tree().status_at(at_file, name);
    Converter converter(data, records, config.settings, false, state.deflater ? &*state.deflater : nullptr, nullptr);
    converter.process_file(walk_path(dir, name, kPathBufferSize - 1), name.c_str(),
                           wendrel::rules::plan_file(config, dir, name.c_str()), found);
  });
  return {data.text(), records.text()};
}
