#ifndef WENDREL_SINK_H
#define WENDREL_SINK_H

#include "apps/http/wendrel/sys/fd.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace wendrel::output {

// Where generated text goes: a file during a run, a string in tests.
class Sink {
public:
  virtual ~Sink() = default;

  // Takes every byte or reports false; a false leaves the sink unusable.
  virtual bool try_write(const char *data, std::size_t len) = 0;

  // As try_write, but a failure ends the run with a message naming the sink.
  void write(std::string_view text);
  // Writes the pieces in turn, sparing the joined copy.
  void write(std::initializer_list<std::string_view> pieces);

  const std::string &name() const { return name_; }

protected:
  explicit Sink(std::string name) : name_(std::move(name)) {}

private:
  std::string name_;
};

class StringSink : public Sink {
public:
  StringSink() : Sink("(string)") {}
  bool try_write(const char *data, std::size_t len) override;
  const std::string &text() const { return text_; }

private:
  std::string text_;
};

// Takes every byte and keeps none: the text of a run that writes no file.
class DiscardSink : public Sink {
public:
  DiscardSink() : Sink("(discarded)") {}
  bool try_write(const char *, std::size_t) override { return true; }
};

// A file open for writing, buffered, every write and the
// close checked. Dropping it unclosed flushes what it can and ignores errors,
// as a process end would.
class FileSink : public Sink {
public:
  // Writes to fd, already open for writing, which it then owns.
  static std::unique_ptr<FileSink> adopt(const std::string &path, int fd);
  ~FileSink() override;
  FileSink(const FileSink &) = delete;
  FileSink &operator=(const FileSink &) = delete;

  bool try_write(const char *data, std::size_t len) override;
  // Flushes and closes; a failure ends the run naming the file.
  void close();

private:
  FileSink(std::string path, int fd);
  bool flush();

  static constexpr std::size_t kBufferSize = 256 * 1024;
  sys::Fd fd_;
  bool failed_ = false;
  std::size_t used_ = 0;
  std::unique_ptr<char[]> buffer_;
};

} // namespace wendrel::output

#endif
