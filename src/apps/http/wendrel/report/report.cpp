/*
 * Checks the report's file name, writes the report's JSON text and holds the array sizes against
 * the flash budget. check_report_file looks only at names and file status, so it can run before
 * the walk; the other functions need the records the walk has collected. arrays_total is the
 * single sum behind both the report's total and the budget check, so the two cannot disagree.
 * Names reach the JSON through json_string, which relies on utf8_sequence to tell which bytes may
 * be copied as they stand.
 */
#include "apps/http/wendrel/report/report.h"

#include "apps/http/wendrel/deps/deps.h"

#include "apps/http/wendrel/output/intermediate_files.h"

#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/paths.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

#include <algorithm>

namespace wendrel::report {

namespace {

// The length of the valid UTF-8 sequence at the start of s, or 0: no
// overlong form, no surrogate, nothing past U+10FFFF.
std::size_t utf8_sequence(std::string_view s)
{
  // s must not be empty, since its first byte is read unchecked. Without the cast, bytes from 0x80
  // up would compare as negative numbers where char is signed.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t len = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    // Only the second byte's range depends on the lead: E0 80 80 would be overlong, and ED A0 80
    // would be the surrogate U+D800.
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  // The length is tested first, so a sequence cut off at the end of the name gives 0 and nothing
  // is read past it.
  if (s.size() < len || byte(1) < low || byte(1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < len; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) {
      return 0;
    }
  }
  return len;
}

std::string number(long long n)
{
  return std::to_string(n);
}

std::string file_entry(const convert::ConvertedFile &f)
{
  // json_string brings its own quotes, so the format has none around %s, and a missing type comes
  // out as a bare null rather than a string. The temporary strings live until the call returns,
  // which keeps their c_str() pointers valid.
  return base::strprintf("  {\"name\": %s, \"size\": %lld, \"stored\": %lld, \"encoding\": %s, \"type\": %s, "
                         "\"ssi\": %s, \"header\": %lld, \"array\": %lld, \"checksums\": %lld}",
                         json_string(f.qualifiedName).c_str(), f.size, f.stored, json_string(f.encoding).c_str(),
                         f.type ? json_string(*f.type).c_str() : "null", f.ssi ? "true" : "false", f.header, f.array,
                         f.chksum_rows * convert::kChecksumRowBytes);
}

} // namespace

std::string json_string(std::string_view bytes)
{
  std::string out = "\"";
  while (!bytes.empty()) {
    const std::size_t len = utf8_sequence(bytes);
    const unsigned char c = static_cast<unsigned char>(bytes[0]);
    // Only one byte is dropped, so that reading resumes at the next possible start: E2 82 41 gives
    // two U+FFFD and then "A".
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      bytes.remove_prefix(1);
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += base::strprintf("\\u%04x", c);
    } else {
      out.append(bytes.substr(0, len));
    }
    bytes.remove_prefix(len);
  }
  return out + "\"";
}

long long arrays_total(const std::vector<convert::ConvertedFile> &files,
                       const std::vector<convert::ConvertedAlias> &aliases)
{
  long long total = 0;
  for (const convert::ConvertedFile &f : files) {
    total += f.array;
  }
  for (const convert::ConvertedAlias &a : aliases) {
    total += a.array;
  }
  return total;
}

std::string report_text(const std::vector<convert::ConvertedFile> &files,
                        const std::vector<convert::ConvertedAlias> &aliases)
{
  std::string text = "{\"files\": [";
  long long size = 0;
  long long stored = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The separator stands before each entry but the first, as JSON takes no trailing comma. With
    // no files the list closes as [].
    text += (i == 0 ? "\n" : ",\n") + file_entry(files[i]);
    size += files[i].size;
    stored += files[i].stored;
  }
  text += files.empty() ? "]" : "\n]";
  // Only when asked for, so that a report without aliases has the plain shape.
  if (!aliases.empty()) {
    text += ", \"aliases\": [";
    for (std::size_t i = 0; i < aliases.size(); ++i) {
      text +=
          base::strprintf("%s  {\"name\": %s, \"file\": %s, \"array\": %lld}", i == 0 ? "\n" : ",\n",
                          json_string(aliases[i].name).c_str(), json_string(aliases[i].file).c_str(), aliases[i].array);
    }
    text += "\n]";
  }
  // Aliases count in "array" alone, not in "files", "size" or "stored".
  text += ", \"total\": {\"files\": " + number(static_cast<long long>(files.size())) + ", \"size\": " + number(size) +
          ", \"stored\": " + number(stored) + ", \"array\": " + number(arrays_total(files, aliases)) + "}}\n";
  return text;
}

void check_report_file(const std::string &report, const std::string &targetfile,
                       const std::optional<std::string> &depfile)
{
  if (report.empty() || deps::same_place(report, targetfile) || (depfile && deps::same_place(report, *depfile)) ||
      deps::same_place(report, output::kDataFile) || deps::same_place(report, output::kStructFile)) {
    base::fail(base::strprintf("Refused -report: file \"%s\": give a file that is not the target, the dependency file "
                               "or an intermediate file\n",
                               report.c_str()));
  }
  // Found out now rather than after the target is written; renamed over, a
  // FIFO or a device would be gone (run as root, /dev/null too).
  const std::optional<sys::FileStatus> st = sys::file_status(report);
  // The parent directory is what must be writable, because write_whole_file makes a new file
  // beside the old one and renames it. A report that does not exist yet has no status and passes.
  if ((st && st->kind == sys::FileKind::directory) || !may_write(sys::parent_of(report), true, sys::Ids::real)) {
    base::fail_file("create", report);
  }
  if (st && st->kind != sys::FileKind::regular) {
    base::fail(base::strprintf("Refused -report: file \"%s\": it exists and is no regular file; choose another name\n",
                               report.c_str()));
  }
}

void check_flash_budget(const std::vector<convert::ConvertedFile> &files,
                        const std::vector<convert::ConvertedAlias> &aliases, long long budget, const std::string &given)
{
  const long long total = arrays_total(files, aliases);
  // Arrays that fill the budget exactly still pass.
  if (total <= budget) {
    return;
  }
  // Pointers into the caller's vector, so that sorting moves no records and leaves their order
  // alone.
  std::vector<const convert::ConvertedFile *> largest;
  for (const convert::ConvertedFile &f : files) {
    largest.push_back(&f);
  }
  // Equal arrays keep record order.
  std::stable_sort(
      largest.begin(), largest.end(),
      [](const convert::ConvertedFile *a, const convert::ConvertedFile *b) { return a->array > b->array; });
  // The min keeps resize from growing a shorter list with null pointers, which the loop below
  // would dereference. Aliases count in the total but are not listed here.
  largest.resize(std::min<std::size_t>(largest.size(), 5));
  std::string message = base::strprintf("Over the flash budget: the data arrays hold %lld bytes, more than the %lld "
                                        "bytes of -max:%s\nThe largest files (array bytes):\n",
                                        total, budget, given.c_str());
  for (const convert::ConvertedFile *f : largest) {
    message += base::strprintf("  %lld %s\n", f->array, f->qualifiedName.c_str());
  }
  base::fail(message);
}

} // namespace wendrel::report
