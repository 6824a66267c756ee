/*
 * Turns the program's arguments into a CommandLine. Each option is a row of one table: its text,
 * how it matches, and a function that writes the value into the CommandLine being filled.
 * parse_command_line takes the arguments from left to right, applies the matching row at once, and
 * checks combinations after the last argument, so those checks do not depend on the order of the
 * options. read_early_options is a separate pass that applies nothing and finds what must be known
 * before the banner. Refused values end the run through base::fail, while an unknown option is
 * reported on standard error and skipped.
 */
#include "apps/http/wendrel/options/command_line.h"

#include "apps/http/wendrel/options/deflate_levels.h"
#include "apps/http/wendrel/options/etag_support.h"
#include "apps/http/wendrel/options/header_rules.h"
#include "apps/http/wendrel/options/list_options.h"
#include "apps/http/wendrel/options/mime_types.h"
#include "apps/http/wendrel/options/output_form_choice.h"
#include "apps/http/wendrel/options/ssi_list.h"

#include "apps/http/wendrel/base/console.h"
#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/path_limits.h"
#include "apps/http/wendrel/base/text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace wendrel::options {

namespace {

// "Server: ", the value and "\r\n" fill at most 1023 characters; a longer
// value is cut so that the line keeps its closing CR LF.
constexpr std::size_t kMaxServerValue = 1023 - 10;

// Whole takes an argument equal to the row's text. Prefix takes any argument that begins with it
// and leaves the rest, which may be empty, to the row's function.
enum class Match { Whole, Prefix };

// One row of the option table. apply gets the terminated text behind the option's own text, which
// is "" for a Whole row. It is a plain function pointer, so its lambdas can capture nothing and
// all results go into cl.
struct Option {
  const char *text;
  Match match;
  void (*apply)(CommandLine &cl, const char *rest);
  // What an option ending in ":" takes behind it, in the usage text's words
  // where it has them, for the hint when the option is given without it.
  const char *value = "<value>";
};

std::string first_chars(const char *text, std::size_t n)
{
  // strnlen stops at the terminator or at n, whichever comes first, so a short text is not read
  // past its end. n counts bytes, not characters of UTF-8.
  return std::string(text, strnlen(text, n));
}

// "-defl" alone or "-defl:<level>"; anything else behind "-defl" ends the run.
// "-gzip" reads alike.
void apply_compression(CommandLine &cl, const char *rest, Coding coding)
{
  const char *option = coding == Coding::Gzip ? "-gzip" : "-defl";
  (coding == Coding::Gzip ? cl.gzip_given : cl.defl_given) = true;
  // The given flag is already set here, so -gzip with -defl is refused even in a build without
  // deflate. The level is not looked at in such a build: "-gzip:99" gets the warning alone, and
  // the settings stay as they were.
  if constexpr (!kDeflateBuilt) {
    std::puts(coding == Coding::Gzip ? "WARNING: Gzip support is disabled" : "WARNING: Deflate support is disabled");
    return;
  }
  const std::string_view text = rest;
  // The level that stands when the option is given without ":<level>".
  int level = kDeflateMaxLevel;
  if (!text.empty()) {
    const char *end = text.data() + text.size();
    // Parsing starts behind the first character, which the condition below requires to be ":".
    // That test is needed: "-defl19" leaves "19", of which "9" would parse as a valid level.
    // "-defl:" leaves no digits and gives an error, "-defl:9x" stops before the end, and a
    // negative number parses and is caught by the lower bound.
    const auto [stop, err] = std::from_chars(text.data() + 1, end, level);
    if (!text.starts_with(':') || err != std::errc() || stop != end || level < kDeflateMinLevel ||
        level > kDeflateMaxLevel) {
      base::fail(base::strprintf("Invalid option \"%s%s\": use %s or %s:<level> with a level from %d to %d\n", option,
                                 rest, option, option, kDeflateMinLevel, kDeflateMaxLevel));
    }
  }
  cl.config.settings.deflate_level = level;
  cl.config.settings.coding = coding;
}

// "-precompressed:gz,br": the extensions in list order, each gz or br.
void apply_precompressed(CommandLine &cl, const char *rest)
{
  std::vector<std::string> list;
  std::string_view text = rest;
  // The second condition makes the loop run once for an empty text, so "-precompressed:" fails on
  // its empty entry instead of giving an empty list. An empty entry before a comma, as in
  // "gz,,br", fails the same way.
  while (!text.empty() || list.empty()) {
    const std::string_view entry = text.substr(0, text.find(','));
    if (entry != "gz" && entry != "br") {
      base::fail(base::strprintf(
          "Invalid option \"-precompressed:%s\": use a list of gz and br (e.g., -precompressed:gz,br)\n", rest));
    }
    list.emplace_back(entry);
    // Removes the entry and its comma. The last entry has no comma, so the count is capped: for
    // "gz,br" it removes 3 characters, then 2, where an uncapped 3 would pass the end of the view.
    text.remove_prefix(std::min(text.size(), entry.size() + 1));
  }
  // Stored only after every entry has passed. A second -precompressed: replaces the first list and
  // does not add to it.
  cl.config.settings.precompressed = std::move(list);
}

// "-serve:<port>", the port from 0 (the system picks one) to 65535.
void apply_serve(CommandLine &cl, const char *rest)
{
  const std::string_view text = rest;
  unsigned port = 0;
  // An unsigned target makes from_chars refuse a minus sign. "8080x" parses but stops before the
  // end, and 70000 fits the type, so the explicit bound has to catch it.
  const auto [stop, err] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || err != std::errc() || stop != text.data() + text.size() || port > 65535) {
    base::fail(base::strprintf("Invalid option \"-serve:%s\": use -serve:<port> with a port from 0 to 65535\n", rest));
  }
  cl.serve_port = port;
}

// Options that only make sense together with others, checked once all are read.
void refuse_combinations(const CommandLine &cl)
{
  const Settings &s = cl.config.settings;
  // The coding setting holds only the later of the two options, so the two flags are what shows
  // that both were given.
  if (cl.gzip_given && cl.defl_given) {
    base::fail("Refused -gzip with -defl: choose one coding\n");
  }
  if (!s.includeHttpHeader && s.header_rules_file) {
    base::fail("Refused -headers: with -e: there is no header to add lines to\n");
  }
  if (!s.includeHttpHeader && s.etag) {
    base::fail("Refused -etag with -e: there is no header to hold the tag\n");
  }
  if (!s.includeHttpHeader && !s.precompressed.empty()) {
    // Served without a Content-Encoding line, the compressed bytes would be garbage.
    base::fail("Refused -precompressed: with -e: no header could say the bytes are compressed\n");
  }
  if (cl.serve_port) {
    // Names the first match in this order: with both -f: and -report: given, the message speaks of
    // -f: alone.
    const char *written = cl.target_given  ? "-f:"
                          : cl.deps_file   ? "-deps:"
                          : cl.deps_links  ? "-depslinks:"
                          : cl.report_file ? "-report:"
                                           : nullptr;
    if (written != nullptr) {
      base::fail(base::strprintf("Refused %s with -serve:, which writes no file\n", written));
    }
  }
}

// Cut to the 255 characters of its buffer, a path would name another place.
void refuse_too_long(const char *what, std::string_view text)
{
  // The buffer's last place is for the terminating zero, so a text as long as the buffer is
  // already too long. With 256 places, 255 characters pass and 256 are refused.
  if (text.size() >= base::kPathBufferSize) {
    // The precision in "%.*s" is needed because the view may end before the string's terminator,
    // as it does for a path whose trailing slashes were trimmed.
    base::fail(base::strprintf("%s path too long: \"%.*s\" (%zu characters; the limit is %zu)\n", what,
                               static_cast<int>(text.size()), text.data(), text.size(), base::kPathBufferSize - 1));
  }
}

// A CR LF in the value would add header lines to every stored header.
void refuse_control_characters(std::string_view value)
{
  for (const char c : value) {
    // Where char is signed, the bytes of UTF-8 text from 0x80 up are negative and would count as
    // below 0x20. The cast keeps such names allowed.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      base::fail("Refused -svr: value: it may not hold control characters\n");
    }
  }
}

// The content directory as check_path will use it: without trailing "/" and "\\".
std::string_view trimmed_path(std::string_view path)
{
  // A path made of separators alone, such as "/", becomes empty, which check_path refuses.
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) {
    path.remove_suffix(1);
  }
  return path;
}

// find_option takes the first row that matches, so a row whose text begins with an earlier Prefix
// row's text would not be reached. "-s" and "-e" are Whole and so leave "-ssi:" and "-etag" to
// their own rows. "-defl" and "-gzip" have no colon in their text, because their level is
// optional, and so take everything that begins with them.
const Option kOptions[] = {
    {"-svr:", Match::Prefix,
     [](CommandLine &cl, const char *rest) {
       // Checks the whole value before it is cut, so a control character beyond the cut is refused
       // too.
       refuse_control_characters(rest);
       // "Server: " is 8 characters and the line end 2, which leaves 1013 for the value: 8 + 1013
       // + 2 = 1023.
       cl.config.settings.serverID = "Server: " + first_chars(rest, kMaxServerValue) + "\r\n";
       base::info("Using Server-ID: \"%s\"\n", cl.config.settings.serverID.c_str());
     },
     "<name>"},
    {"-s", Match::Whole, [](CommandLine &cl, const char *) { cl.config.settings.processSubs = 0; }},
    {"-e", Match::Whole, [](CommandLine &cl, const char *) { cl.config.settings.includeHttpHeader = 0; }},
    {"-11", Match::Whole, [](CommandLine &cl, const char *) { cl.config.settings.useHttp11 = 1; }},
    {"-nossi", Match::Whole, [](CommandLine &cl, const char *) { cl.config.settings.supportSsi = 0; }},
    {"-ssi:", Match::Prefix,
     [](CommandLine &cl, const char *rest) {
       // A failed load keeps the list in force.
       if (auto list = checkSsiByFilelist(rest)) {
         cl.config.ssi = std::move(list);
         // The loaded list replaces the one before, so earlier names no longer decide anything.
         // The name is added again below whether the load worked or not: after a good a, a failed
         // b and a good c, deciding_ssi_lists holds c, while given_ssi_lists holds a, b and c.
         // Before c it held a and b, since b would have replaced a had it loaded.
         cl.deciding_ssi_lists.clear();
         base::info("Reading list of SSI files from \"%s\"\n", rest);
       } else {
         std::printf("Failed to load list of SSI files from \"%s\"\n", rest);
       }
       cl.deciding_ssi_lists.emplace_back(rest);
       cl.given_ssi_lists.emplace_back(rest);
     },
     "<filename>"},
    {"-c", Match::Whole, [](CommandLine &cl, const char *) { cl.config.settings.precalcChksum = 1; }},
    {"-f:", Match::Prefix,
     [](CommandLine &cl, const char *rest) {
       refuse_too_long("Target file", rest);
       cl.targetfile = rest;
       cl.target_given = true;
       base::info("Writing to file \"%s\"\n", cl.targetfile.c_str());
     },
     "<filename>"},
    {"-m", Match::Whole, [](CommandLine &cl, const char *) { cl.config.settings.includeLastModified = 1; }},
    {"-defl", Match::Prefix, [](CommandLine &cl, const char *rest) { apply_compression(cl, rest, Coding::Deflate); }},
    {"-x:", Match::Prefix,
     [](CommandLine &cl, const char *rest) {
       cl.config.settings.exclude_list = rest;
       base::info("Excluding files with extensions %s\r\n", rest);
     },
     "<ext_list>"},
    {"-xc:", Match::Prefix,
     [](CommandLine &cl, const char *rest) {
       cl.config.settings.ncompress_list = rest;
       base::info("Skipping compression for files with extensions %s\r\n", rest);
     },
     "<ext_list>"},
    {"-deps:", Match::Prefix, [](CommandLine &cl, const char *rest) { cl.deps_file = rest; }, "<filename>"},
    {"-depslinks:", Match::Prefix, [](CommandLine &cl, const char *rest) { cl.deps_links = rest; }, "<dir>"},
    {"-mime:", Match::Prefix,
     [](CommandLine &cl, const char *rest) { add_mime_types(cl.config.settings.mime_types, rest); }, "<ext>=<type>"},
    // Read before the banner, by read_early_options().
    {"-q", Match::Whole, [](CommandLine &, const char *) {}},
    {"-form:", Match::Prefix,
     [](CommandLine &cl, const char *rest) {
       const auto form = output_form_named(rest);
       if (!form) {
         base::fail(base::strprintf("Unknown output form \"%s\": use -form:bytes or -form:string\n", rest));
       }
       cl.config.settings.form = *form;
     },
     "<form>"},
    {"-headers:", Match::Prefix,
     [](CommandLine &cl, const char *rest) {
       // Taking the last alone would drop the first file's rules unseen.
       if (cl.config.settings.header_rules_file) {
         base::fail(base::strprintf("Refused a second -headers: file \"%s\": give one rules file\n", rest));
       }
       cl.config.settings.header_rules = load_header_rules(rest);
       // Set after the load, and also the mark that a rules file was given: the test above and
       // refuse_combinations both read it.
       cl.config.settings.header_rules_file = rest;
       base::info("Adding header lines from rules file \"%s\"\n", rest);
     },
     "<filename>"},
    {"-etag", Match::Whole,
     [](CommandLine &cl, const char *) {
       // Returns before the setting is touched, so in a build without ETag support -etag together
       // with -e gives this warning and is not refused for the missing header.
       if constexpr (!kEtagBuilt) {
         std::puts("WARNING: ETag support is disabled");
         return;
       }
       cl.config.settings.etag = true;
     }},
    {"-gzip", Match::Prefix, [](CommandLine &cl, const char *rest) { apply_compression(cl, rest, Coding::Gzip); }},
    {"-precompressed:", Match::Prefix, apply_precompressed, "<list>"},
    {"-report:", Match::Prefix, [](CommandLine &cl, const char *rest) { cl.report_file = rest; }, "<filename>"},
    {"-max:", Match::Prefix,
     [](CommandLine &cl, const char *rest) {
       cl.max_bytes = parse_budget(rest);
       cl.max_given = rest;
     },
     "<bytes>"},
    {"-exclude:", Match::Prefix,
     [](CommandLine &cl, const char *rest) { add_exclude_patterns(cl.config.settings.exclude_patterns, rest); },
     "<patterns>"},
    {"-dotdirs:", Match::Prefix,
     [](CommandLine &cl, const char *rest) { add_dot_dirs(cl.config.settings.dot_dirs, rest); }, "<names>"},
    {"-alias:", Match::Prefix, [](CommandLine &cl, const char *rest) { add_aliases(cl.config.aliases, rest); },
     "<name>=<existing name>"},
    {"-serve:", Match::Prefix, apply_serve, "<port>"},
};

// The option row that takes arg, in table order, or null.
const Option *find_option(std::string_view arg)
{
  for (const Option &opt : kOptions) {
    // Either way a hit means that arg begins with opt.text. parse_command_line relies on this when
    // it skips that many characters to reach the value.
    const bool hit = opt.match == Match::Whole ? arg == opt.text : arg.starts_with(opt.text);
    if (hit) {
      return &opt;
    }
  }
  return nullptr;
}

// The option that takes a value behind its colon, given by its name alone or
// with "=" for the colon ("-f", "-f=out.c"), or null.
const Option *value_option_missing_colon(std::string_view arg)
{
  for (const Option &opt : kOptions) {
    std::string_view name = opt.text;
    if (opt.match == Match::Prefix && name.ends_with(':')) {
      name.remove_suffix(1);
      // The size test comes first, so arg[name.size()] is read only when that character exists.
      // "-f" and "-f=out.c" both find the "-f:" row, while "-foo" has "o" where "=" should be and
      // finds none.
      if (arg.starts_with(name) && (arg.size() == name.size() || arg[name.size()] == '=')) {
        return &opt;
      }
    }
  }
  return nullptr;
}

// On standard error, so that standard output stays as it always was.
void tell_unknown(std::string_view arg)
{
  base::note_to_stderr("wendrel: unknown option \"%.*s\" ignored\n", static_cast<int>(arg.size()), arg.data());
  if (const Option *opt = value_option_missing_colon(arg)) {
    // For "-f=out.c" this prints "-f:<filename>": the row's text with its colon, then the
    // placeholder from the same row.
    base::note_to_stderr("wendrel: write it as %s%s\n", opt->text, opt->value);
  }
}

// Decides whether an argument asks for the usage text. "--help" does, because it holds "-h" and no
// row takes it. "-headers:rules" and "-x:a-h" do not, because their rows take them first.
bool asks_usage(std::string_view arg)
{
  // Without a leading "-" only the exact "/?" counts, so a directory named "my-html" stays a path.
  if (!arg.starts_with('-')) {
    return arg == "/?";
  }
  // Only an argument that no row takes is searched for "-h" and "-?".
  return find_option(arg) == nullptr &&
         (arg.find("-h") != std::string_view::npos || arg.find("-?") != std::string_view::npos);
}

bool asks_version(std::string_view arg)
{
  return arg == "--version" || arg == "-v";
}

} // namespace

// Looks at every argument without applying any, so -q counts wherever it stands. argv[0] is the
// program's name and is skipped.
EarlyOptions read_early_options(int argc, const char *const *argv)
{
  EarlyOptions early;
  for (int n = 1; n < argc; ++n) {
    const std::string_view arg = argv[n];
    early.quiet = early.quiet || arg == "-q";
  }
  // Only alone: among the flags of a build rule it would stop every run and
  // keep a stale target with status 0.
  early.version = argc == 2 && asks_version(argv[1]);
  return early;
}

// "v2.2.0d" is fixed text of the banner, compared byte for byte; it does not
// follow kWendrelVersion, which --version prints.
void print_banner()
{
  base::info_line("\r\n wendrel v2.2.0d - HTML to C source converter\r");
  base::info_line("     written for the vorn TCP/IP stack's HTTP server\r");
  base::info_line("     by the wendrel developers\r");
  base::info_line("");
}

// Builds the usage text as one string. Each entry ends in "\r" and the loop adds the "\n", so a
// new entry needs the "\r" but no "\n" of its own. The first entry is two adjacent literals in
// parentheses, and its "\r\n\r" gives a blank line after the synopsis.
std::string usage_text()
{
  static const char *const kLines[] = {
      (" Usage: wendrel [targetdir] [-s] [-e] [-11] [-nossi] [-ssi:<filename>] [-c] [-f:<filename>] [-m] "
       "[-svr:<name>] [-x:<ext_list>] [-xc:<ext_list>\r\n\r"),
      "   targetdir: relative or absolute path to files to convert\r",
      "   switch -s: toggle processing of subdirectories (default is on)\r",
      "   switch -e: exclude HTTP header from file (header is created at runtime, default is off)\r",
      "   switch -11: include HTTP 1.1 header (1.0 is default)\r",
      "   switch -nossi: no support for SSI (cannot calculate Content-Length for SSI)\r",
      "   switch -ssi: ssi filename (ssi support controlled by file list, not by extension)\r",
      "   switch -c: precalculate checksums for all pages (default is off)\r",
      "   switch -f: target filename (default is \"fsdata.c\")\r",
      "   switch -m: include \"Last-Modified\" header based on file time\r",
      "   switch -svr: server identifier sent in HTTP response header ('Server' field)\r",
      "   switch -x: comma separated list of extensions of files to exclude (e.g., -x:json,txt)\r",
      "   switch -xc: comma separated list of extensions of files to not compress (e.g., -xc:mp3,jpg)\r",
      "   if targetdir not specified, wendrel will attempt to\r",
      "   process files in subdirectory 'fs'\r",
      "   switch -defl: deflate files where that makes them smaller (-defl:<level>, level 1 to 12, default 12)\r",
      "   switch -mime: content types for extensions (e.g., -mime:svg=image/svg+xml,wasm=application/wasm)\r",
      "   switch -deps: write a dependency file for make and ninja (e.g., -deps:fsdata.d)\r",
      "   switch -form: bytes (default) or string: how the arrays hold the bytes (string compiles faster)\r",
      "   switch -q: print only warnings and errors\r",
      "   --version, -v: print the version and exit (as the only argument)\r",
      "   switch -depslinks: with -deps:, name files a dependency file cannot hold through links in this directory\r",
      "   switch -headers: add header lines from a rules file (path patterns, as in static hosts' _headers files)\r",
      "   switch -etag: add an ETag header from a hash of the bytes as stored\r",
      "   switch -gzip: like -defl, but gzip-coded (-gzip:<level>, level 1 to 12, default 12)\r",
      "   switch -precompressed: take x.gz (x.br) as the stored form of x (e.g., -precompressed:gz,br)\r",
      "   switch -report: write a JSON report of what each file costs in flash (e.g., -report:fsdata.json)\r",
      "   switch -max: fail when the arrays hold more than this many bytes (e.g., -max:512K)\r",
      "   switch -exclude: leave out paths matching these patterns (e.g., -exclude:/docs/**,*.map)\r",
      "   switch -dotdirs: enter the dot directories of these names (e.g., -dotdirs:.well-known)\r",
      "   switch -alias: extra names for files (e.g., -alias:/settings=/index.html)\r",
      "   switch -serve: serve the converted tree on 127.0.0.1:<port> instead of writing the target\r",
  };
  std::string text;
  for (const char *line : kLines) {
    text += line;
    text += '\n';
  }
  return text;
}

void print_usage()
{
  // fputs adds no line end and reads no format, so a percent sign in the usage text would be
  // printed as it is.
  std::fputs(usage_text().c_str(), stdout);
}

// Options take effect as they are met, so a refused value ends the run before a later "-h" is
// seen. When usage is asked for, the result holds only what stood before that argument and has not
// been through the checks at the end.
CommandLine parse_command_line(int argc, const char *const *argv)
{
  CommandLine cl;
  std::string_view given_path;
  for (int n = 1; n < argc; ++n) {
    const std::string_view arg = argv[n];
    if (asks_usage(arg)) {
      cl.usage_requested = true;
      return cl;
    }
    if (!arg.starts_with('-')) {
      // The last path given wins. given_path keeps its full text because cl.path is cut to fit the
      // buffer on the next line, and a cut path could not show that it was too long.
      given_path = arg;
      cl.path = first_chars(argv[n], base::kPathBufferSize - 1);
    } else if (const Option *opt = find_option(arg)) {
      // The value runs from behind the option's text to the argument's terminator: "out.c" for
      // "-f:out.c", and "" for a Whole row.
      opt->apply(cl, argv[n] + std::strlen(opt->text));
    } else if (!asks_version(arg)) {
      // The version asked for beside other arguments is known, and ignored.
      tell_unknown(arg);
    }
  }
  refuse_combinations(cl);
  // Trailing separators do not count towards the limit: 255 characters and a "/" pass, and the cut
  // above then removed only that "/".
  refuse_too_long("Content directory", trimmed_path(given_path));
  return cl;
}

// Trims path in place for use as the content directory. size is that of the buffer with its
// terminating zero, and the length is tested before trimming. False means empty, too long, or
// nothing but separators; in the last case path is left empty.
bool check_path(std::string &path, std::size_t size)
{
  if (path.empty() || path.size() >= size) {
    return false;
  }
  // The view points into path itself, so only its length is used, and it is taken before the
  // resize.
  path.resize(trimmed_path(path).size());
  return !path.empty();
}

} // namespace wendrel::options
