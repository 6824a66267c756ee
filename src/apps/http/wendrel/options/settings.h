#ifndef WENDREL_SETTINGS_H
#define WENDREL_SETTINGS_H

#include "apps/http/wendrel/options/deflate_levels.h"
#include "apps/http/wendrel/options/header_rules.h"
#include "apps/http/wendrel/options/output_form_choice.h"

#include "apps/http/httpd_structs.h"
#include "vorn/arch.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wendrel::options {

// Content types given with "-mime:": an extension and its whole header text,
// "Content-Type: <type>\r\n\r\n".
using MimeTypes = std::map<std::string, std::string, std::less<>>;

// The run settings: set while the command line is read, read-only after.
struct Settings {
  u8_t processSubs = 1;
  u8_t includeHttpHeader = 1;
  u8_t useHttp11 = 0;
  u8_t supportSsi = 1;
  u8_t precalcChksum = 0;
  u8_t includeLastModified = 0;
  // The compression level of "-defl", 0 when files are not compressed.
  int deflate_level = 0;
  // The whole server line of every pre-built header, CR LF included.
  std::string serverID = vorn::http::g_psHTTPHeaderStrings[vorn::http::HTTP_HDR_SERVER];
  // Unset when the option is not given; an empty list is a given one.
  std::optional<std::string> exclude_list;
  std::optional<std::string> ncompress_list;
  // Looked up before g_psHTTPHeaders.
  MimeTypes mime_types;
  OutputForm form = OutputForm::Bytes;
  // "-gzip" stores gzip streams where "-defl" stores zlib ones, at deflate_level.
  Coding coding = Coding::Deflate;
  // "-etag": an ETag line from the hash of the stored bytes.
  bool etag = false;
  // "-headers:": the file as given, and its rules.
  std::optional<std::string> header_rules_file;
  HeaderRules header_rules;
  // "-precompressed:": the extensions of stored forms (gz, br), in list order.
  std::vector<std::string> precompressed;
  // "-exclude:": paths left out, in the order given (see rules/path_rules.h).
  std::vector<std::string> exclude_patterns;
  // "-dotdirs:": the dot directories the walk enters.
  std::vector<std::string> dot_dirs;
  // With -m, SOURCE_DATE_EPOCH: no Last-Modified later than this (seconds).
  std::optional<long long> latest_time;
};

// "-alias:<name>=<file>": one more record named name, serving file's data.
struct Alias {
  std::string name;
  std::string file;
};

// The lines of an SSI list file: maximal runs of bytes that are none of CR,
// LF and the zero byte, in file order, each taken exactly as written.
struct SsiList {
  std::vector<std::string> ssi_file_lines;
};

// What the command line decides for the rules, the walk and the conversion
// (walk/run_config.h adds what the run learns before the walk).
struct RunOptions {
  Settings settings;
  std::optional<SsiList> ssi;
  // "-alias:": in the order given; written after the walk's files.
  std::vector<Alias> aliases;
};

} // namespace wendrel::options

#endif
