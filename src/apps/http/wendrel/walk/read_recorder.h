#ifndef WENDREL_READ_RECORDER_H
#define WENDREL_READ_RECORDER_H

namespace wendrel::walk {

// Told what the walk reads, as it goes: the dependency file's recorder
// (deps/deps.h) takes it, so that the walk knows nothing of that file.
class ReadRecorder {
public:
  virtual ~ReadRecorder() = default;

  // The walk goes into the subdirectory name, and back.
  virtual void enter_dir(const char *name) = 0;
  virtual void leave_dir() = 0;
  // The walk's current directory, listed.
  virtual void add_current_dir() = 0;
  // The file name of the walk's current directory, converted.
  virtual void add_file(const char *name) = 0;
};

} // namespace wendrel::walk

#endif
