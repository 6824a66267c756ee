#ifndef WENDREL_INTERMEDIATE_FILES_H
#define WENDREL_INTERMEDIATE_FILES_H

#include "apps/http/wendrel/output/sink.h"

#include "apps/http/wendrel/sys/fd.h"

#include <memory>

namespace wendrel::output {

// The intermediate files, in the start directory: the data stream (preamble
// and data arrays) and the struct stream (checksum tables, file records).
inline constexpr const char *kDataFile = "fsdata.tmp";
inline constexpr const char *kStructFile = "fshdr.tmp";

// The two intermediate files of a run, in the start directory, held under
// an exclusive lock on fsdata.tmp from their creation until both are
// deleted: a second run started in the same directory waits (and says so
// once) instead of writing into the same files.
class IntermediateFiles {
public:
  // Takes the lock and creates both files empty. Ends the run when either
  // exists as anything but a regular file (nothing written then) or cannot
  // be created.
  IntermediateFiles();
  IntermediateFiles(const IntermediateFiles &) = delete;
  IntermediateFiles &operator=(const IntermediateFiles &) = delete;

  Sink &data_file() { return *data_file_; }
  Sink &struct_file() { return *struct_file_; }
  // Flushes and closes both streams, the data stream first.
  void close();
  // Deletes both files, each failure with its warning, then lets a waiting
  // run go on.
  void remove();
  // fsdata.tmp, open for reading and writing, the descriptor that holds the lock.
  int data_fd() const { return lock_.get(); }
  // Lets a waiting run go on once fsdata.tmp is no longer named: it sees
  // that the file it waited for is gone and starts over.
  void release() { lock_.close(); }

private:
  sys::Fd lock_;
  std::unique_ptr<FileSink> data_file_;
  std::unique_ptr<FileSink> struct_file_;
};

} // namespace wendrel::output

#endif
