#ifndef WENDREL_RECORD_OBSERVER_H
#define WENDREL_RECORD_OBSERVER_H

#include "vorn/arch.h"

#include <string>

namespace wendrel::convert {

// What a file record holds, for a user of the records other than the
// generated text (the server of "-serve:").
struct FinishedRecord {
  // The qualified name, as the record's name section holds it.
  std::string name;
  u8_t flags = 0;
  // The served bytes: the pre-built header, when headers are included, and
  // the bytes as stored (compressed where the run compressed them).
  std::string served;
};

// Told of each record as the conversion finishes it, in conversion order.
class RecordObserver {
public:
  virtual ~RecordObserver() = default;
  virtual void on_record(FinishedRecord record) = 0;
  // An alias record (-alias:) named name, serving the record of file.
  virtual void on_alias(const std::string &name, const std::string &file) = 0;
};

} // namespace wendrel::convert

#endif
