#include "apps/http/wendrel/serve/serve_run.h"

#include "apps/http/wendrel/serve/http_request.h"
#include "apps/http/wendrel/serve/served_records.h"
#include "apps/http/wendrel/serve/tree_watch.h"

#include "apps/http/wendrel/report/report.h"

#include "apps/http/wendrel/walk/ahead_plan.h"
#include "apps/http/wendrel/walk/run_state.h"
#include "apps/http/wendrel/walk/walk.h"

#include "apps/http/wendrel/output/sink.h"

#include "apps/http/wendrel/sys/loopback_server.h"

#include "apps/http/wendrel/base/console.h"
#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

#include <cstdio>
#include <memory>

namespace wendrel::serve {

namespace {

// Between requests the tree is looked at this often, so that a change, or a
// tree that no longer converts, is told while nobody asks.
constexpr std::chrono::milliseconds kIdleLook{1000};

// The walk's conversion of the content directory, its text thrown away, and
// the flash budget of -max: checked.
std::shared_ptr<const ServedRecords> convert_tree(const options::CommandLine &cl, const walk::RunConfig &config)
{
  auto records = std::make_shared<ServedRecords>(config.settings);
  walk::RunState state;
  state.observer = records.get();
  start_compressors(state, config.settings);
  sys::TreeFs &tree = sys::system_tree();
  const sys::TreeHandle content = open_content_dir(tree, config);
  if (state.prefetch) {
    state.prefetch->queue_tree(config.content_dir.c_str(), plan_ahead(tree, config, content));
  }
  output::DiscardSink data;
  output::DiscardSink structs;
  int files = 0;
  try {
    files = process_sub(tree, content, data, structs, config, state);
  } catch (...) {
    // As after a walk that ends well, a start directory gone is told first.
    state.prefetch.reset();
    check_start_dir(config);
    throw;
  }
  check_start_dir(config);
  report_compression(state, config.settings, files);
  if (cl.max_bytes) {
    report::check_flash_budget(state.converted, state.aliases, *cl.max_bytes, cl.max_given);
  }
  base::info("\r\nProcessed %d files.\r\n", files);
  return records;
}

// A conversion again tells only its warnings and failures.
class QuietConversion {
public:
  QuietConversion() : was_quiet_(base::is_quiet()) { base::set_quiet(true); }
  ~QuietConversion() { base::set_quiet(was_quiet_); }
  QuietConversion(const QuietConversion &) = delete;
  QuietConversion &operator=(const QuietConversion &) = delete;

  std::shared_ptr<const ServedRecords> convert(const options::CommandLine &cl, const walk::RunConfig &config) const
  {
    return convert_tree(cl, config);
  }

private:
  bool was_quiet_;
};

class TreeServer {
public:
  TreeServer(const options::CommandLine &cl, const walk::RunConfig &config) : cl_(cl), config_(config)
  {
    look();
    records_ = convert_tree(cl_, config_);
  }

  sys::ServedReply answer(std::string_view head, sys::SteadyTime arrived)
  {
    static const auto kNothing = std::make_shared<const std::string>();
    // A look begun after the request arrived has seen every change made before it.
    if (looked_ <= arrived) {
      refresh();
    }
    const std::optional<HttpRequest> request = parse_request(head);
    return request ? records_->answer(*request) : sys::ServedReply{kNothing, false};
  }

  // Converts again when the tree has changed since the last look.
  void refresh()
  {
    if (!look()) {
      return;
    }
    try {
      records_ = QuietConversion().convert(cl_, config_);
      base::info("Tree changed: converted again (%zu records)\n", records_->size());
    } catch (const base::Fatal &fatal) {
      std::fputs(fatal.what(), stdout);
      std::puts("Tree changed but does not convert: still serving the last good records");
    }
    std::fflush(stdout);
  }

private:
  // Whether the tree differs from the last look.
  bool look()
  {
    looked_ = std::chrono::steady_clock::now();
    const options::Settings &settings = config_.settings;
    std::string print = tree_fingerprint(config_.content_dir, settings.processSubs != 0, !settings.dot_dirs.empty());
    const bool changed = print != fingerprint_;
    fingerprint_ = std::move(print);
    return changed;
  }

  const options::CommandLine &cl_;
  const walk::RunConfig &config_;
  std::string fingerprint_;
  sys::SteadyTime looked_;
  std::shared_ptr<const ServedRecords> records_;
};

} // namespace

int serve_tree(const options::CommandLine &cl, const walk::RunConfig &config)
{
  std::string error;
  const std::unique_ptr<sys::LoopbackServer> server = sys::LoopbackServer::open(*cl.serve_port, error);
  if (!server) {
    base::fail(base::strprintf("Cannot serve on 127.0.0.1:%u: %s\n", *cl.serve_port, error.c_str()));
  }
  TreeServer tree(cl, config);
  // Under -q too: the address is what the run gives back.
  std::printf("Serving http://127.0.0.1:%u/ (Ctrl-C to stop)\n", server->port());
  std::fflush(stdout);
  server->run([&tree](std::string_view head, sys::SteadyTime arrived) { return tree.answer(head, arrived); },
              [&tree] { tree.refresh(); }, kIdleLook);
  base::info("\r\nStopped serving.\r\n");
  std::fflush(stdout);
  return 0;
}

} // namespace wendrel::serve
