#include "apps/http/wendrel/convert/file_conversion.h"

#include "apps/http/wendrel/convert/checksum_table.h"
#include "apps/http/wendrel/convert/etag.h"
#include "apps/http/wendrel/convert/file_reader.h"
#include "apps/http/wendrel/convert/http_header.h"
#include "apps/http/wendrel/convert/layout.h"

#include "apps/http/wendrel/encode/byte_list.h"
#include "apps/http/wendrel/encode/output_form.h"

#include "apps/http/wendrel/base/console.h"
#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/path_limits.h"
#include "apps/http/wendrel/base/text.h"

#include <climits>
#include <optional>
#include <span>

namespace wendrel::convert {

namespace {

void write_array_start(output::Sink &data_file, int alignment_counter, const std::string &varname)
{
  const std::string counter = std::to_string(alignment_counter);
  data_file.write({"#if FSDATA_FILE_ALIGNMENT==1\r\nstatic const unsigned int dummy_align_", varname, " = ", counter,
                   ";\r\n#endif\r\nstatic const unsigned char FSDATA_ALIGN_PRE data_", varname,
                   "[] FSDATA_ALIGN_POST = {\r\n"});
}

// namevar is the C name of the array holding the record's name: varname's
// own, or an alias's.
void write_record(output::Sink &struct_file, const options::Settings &settings, const encode::FormTraits &form,
                  const std::string &lastFileVar, const std::string &namevar, const std::string &varname,
                  int name_offset, u8_t flags, int chksum_count)
{
  const std::string n = std::to_string(name_offset);
  const std::string_view length_end = form.record_length_end;
  struct_file.write({"const struct fsdata_file file_", namevar, "[] = { {\r\nfile_", lastFileVar, ",\r\ndata_", namevar,
                     ",\r\ndata_", varname, " + ", n, ",\r\nsizeof(data_", varname, ") - ", n, length_end,
                     flags_expression(flags), ",\r\n"});
  if (settings.precalcChksum) {
    // A file without rows has no table to point at.
    const std::string table = chksum_count != 0 ? "chksums_" + varname : "NULL";
    struct_file.write({"#if HTTPD_PRECALCULATED_CHECKSUM\r\n", std::to_string(chksum_count), ", ", table,
                       ",\r\n#endif /* HTTPD_PRECALCULATED_CHECKSUM */\r\n"});
  }
  struct_file.write("}};\r\n\r\n");
}

// The record's length is an int: the array, its name section and header
// included, must stay within INT_MAX bytes.
void refuse_oversized_array(const char *filename, int file_size, int head_size, const encode::FormTraits &form)
{
  const long long array_size = static_cast<long long>(head_size) + file_size + form.array_end;
  if (array_size > INT_MAX) {
    base::fail(
        base::strprintf("File too large: \"%s\" (%d bytes; with its name and header its array would hold %lld bytes, "
                        "the limit is %d bytes)\n",
                        filename, file_size, array_size, INT_MAX));
  }
}

// A stored form x.gz is served as x under Content-Encoding: gzip, which a
// browser fails to decode unless the bytes are a gzip stream (a plain file or
// a Git LFS pointer named .gz would break the page in the field). Brotli has
// no signature to check.
void refuse_no_gzip_stream(const std::string &qualifiedName, const rules::FilePlan &plan,
                           std::span<const unsigned char> first)
{
  if (plan.stored_ext == "gz" && (first.size() < 2 || first[0] != 0x1f || first[1] != 0x8b)) {
    base::fail(base::strprintf(
        "Refused %s.gz for -precompressed:gz: it holds no gzip stream (its first bytes are not 1f 8b)\n",
        qualifiedName.c_str()));
  }
}

void write_raw_data_comment(output::Sink &data_file, const FileReader &file, options::Coding coding)
{
  if (file.deflated()) {
    data_file.write(base::strprintf("\r\n/* raw file data (%d bytes, %s from %d bytes) */\r\n", file.size(),
                                    coding == options::Coding::Gzip ? "gzip-coded" : "deflated", file.original_size()));
  } else {
    data_file.write({"\r\n/* raw file data (", std::to_string(file.size()), " bytes) */\r\n"});
  }
}

// Sends the file's bytes, from the piece already read on, to the raw data
// and, when table is set, to the checksum table, and when served is set, to it.
void stream_bytes(FileReader &file, std::span<const unsigned char> piece, encode::RawDataWriter &raw,
                  ChecksumTable *table, std::string *served)
{
  for (; !piece.empty(); piece = file.next_piece()) {
    if (table != nullptr) {
      table->add(piece.data(), piece.size());
    }
    if (served != nullptr) {
      served->append(reinterpret_cast<const char *>(piece.data()), piece.size());
    }
    raw.add(piece);
  }
  raw.finish();
}

// The Content-Encoding part of the stored bytes, or null.
const char *content_encoding(const rules::FilePlan &plan, const FileReader &file, options::Coding coding)
{
  if (!plan.stored_ext.empty()) {
    return plan.stored_ext == "br" ? kContentEncodingBr : kContentEncodingGzip;
  }
  if (!file.deflated()) {
    return nullptr;
  }
  return coding == options::Coding::Gzip ? kContentEncodingGzip : kContentEncodingDeflate;
}

// The value of the stored header's line that label begins (after a CR LF, so
// never a part of the status or server line), or none.
std::optional<std::string> header_value(std::string_view header, std::string_view label)
{
  const std::size_t at = header.find(label);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view rest = header.substr(at + label.size());
  return std::string(rest.substr(0, rest.find('\r')));
}

// The coding's name in a Content-Encoding part, "identity" for none.
std::string encoding_name(const char *encoding_part)
{
  if (encoding_part == nullptr) {
    return "identity";
  }
  const std::string_view part(encoding_part);
  const std::string_view label = "Content-Encoding: ";
  return std::string(part.substr(label.size(), part.size() - label.size() - 2));
}

ConvertedFile converted_file(const std::string &qualifiedName, const std::string &varname, const FileReader &file,
                             const std::string &http_header, const rules::FilePlan &plan, int name_offset,
                             int chksum_rows, const options::Settings &settings, const encode::FormTraits &form)
{
  ConvertedFile c;
  c.qualifiedName = qualifiedName;
  c.varname = varname;
  c.size = file.original_size();
  c.stored = file.size();
  // The coding conversion chose, which the header (when there is one) tells.
  c.encoding = encoding_name(content_encoding(plan, file, settings.coding));
  c.type = header_value(http_header, "\r\nContent-Type: ");
  c.ssi = plan.ssi;
  c.name_offset = name_offset;
  c.header = static_cast<long long>(http_header.size());
  c.array = name_offset + c.header + c.stored + form.array_end;
  c.flags = plan.flags;
  c.chksum_rows = chksum_rows;
  return c;
}

// With SOURCE_DATE_EPOCH: the earlier of the file's time and that moment.
sys::FileTime clamped(const options::Settings &settings, sys::FileTime modified)
{
  const sys::FileTime latest{settings.latest_time.value_or(0), 0};
  const bool later = modified.sec > latest.sec || (modified.sec == latest.sec && modified.nsec > 0);
  return settings.latest_time && later ? latest : modified;
}

} // namespace

std::string flags_expression(u8_t flags)
{
  static const char *const kNames[] = {"FS_FILE_FLAGS_HEADER_INCLUDED", "FS_FILE_FLAGS_HEADER_PERSISTENT",
                                       "FS_FILE_FLAGS_HEADER_HTTPVER_1_1", "FS_FILE_FLAGS_SSI"};
  std::string expr;
  for (int bit = 0; bit < 4; ++bit) {
    if ((flags & (1u << bit)) != 0) {
      expr += expr.empty() ? "" : " | ";
      expr += kNames[bit];
    }
  }
  return expr.empty() ? "0" : expr;
}

Converter::Converter(output::Sink &data_file, output::Sink &struct_file, const options::Settings &settings, bool keeps,
                     Deflater *deflater, DeflatePrefetch *prefetch, RecordObserver *observer)
    : data_file_(data_file), struct_file_(struct_file), settings_(settings), form_(encode::form_traits(settings.form)),
      keeps_(keeps), deflater_(deflater), prefetch_(prefetch), observer_(observer)
{
}

void Converter::write_preamble()
{
  convert::write_preamble(data_file_, form_);
}

void Converter::write_trailer()
{
  convert::write_trailer(data_file_, struct_file_, form_, lastFileVar, records_);
}

void Converter::process_file(const std::string &qualifiedName, const char *filename, const rules::FilePlan &plan,
                             FoundFile &found)
{
  output::Sink &data_file = data_file_;
  output::Sink &struct_file = struct_file_;
  const options::Settings &settings = settings_;
  const encode::FormTraits &form = form_;
  const std::string varname = names_.claim(qualifiedName, base::kPathBufferSize);

  write_array_start(data_file, payload_alingment_dummy_counter++, varname);
  data_file.write(
      {"/* ", base::comment_safe(qualifiedName), " (", std::to_string(qualifiedName.size() + 1), " chars) */\r\n"});
  const int name_offset = form.write_name_section(data_file, qualifiedName);

  std::optional<PrefetchedFile> ahead;
  if (plan.compress && prefetch_ != nullptr) {
    ahead = prefetch_->take(filename);
  }
  // An SSI file gets no ETag: the server changes its bytes as it sends them.
  const bool etag = settings.etag && settings.includeHttpHeader && !plan.ssi;
  FileReader file(filename, plan.compress ? deflater_ : nullptr, found, std::move(ahead), etag);
  const int file_size = file.size();
  if (file.deflated()) {
    base::info("%s %s from %d to %d bytes\r\n", settings.coding == options::Coding::Gzip ? "gzip-coded" : "deflated",
               qualifiedName.c_str(), file.original_size(), file_size);
  }
  // The file is read in pieces; the first is read after the array's head
  // and name but before the HTTP header, so that a file of up to one piece
  // fails where a whole read would.
  const std::span<const unsigned char> first = file.next_piece();
  refuse_no_gzip_stream(qualifiedName, plan, first);

  std::string http_header;
  if (settings.includeHttpHeader) {
    // A stored form's header is its plain twin's: status and type by that name.
    const std::string served = plan.stored_form_of.empty() ? filename : plan.stored_form_of;
    StoredFile stored{
        file_size, content_encoding(plan, file, settings.coding), clamped(settings, file.modified()), {}, {}};
    if constexpr (options::kEtagBuilt) {
      if (etag) {
        stored.etag = etag_line(first);
      }
    }
    stored.rule_lines = header_lines_for(settings.header_rules, qualifiedName);
    http_header = file_write_http_header(data_file, settings, form, served.c_str(), qualifiedName, stored, !plan.ssi);
  }
  refuse_oversized_array(filename, file_size, name_offset + static_cast<u16_t>(http_header.size()), form);
  write_raw_data_comment(data_file, file, settings.coding);
  std::optional<ChecksumTable> table;
  if (settings.precalcChksum) {
    table.emplace(struct_file, varname, http_header);
  }
  encode::RawDataWriter raw(data_file, file_buffer_c, form);
  std::optional<FinishedRecord> record;
  if (observer_ != nullptr) {
    record.emplace(FinishedRecord{qualifiedName, plan.flags, http_header});
  }
  stream_bytes(file, first, raw, table ? &*table : nullptr, record ? &record->served : nullptr);

  // The record stream gets the table, then the record; the data stream the end of the array.
  const int chksum_count = table ? table->finish() : 0;
  write_record(struct_file, settings, form, lastFileVar, varname, varname, name_offset, plan.flags, chksum_count);
  lastFileVar = varname;
  ++records_;
  data_file.write("};\r\n\r\n");
  if (record) {
    observer_->on_record(std::move(*record));
  }
  if (keeps_) {
    converted_.push_back(
        converted_file(qualifiedName, varname, file, http_header, plan, name_offset, chksum_count, settings, form));
  }
}

ConvertedAlias Converter::add_alias(const std::string &name, const ConvertedFile &file)
{
  const std::string varname = names_.claim(name, base::kPathBufferSize);
  // No alignment block: the server reads no data through this array.
  data_file_.write({"static const unsigned char data_", varname, "[] = {\r\n/* ", base::comment_safe(name), " (",
                    std::to_string(name.size() + 1), " chars) */\r\n"});
  const int name_offset = form_.write_name_section(data_file_, name);
  data_file_.write("};\r\n\r\n");
  write_record(struct_file_, settings_, form_, lastFileVar, varname, file.varname, file.name_offset, file.flags,
               file.chksum_rows);
  lastFileVar = varname;
  ++records_;
  if (observer_ != nullptr) {
    observer_->on_alias(name, file.qualifiedName);
  }
  return {name, file.qualifiedName, name_offset + form_.array_end};
}

} // namespace wendrel::convert
