#include "apps/http/wendrel/run.h"

#include "apps/http/wendrel/serve/serve_run.h"

#include "apps/http/wendrel/report/report.h"
#include "apps/http/wendrel/target_file/join.h"
#include "apps/http/wendrel/target_file/output_times.h"
#include "apps/http/wendrel/target_file/tree_outputs.h"

#include "apps/http/wendrel/deps/deps.h"
#include "apps/http/wendrel/deps/deps_links.h"

#include "apps/http/wendrel/walk/ahead_plan.h"
#include "apps/http/wendrel/walk/run_state.h"
#include "apps/http/wendrel/walk/walk.h"

#include "apps/http/wendrel/output/intermediate_files.h"
#include "apps/http/wendrel/output/whole_file.h"

#include "apps/http/wendrel/options/command_line.h"
#include "apps/http/wendrel/options/source_date_epoch.h"
#include "apps/http/wendrel/options/version.h"

#include "apps/http/wendrel/sys/directory.h"
#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/paths.h"

#include "apps/http/wendrel/base/console.h"
#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/path_limits.h"
#include "apps/http/wendrel/base/text.h"

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace wendrel {

namespace {

// Returns the start directory. Both it (by the path returned, which the
// links of -depslinks: name) and the content directory must open as
// directories that names may be opened from.
std::string startup_checks(std::string &path)
{
  if (!options::check_path(path, base::kPathBufferSize)) {
    base::fail_invalid_path(path);
  }
  const std::optional<std::string> appPath = sys::current_dir(base::kPathBufferSize);
  if (!appPath) {
    base::fail("Unable to get current dir.\r\n");
  }
  if (!sys::open_directory(path.c_str()).ok()) {
    base::fail(base::strprintf(" Failed to open directory \"%s\".\r\n\r\n", path.c_str()) + options::usage_text());
  }
  if (!sys::open_directory(appPath->c_str()).ok()) {
    base::fail_invalid_path(*appPath);
  }
  return *appPath;
}

void announce(const options::Settings &s, const std::string &path)
{
  const char *version = !s.includeHttpHeader ? "" : s.useHttp11 ? "1.1 " : "1.0 ";
  base::info("HTTP %sheader will %s statically included.\r\n", version, s.includeHttpHeader ? "be" : "not be");
  base::info("  Processing all files in directory %s", path.c_str());
  base::info_line(s.processSubs ? " and subdirectories...\r\n\r" : "...\r\n\r");
}

// Written over, the rules file would be gone for the next run.
void refuse_rules_file_as_output(const options::CommandLine &cl)
{
  const std::optional<std::string> &rules = cl.config.settings.header_rules_file;
  if (!rules) {
    return;
  }
  if (deps::same_place(cl.targetfile, *rules)) {
    base::fail(base::strprintf("Target file \"%s\" is the header rules file of this run; choose another name\n",
                               cl.targetfile.c_str()));
  }
  if (cl.deps_file && deps::same_place(*cl.deps_file, *rules)) {
    base::fail(base::strprintf("Dependency file \"%s\" is the header rules file of this run; choose another name\n",
                               cl.deps_file->c_str()));
  }
}

// Walks the content directory into the two intermediate files; returns the
// file count.
int generate(const walk::RunConfig &config, walk::RunState &state, output::IntermediateFiles &files)
{
  sys::TreeFs &tree = sys::system_tree();
  const sys::TreeHandle content = open_content_dir(tree, config);
  if (state.prefetch) {
    state.prefetch->queue_tree(config.content_dir.c_str(), plan_ahead(tree, config, content));
  }
  const int filesProcessed = process_sub(tree, content, files.data_file(), files.struct_file(), config, state);
  files.close();
  check_start_dir(config);
  return filesProcessed;
}

// The files the run reads besides the tree: the SSI lists given and the
// header rules file.
std::vector<std::string> run_inputs(const options::CommandLine &cl)
{
  std::vector<std::string> inputs = cl.given_ssi_lists;
  if (cl.config.settings.header_rules_file) {
    inputs.push_back(*cl.config.settings.header_rules_file);
  }
  return inputs;
}

// The walk's configuration of this run (of -serve: too, which takes no
// -report:).
walk::RunConfig walk_config(const options::CommandLine &cl, const std::string &appPath)
{
  walk::RunConfig config(cl.config);
  config.content_dir = cl.path;
  config.start_dir = appPath;
  config.keeps_converted = cl.report_file || cl.max_bytes || !config.aliases.empty();
  return config;
}

// Before anything is made: checks the dependency file and the links folder,
// and starts recording what the run reads (the inputs that decide it first).
void start_deps(const options::CommandLine &cl, std::optional<deps::DepsRecorder> &deps,
                std::optional<deps::DepsLinks> &links)
{
  deps::check_deps_file(*cl.deps_file, cl.targetfile, cl.given_ssi_lists, cl.deps_links.has_value());
  if (cl.deps_links) {
    std::vector<std::string> run_files{cl.targetfile, *cl.deps_file, output::kDataFile, output::kStructFile};
    run_files.insert(run_files.end(), cl.given_ssi_lists.begin(), cl.given_ssi_lists.end());
    if (cl.report_file) {
      run_files.push_back(*cl.report_file);
    }
    links.emplace(*cl.deps_links, *cl.deps_file, cl.path, run_files);
  }
  deps.emplace(cl.path, cl.deps_links.has_value());
  for (const std::string &list : cl.deciding_ssi_lists) {
    deps->add_input(list);
  }
  if (cl.config.settings.header_rules_file) {
    deps->add_input(*cl.config.settings.header_rules_file);
  }
}

int run_checked(int argc, const char *const *argv)
{
  options::CommandLine cl = options::parse_command_line(argc, argv);
  if (cl.usage_requested) {
    options::print_usage();
    return 0;
  }
  options::Settings &settings = cl.config.settings;
  // Read only for -m, the one thing it changes: a run without -m is the same
  // whatever the variable holds.
  if (settings.includeLastModified) {
    settings.latest_time = options::source_date_epoch();
  }
  const std::string appPath = startup_checks(cl.path);
  announce(settings, cl.path);
  walk::RunConfig config = walk_config(cl, appPath);
  if (cl.serve_port) {
    return serve::serve_tree(cl, config);
  }
  target_file::refuse_unfit_outputs(cl.targetfile, cl.deps_file);
  target_file::refuse_outputs_in_tree(cl.path, cl.targetfile, cl.deps_file, cl.given_ssi_lists);
  refuse_rules_file_as_output(cl);
  walk::RunState state;
  std::optional<deps::DepsRecorder> deps;
  std::optional<deps::DepsLinks> links;
  if (cl.deps_file) {
    start_deps(cl, deps, links);
    state.deps = &*deps;
  }
  if (cl.report_file) {
    report::check_report_file(*cl.report_file, cl.targetfile, cl.deps_file);
    target_file::refuse_report_in_tree(cl.path, *cl.report_file, run_inputs(cl));
  }
  start_compressors(state, settings);
  config.own_outputs = target_file::existing_outputs(cl.targetfile, cl.deps_file);
  output::IntermediateFiles files;
  const std::optional<sys::ClockTime> outputs_dated = target_file::outputs_time(files.data_fd());
  const int filesProcessed = generate(config, state, files);
  if (config.settings.header_rules_file) {
    warn_unmatched_rules(config.settings.header_rules, *config.settings.header_rules_file);
  }
  // The workers are idle now; gone, they can take no signal meant to clean up the target.
  state.prefetch.reset();
  report_compression(state, config.settings, filesProcessed);

  if (cl.max_bytes) {
    report::check_flash_budget(state.converted, state.aliases, *cl.max_bytes, cl.max_given);
  }
  base::info_line("\r\nCreating target file...\r\n\r");
  target_file::make_target(files, cl.targetfile, cl.path);
  target_file::date_output(cl.targetfile, outputs_dated);
  if (deps) {
    // The links folder stays locked until the file naming its links is in place.
    deps::write_deps_file(*cl.deps_file, cl.targetfile, links ? links->link(deps->inputs(), appPath) : deps->inputs());
    target_file::date_output(*cl.deps_file, outputs_dated);
  }
  if (cl.report_file) {
    output::write_whole_file(*cl.report_file, report::report_text(state.converted, state.aliases));
  }
  base::info("\r\nProcessed %d files - done.\r\n", filesProcessed);
  base::info_line("\r");
  return 0;
}

} // namespace

int run(int argc, const char *const *argv)
{
  const options::EarlyOptions early = options::read_early_options(argc, argv);
  base::set_quiet(early.quiet);
  if (early.version) {
    // Asked for, so printed under -q too.
    std::printf("wendrel %s\n", options::kWendrelVersion);
    return 0;
  }
  options::print_banner();
  try {
    return run_checked(argc, argv);
  } catch (const base::Fatal &fatal) {
    std::fputs(fatal.what(), stdout);
  } catch (const std::bad_alloc &) {
    std::fputs("Out of memory\n", stdout);
  }
  std::fflush(stdout);
  return -1;
}

} // namespace wendrel
