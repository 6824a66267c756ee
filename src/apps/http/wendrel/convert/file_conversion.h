#ifndef WENDREL_FILE_CONVERSION_H
#define WENDREL_FILE_CONVERSION_H

#include "apps/http/wendrel/convert/c_name.h"
#include "apps/http/wendrel/convert/converted_file.h"
#include "apps/http/wendrel/convert/deflate.h"
#include "apps/http/wendrel/convert/deflate_prefetch.h"
#include "apps/http/wendrel/convert/record_observer.h"

#include "apps/http/wendrel/encode/byte_list.h"
#include "apps/http/wendrel/encode/form_traits.h"

#include "apps/http/wendrel/output/sink.h"

#include "apps/http/wendrel/rules/file_plan.h"

#include "apps/http/wendrel/options/settings.h"

#include "vorn/arch.h"

#include <string>
#include <vector>

namespace wendrel::convert {

struct FoundFile;

// The flags line's expression: the names joined by " | ", or "0".
std::string flags_expression(u8_t flags);

// Turns the walk's files, in walk order, into the data stream's arrays and
// the record stream's tables and records. It owns what every file adds to:
// the C names given out, the record chain, the alignment counter and the
// raw-data text buffer; it borrows the run's deflater and workers.
class Converter {
public:
  // deflater and prefetch are the run's, when it has them, else null;
  // observer, when set, is told of every finished record.
  // keeps: whether converted() is to hold every file.
  Converter(output::Sink &data_file, output::Sink &struct_file, const options::Settings &settings, bool keeps,
            Deflater *deflater, DeflatePrefetch *prefetch, RecordObserver *observer = nullptr);

  // Converts the file filename of the directory found.dir, its path from the
  // content directory qualifiedName, as plan says; found is what the walk
  // found of it, its descriptor taken over. Every failure ends the run. The
  // file is read by FileReader, its checksum table made by ChecksumTable and
  // its raw data written by RawDataWriter.
  void process_file(const std::string &qualifiedName, const char *filename, const rules::FilePlan &plan,
                    FoundFile &found);

  // An extra record named name that serves file's data array (-alias:);
  // its array holds only the name. It joins the record chain like a file.
  ConvertedAlias add_alias(const std::string &name, const ConvertedFile &file);

  // The fixed text the data stream begins with, before the first file.
  void write_preamble();
  // The end of both streams, after the last record: FS_ROOT names it,
  // FS_NUMFILES counts every record, the aliases' too.
  void write_trailer();

  // The records written so far, the aliases' included.
  int records() const { return records_; }
  // Every file converted, in conversion order, when the run keeps them.
  std::vector<ConvertedFile> &converted() { return converted_; }

private:
  output::Sink &data_file_;
  output::Sink &struct_file_;
  const options::Settings &settings_;
  // Chosen once, for every file.
  const encode::FormTraits &form_;
  bool keeps_;
  Deflater *deflater_;
  DeflatePrefetch *prefetch_;
  RecordObserver *observer_;
  NameRegistry names_;
  // The C name of the last record written, "NULL" before the first.
  std::string lastFileVar = "NULL";
  // The records written, the aliases' included.
  int records_ = 0;
  // The spelling is deliberate: it is the counter's established name.
  int payload_alingment_dummy_counter = 0;
  encode::RawDataBuffer file_buffer_c;
  std::vector<ConvertedFile> converted_;
};

} // namespace wendrel::convert

#endif
