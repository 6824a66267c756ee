#ifndef WENDREL_SERVED_RECORDS_H
#define WENDREL_SERVED_RECORDS_H

#include "apps/http/wendrel/serve/http_request.h"

#include "apps/http/wendrel/convert/record_observer.h"

#include "apps/http/wendrel/options/settings.h"

#include "apps/http/wendrel/sys/loopback_server.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace wendrel::serve {

// The records of one conversion, answered as the device's server answers
// from them: "/" as "/index.html", a missing name with the record
// "/404.html" or else a plain 404 response, the served bytes as they are. A
// record without a pre-built header ("-e") gets the header the server builds
// at run time: from its own tables, so without "-mime:", "-svr:", "-m" or
// "-etag", which only reach pre-built headers.
class ServedRecords : public convert::RecordObserver {
public:
  explicit ServedRecords(const options::Settings &settings);

  void on_record(convert::FinishedRecord record) override;
  void on_alias(const std::string &name, const std::string &file) override;

  sys::ServedReply answer(const HttpRequest &request) const;
  std::size_t size() const { return records_.size(); }

private:
  struct Record {
    std::shared_ptr<const std::string> bytes;
    // A connection stays open only where the header promises it.
    bool keep_alive = false;
  };

  const Record *find(const std::string &name) const;

  options::Settings runtime_headers_;
  std::map<std::string, Record, std::less<>> records_;
};

} // namespace wendrel::serve

#endif
