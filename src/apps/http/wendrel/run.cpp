#include "run.h"

#include "command_line.h"
#include "console.h"
#include "fatal.h"
#include "join.h"
#include "layout.h"
#include "path_limits.h"
#include "run_state.h"
#include "sink.h"
#include "text.h"
#include "version.h"
#include "walk.h"

#include <cstdio>
#include <new>
#include <unistd.h>

namespace {

// Returns the start directory.
std::string startup_checks(std::string &path)
{
  if (!check_path(path, kPathBufferSize)) {
    fail_invalid_path(path);
  }
  char appPath[kPathBufferSize];
  if (getcwd(appPath, sizeof appPath) == nullptr) {
    fail("Unable to get current dir.\r\n");
  }
  if (chdir(path.c_str()) != 0) {
    fail(strprintf(" Failed to open directory \"%s\".\r\n\r\n", path.c_str()) + usage_text());
  }
  if (chdir(appPath) != 0) {
    fail_invalid_path(appPath);
  }
  return appPath;
}

void announce(const Settings &s, const std::string &path)
{
  const char *version = !s.includeHttpHeader ? "" : s.useHttp11 ? "1.1 " : "1.0 ";
  info("HTTP %sheader will %s statically included.\r\n", version, s.includeHttpHeader ? "be" : "not be");
  info("  Processing all files in directory %s", path.c_str());
  info_line(s.processSubs ? " and subdirectories...\r\n\r" : "...\r\n\r");
}

// Walks the content directory into the two intermediate files; returns the
// file count.
int generate(RunState &state, const std::string &path, const std::string &appPath)
{
  auto data_file = FileSink::create(kDataFile);
  if (!data_file) {
    fail_file("create", kDataFile);
  }
  auto struct_file = FileSink::create(kRecordFile);
  if (!struct_file) {
    data_file->close();
    fail_file("create", kRecordFile);
  }
  if (chdir(path.c_str()) != 0) {
    fail_invalid_path(path);
  }
  write_preamble(*data_file);
  const int filesProcessed = process_sub(*data_file, *struct_file, state);
  write_trailer(*data_file, *struct_file, state.lastFileVar, filesProcessed);
  data_file->close();
  struct_file->close();
  if (chdir(appPath.c_str()) != 0) {
    fail_invalid_path(appPath);
  }
  return filesProcessed;
}

int run_checked(int argc, const char *const *argv)
{
  CommandLine cl = parse_command_line(argc, argv);
  if (cl.usage_requested) {
    print_usage();
    return 0;
  }
  const std::string appPath = startup_checks(cl.path);
  announce(cl.settings, cl.path);
  RunState state;
  state.settings = std::move(cl.settings);
  state.ssi = std::move(cl.ssi);
  const int filesProcessed = generate(state, cl.path, appPath);

  info_line("\r\nCreating target file...\r\n\r");
  concat_files(kDataFile, kRecordFile, cl.targetfile);
  for (const char *intermediate : {kDataFile, kRecordFile}) {
    if (std::remove(intermediate) != 0) {
      std::printf("Warning: failed to delete %s\n", intermediate);
    }
  }
  info("\r\nProcessed %d files - done.\r\n", filesProcessed);
  info_line("\r");
  return 0;
}

} // namespace

int run(int argc, const char *const *argv)
{
  const EarlyOptions early = read_early_options(argc, argv);
  set_quiet(early.quiet);
  if (early.version) {
    // Asked for, so printed under -q too.
    std::printf("wendrel %s\n", kWendrelVersion);
    return 0;
  }
  print_banner();
  try {
    return run_checked(argc, argv);
  } catch (const Fatal &fatal) {
    std::fputs(fatal.what(), stdout);
  } catch (const std::bad_alloc &) {
    std::fputs("Out of memory\n", stdout);
  }
  std::fflush(stdout);
  return -1;
}
