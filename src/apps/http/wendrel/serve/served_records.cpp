/*
 * Collects the finished records of a conversion in a map by name, each as the full bytes of its
 * response, and looks them up for requests. Headers are settled while records arrive, so answering
 * is only a search. An alias takes over an entry already stored, so its record has to arrive
 * first.
 */
#include "apps/http/wendrel/serve/served_records.h"

#include "apps/http/wendrel/convert/http_header.h"

#include "apps/http/wendrel/encode/output_form.h"

#include "apps/http/wendrel/output/sink.h"

#include "apps/http/wendrel/rules/file_plan.h"

namespace wendrel::serve {

namespace {

// Only the device's own tables: the settings of a run without options, but for the HTTP version.
options::Settings runtime_header_settings(const options::Settings &settings)
{
  options::Settings runtime;
  runtime.useHttp11 = settings.useHttp11;
  return runtime;
}

std::string runtime_header(const options::Settings &runtime, const convert::FinishedRecord &record)
{
  const std::string &name = record.name;
  // "/img/a.png" gives "a.png"; without a slash rfind yields npos, and npos + 1 is 0, which keeps
  // the whole name.
  const std::string filename = name.substr(name.rfind('/') + 1);
  output::DiscardSink nowhere;
  const convert::StoredFile stored{static_cast<int>(record.served.size()), nullptr, {}, {}, {}};
  return file_write_http_header(nowhere, runtime, encode::form_traits(runtime.form), filename.c_str(), name, stored,
                                (record.flags & rules::kFlagSsi) == 0);
}

} // namespace

ServedRecords::ServedRecords(const options::Settings &settings) : runtime_headers_(runtime_header_settings(settings)) {}

void ServedRecords::on_record(convert::FinishedRecord record)
{
  constexpr u8_t kKeepAlive = rules::kFlagHeaderPersistent | rules::kFlagHttp11;
  Record served;
  if ((record.flags & rules::kFlagHeaderIncluded) != 0) {
    // Both flags are needed, hence the comparison with the whole mask and not with zero.
    served.keep_alive = (record.flags & kKeepAlive) == kKeepAlive;
    served.bytes = std::make_shared<const std::string>(std::move(record.served));
  } else {
    // The run-time header promises keep-alive where a pre-built one would.
    served.keep_alive = runtime_headers_.useHttp11 != 0 && (record.flags & rules::kFlagSsi) == 0;
    // Reads record.name, so it has to come before the move of the name below.
    served.bytes = std::make_shared<const std::string>(runtime_header(runtime_headers_, record) + record.served);
  }
  records_.insert_or_assign(std::move(record.name), std::move(served));
}

void ServedRecords::on_alias(const std::string &name, const std::string &file)
{
  // An alias of a name not stored is dropped. The copied entry shares the bytes, and inserting
  // into a map leaves the pointer to the found record valid.
  if (const Record *record = find(file)) {
    records_.insert_or_assign(name, *record);
  }
}

const ServedRecords::Record *ServedRecords::find(const std::string &name) const
{
  const auto at = records_.find(name);
  return at == records_.end() ? nullptr : &at->second;
}

sys::ServedReply ServedRecords::answer(const HttpRequest &request) const
{
  static const auto kNotFound = std::make_shared<const std::string>("HTTP/1.0 404 File not found\r\n\r\n");
  const Record *record = find(request.path == "/" ? "/index.html" : request.path);
  if (record == nullptr) {
    record = find("/404.html");
  }
  if (record == nullptr) {
    return {kNotFound, false};
  }
  // An HTTP/1.0 request closes the connection even where the record's header promises keep-alive.
  return {record->bytes, request.http11 && record->keep_alive};
}

} // namespace wendrel::serve
