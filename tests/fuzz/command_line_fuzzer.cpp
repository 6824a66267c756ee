// Reads arbitrary bytes as a command line (arguments separated by zero
// bytes) and checks the settings against a plain model of the option table;
// then matches names against extension lists, the tool's matcher against a
// plain model of the entry rules.
#include "fuzz_support.h"

#include "apps/http/wendrel/rules/ext_list.h"

#include "apps/http/wendrel/options/command_line.h"
#include "apps/http/wendrel/options/etag_support.h"
#include "apps/http/wendrel/options/header_rules.h"

#include "apps/http/wendrel/base/fatal.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace wendrel::base;
using namespace wendrel::options;
using namespace wendrel::rules;

namespace {

constexpr std::size_t kMaxArgs = 24;

std::vector<std::string> split_lines(const std::string &bytes)
{
  std::vector<std::string> lines;
  std::string cur;
  for (const char c : bytes + '\n') {
    if (c == '\r' || c == '\n') {
      if (!cur.empty()) {
        lines.push_back(cur);
      }
      cur.clear();
    } else {
      cur += c;
    }
  }
  return lines;
}

bool starts_with(const std::string &s, const char *prefix)
{
  return s.rfind(prefix, 0) == 0;
}

// The option table, one row after the other, as a user reads it.
struct Model {
  Settings settings;
  std::optional<std::vector<std::string>> ssi_lines;
  std::string path = "fs";
  std::string targetfile = "fsdata.c";
  std::optional<std::string> deps_file;
  std::optional<std::string> deps_links;
  bool usage_requested = false;
  bool headers_given = false;
  std::optional<std::string> report_file;
  std::optional<long long> max_bytes;
  std::vector<Alias> aliases;
  bool target_given = false;
  std::optional<unsigned> serve_port;
  // The run ends while the line is read: a path of 256 characters or more,
  // a refused "-mime:" entry, an unknown "-form:" value.
  bool refused = false;
};

// The comma-separated entries of a list; a comma at the end leaves an empty last one.
std::vector<std::string> model_entries(const std::string &list)
{
  std::vector<std::string> entries(1);
  for (const char c : list) {
    if (c == ',') {
      entries.emplace_back();
    } else {
      entries.back() += c;
    }
  }
  return entries;
}

// "<digits>", "<digits>K" or "<digits>M" within a signed 64-bit count; none otherwise.
std::optional<long long> model_budget(std::string v)
{
  unsigned __int128 unit = 1;
  if (!v.empty() && (v.back() == 'K' || v.back() == 'M')) {
    unit = v.back() == 'K' ? 1024 : 1048576;
    v.pop_back();
  }
  if (v.empty() || v.size() > 19) {
    return std::nullopt;
  }
  unsigned __int128 n = 0;
  for (const char c : v) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (n * unit > static_cast<unsigned __int128>(LLONG_MAX)) {
    return std::nullopt;
  }
  return static_cast<long long>(n * unit);
}

// An -exclude: pattern that can match: a name without "/", or "/" and parts that are not empty.
bool model_pattern_ok(const std::string &p)
{
  if (p.empty()) {
    return false;
  }
  if (p[0] != '/') {
    return p.find('/') == std::string::npos;
  }
  return p.size() > 1 && p.back() != '/' && p.find("//") == std::string::npos;
}

std::size_t trimmed_size(std::string path)
{
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) {
    path.pop_back();
  }
  return path.size();
}

// One "-mime:" value into the model's types; false when an entry is refused.
bool model_mime(const std::string &value, MimeTypes &types)
{
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = value.find(',', start);
    const std::string entry = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == entry.size() || entry.size() - eq - 1 > 200 ||
        entry.substr(0, eq).find('.') != std::string::npos) {
      return false;
    }
    for (std::size_t i = eq + 1; i < entry.size(); ++i) {
      const auto c = static_cast<unsigned char>(entry[i]);
      if (c < 0x20 || c > 0x7e) {
        return false;
      }
    }
    types[entry.substr(0, eq)] = "Content-Type: " + entry.substr(eq + 1) + "\r\n\r\n";
    if (comma == std::string::npos) {
      return true;
    }
    start = comma + 1;
  }
}

// "-precompressed:": entries gz and br only, at least one; a comma at the
// very end adds none.
std::optional<std::vector<std::string>> model_precompressed(const std::string &value)
{
  std::vector<std::string> entries(1);
  for (const char c : value) {
    if (c == ',') {
      entries.emplace_back();
    } else {
      entries.back() += c;
    }
  }
  if (entries.size() > 1 && entries.back().empty()) {
    entries.pop_back();
  }
  for (const std::string &e : entries) {
    if (e != "gz" && e != "br") {
      return std::nullopt;
    }
  }
  return entries;
}

// ssi_content[n] is what the list file of argument n holds (or the rules
// file of a "-headers:" argument).
Model model_command_line(const std::vector<std::string> &args, const std::vector<std::string> &ssi_content)
{
  Model m;
  std::string given_path;
  bool defl = false;
  bool gzip = false;
  for (std::size_t n = 1; n < args.size(); ++n) {
    const std::string &a = args[n];
    if (a.empty() || a[0] != '-') {
      if (a == "/?") {
        m.usage_requested = true;
        return m;
      }
      given_path = a;
      m.path = a.substr(0, 255);
    } else if (starts_with(a, "-svr:")) {
      // A control character could add header lines: refused.
      for (const char c : a.substr(5)) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          m.refused = true;
          return m;
        }
      }
      // The value is cut so that "Server: ", it and CR LF stay within 1023.
      m.settings.serverID = "Server: " + a.substr(5, 1013) + "\r\n";
    } else if (a == "-s") {
      m.settings.processSubs = 0;
    } else if (a == "-e") {
      m.settings.includeHttpHeader = 0;
    } else if (a == "-11") {
      m.settings.useHttp11 = 1;
    } else if (a == "-nossi") {
      m.settings.supportSsi = 0;
    } else if (starts_with(a, "-ssi:")) {
      // An empty list file fails to load and keeps the list in force.
      if (!ssi_content[n].empty()) {
        m.ssi_lines = split_lines(ssi_content[n]);
      }
    } else if (a == "-c") {
      m.settings.precalcChksum = 1;
    } else if (starts_with(a, "-f:")) {
      if (a.size() - 3 >= 256) {
        m.refused = true;
        return m;
      }
      m.targetfile = a.substr(3);
      m.target_given = true;
    } else if (a == "-m") {
      m.settings.includeLastModified = 1;
    } else if (starts_with(a, "-defl")) {
      defl = true;
    } else if (starts_with(a, "-x:")) {
      m.settings.exclude_list = a.substr(3);
    } else if (starts_with(a, "-xc:")) {
      m.settings.ncompress_list = a.substr(4);
    } else if (starts_with(a, "-deps:")) {
      m.deps_file = a.substr(6);
    } else if (starts_with(a, "-depslinks:")) {
      m.deps_links = a.substr(11);
    } else if (starts_with(a, "-mime:")) {
      if (!model_mime(a.substr(6), m.settings.mime_types)) {
        m.refused = true;
        return m;
      }
    } else if (a == "-q") {
    } else if (starts_with(a, "-form:")) {
      const std::string form = a.substr(6);
      if (form != "bytes" && form != "string") {
        m.refused = true;
        return m;
      }
      m.settings.form = form == "string" ? OutputForm::String : OutputForm::Bytes;
    } else if (starts_with(a, "-headers:")) {
      // The rules file's reader has a fuzzer of its own; here only whether it refuses.
      if (m.headers_given) {
        m.refused = true;
        return m;
      }
      try {
        m.settings.header_rules = parse_header_rules(ssi_content[n], a.substr(9));
      } catch (const Fatal &) {
        m.refused = true;
        return m;
      }
      m.headers_given = true;
    } else if (a == "-etag") {
      m.settings.etag = kEtagBuilt;
    } else if (starts_with(a, "-gzip")) {
      gzip = true;
    } else if (starts_with(a, "-precompressed:")) {
      const auto list = model_precompressed(a.substr(15));
      if (!list) {
        m.refused = true;
        return m;
      }
      m.settings.precompressed = *list;
    } else if (starts_with(a, "-report:")) {
      m.report_file = a.substr(8);
    } else if (starts_with(a, "-max:")) {
      m.max_bytes = model_budget(a.substr(5));
      if (!m.max_bytes) {
        m.refused = true;
        return m;
      }
    } else if (starts_with(a, "-exclude:")) {
      for (const std::string &p : model_entries(a.substr(9))) {
        if (!model_pattern_ok(p)) {
          m.refused = true;
          return m;
        }
        m.settings.exclude_patterns.push_back(p);
      }
    } else if (starts_with(a, "-dotdirs:")) {
      for (const std::string &d : model_entries(a.substr(9))) {
        if (d.empty() || d[0] != '.' || d == "." || d == ".." || d.find_first_of("/\\") != std::string::npos) {
          m.refused = true;
          return m;
        }
        m.settings.dot_dirs.push_back(d);
      }
    } else if (starts_with(a, "-alias:")) {
      for (const std::string &e : model_entries(a.substr(7))) {
        const std::size_t eq = e.find('=');
        const bool taken = std::any_of(m.aliases.begin(), m.aliases.end(), [&](const Alias &x) {
          return eq != std::string::npos && x.name == e.substr(0, eq);
        });
        if (eq == std::string::npos || e[0] != '/' || e.size() == eq + 1 || e[eq + 1] != '/' || taken) {
          m.refused = true;
          return m;
        }
        m.aliases.push_back({e.substr(0, eq), e.substr(eq + 1)});
      }
    } else if (starts_with(a, "-serve:")) {
      const std::string port = a.substr(7);
      if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
          std::stoul(port) > 65535) {
        m.refused = true;
        return m;
      }
      m.serve_port = static_cast<unsigned>(std::stoul(port));
    } else if (a.find("-h") != std::string::npos || a.find("-?") != std::string::npos) {
      m.usage_requested = true;
      return m;
    }
  }
  // Refused together, whatever their order.
  m.refused = (defl && gzip) || (!m.settings.includeHttpHeader &&
                                 (m.headers_given || m.settings.etag || !m.settings.precompressed.empty()));
  // Serving writes no file.
  m.refused = m.refused || (m.serve_port && (m.target_given || m.deps_file || m.deps_links || m.report_file));
  m.refused = m.refused || trimmed_size(given_path) >= 256;
  return m;
}

// Split at every comma; a comma at the very end adds no entry.
bool model_ext_in_list(const std::string &name, const std::optional<std::string> &list)
{
  if (!list) {
    return false;
  }
  std::vector<std::string> entries(1);
  for (const char c : *list) {
    if (c == ',') {
      entries.emplace_back();
    } else {
      entries.back() += c;
    }
  }
  if (entries.back().empty()) {
    entries.pop_back();
  }
  for (const std::string &e : entries) {
    const std::string suffix = "." + e;
    if (name.size() > e.size() && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return true;
    }
  }
  return false;
}

void check_settings(const Settings &got, const Settings &want)
{
  FUZZ_CHECK(got.processSubs == want.processSubs);
  FUZZ_CHECK(got.includeHttpHeader == want.includeHttpHeader);
  FUZZ_CHECK(got.useHttp11 == want.useHttp11);
  FUZZ_CHECK(got.supportSsi == want.supportSsi);
  FUZZ_CHECK(got.precalcChksum == want.precalcChksum);
  FUZZ_CHECK(got.includeLastModified == want.includeLastModified);
  FUZZ_CHECK(got.serverID == want.serverID);
  FUZZ_CHECK(got.exclude_list == want.exclude_list);
  FUZZ_CHECK(got.ncompress_list == want.ncompress_list);
  FUZZ_CHECK(got.mime_types == want.mime_types);
  FUZZ_CHECK(got.form == want.form);
  FUZZ_CHECK(got.etag == want.etag);
  FUZZ_CHECK(got.precompressed == want.precompressed);
  FUZZ_CHECK(got.header_rules.rules.size() == want.header_rules.rules.size());
  FUZZ_CHECK(got.exclude_patterns == want.exclude_patterns);
  FUZZ_CHECK(got.dot_dirs == want.dot_dirs);
}

// Quiet is "-q" anywhere; the version counts only as the one argument.
void check_early(const std::vector<std::string> &args, const std::vector<const char *> &argv)
{
  bool quiet = false;
  for (std::size_t n = 1; n < args.size(); ++n) {
    quiet = quiet || args[n] == "-q";
  }
  const bool version = args.size() == 2 && (args[1] == "--version" || args[1] == "-v");
  const EarlyOptions early = read_early_options(static_cast<int>(args.size()), argv.data());
  FUZZ_CHECK(early.quiet == quiet);
  FUZZ_CHECK(early.version == version);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz_quiet_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  // One list file per argument position, so that each "-ssi:" loads its own.
  static const auto listfiles = [] {
    std::vector<std::unique_ptr<FuzzTempFile>> files;
    for (std::size_t n = 0; n < kMaxArgs; ++n) {
      files.push_back(std::make_unique<FuzzTempFile>("ssi"));
    }
    return files;
  }();

  std::vector<std::string> args{"wendrel"};
  std::vector<std::string> ssi_content{""};
  std::string cur;
  const auto end_arg = [&] {
    if (args.size() < kMaxArgs) {
      std::string content;
      if (starts_with(cur, "-ssi:") || starts_with(cur, "-headers:")) {
        // The rest becomes the list file's content: the fuzzer names no files.
        const std::string option = cur.substr(0, cur.find(':') + 1);
        content = cur.substr(option.size());
        listfiles[args.size()]->write(content);
        cur = option + listfiles[args.size()]->path();
      }
      args.push_back(cur);
      ssi_content.push_back(content);
    }
    cur.clear();
  };
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      end_arg();
    } else {
      cur += static_cast<char>(data[i]);
    }
  }
  end_arg();

  std::vector<const char *> argv;
  for (const std::string &a : args) {
    argv.push_back(a.c_str());
  }
  argv.push_back(nullptr);

  check_early(args, argv);
  const Model want = model_command_line(args, ssi_content);
  CommandLine cl;
  try {
    cl = parse_command_line(static_cast<int>(args.size()), argv.data());
  } catch (const Fatal &) {
    FUZZ_CHECK(want.refused);
    return 0;
  }
  FUZZ_CHECK(!want.refused);
  FUZZ_CHECK(cl.usage_requested == want.usage_requested);
  FUZZ_CHECK(cl.path == want.path);
  FUZZ_CHECK(cl.targetfile == want.targetfile);
  FUZZ_CHECK(cl.deps_file == want.deps_file);
  FUZZ_CHECK(cl.deps_links == want.deps_links);
  FUZZ_CHECK(cl.report_file == want.report_file);
  FUZZ_CHECK(cl.max_bytes == want.max_bytes);
  FUZZ_CHECK(cl.serve_port == want.serve_port);
  FUZZ_CHECK(cl.config.aliases.size() == want.aliases.size());
  for (std::size_t i = 0; i < want.aliases.size() && i < cl.config.aliases.size(); ++i) {
    FUZZ_CHECK(cl.config.aliases[i].name == want.aliases[i].name);
    FUZZ_CHECK(cl.config.aliases[i].file == want.aliases[i].file);
  }
  check_settings(cl.config.settings, want.settings);
  FUZZ_CHECK(cl.config.ssi.has_value() == want.ssi_lines.has_value());
  if (cl.config.ssi) {
    FUZZ_CHECK(cl.config.ssi->ssi_file_lines == *want.ssi_lines);
  }
  FUZZ_CHECK(cl.config.settings.serverID.size() <= 1023);
  FUZZ_CHECK(cl.config.settings.serverID.ends_with("\r\n"));

  // Every argument as a name, against every argument as a list, and against
  // the lists the command line set.
  for (const std::string &name : args) {
    FUZZ_CHECK(!ext_in_list(name, std::nullopt));
    for (const std::string &list : args) {
      FUZZ_CHECK(ext_in_list(name, list) == model_ext_in_list(name, list));
    }
    FUZZ_CHECK(file_to_exclude(cl.config.settings, name) == model_ext_in_list(name, want.settings.exclude_list));
    FUZZ_CHECK(file_can_be_compressed(cl.config.settings, name) ==
               !model_ext_in_list(name, want.settings.ncompress_list));
  }
  return 0;
}
