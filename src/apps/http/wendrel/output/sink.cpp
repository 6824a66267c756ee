/*
 * Carries text to a string or a file and reports failure at two levels: try_write returns false,
 * while write and FileSink::close end in base::fail_file. FileSink gathers small writes in one
 * buffer, so a write error may surface only at a later write or at close.
 */
#include "apps/http/wendrel/output/sink.h"

#include "apps/http/wendrel/sys/io.h"

#include "apps/http/wendrel/base/fatal.h"

#include <cstring>

namespace wendrel::output {

void Sink::write(std::string_view text)
{
  if (!try_write(text.data(), text.size())) {
    base::fail_file("write", name());
  }
}

void Sink::write(std::initializer_list<std::string_view> pieces)
{
  for (std::string_view piece : pieces) {
    write(piece);
  }
}

bool StringSink::try_write(const char *data, std::size_t len)
{
  text_.append(data, len);
  return true;
}

std::unique_ptr<FileSink> FileSink::adopt(const std::string &path, int fd)
{
  return std::unique_ptr<FileSink>(new FileSink(path, fd));
}

FileSink::FileSink(std::string path, int fd) : Sink(std::move(path)), fd_(fd), buffer_(new char[kBufferSize]) {}

FileSink::~FileSink()
{
  if (fd_.ok()) {
    flush();
  }
}

bool FileSink::flush()
{
  if (!failed_ && used_ > 0 && !sys::write_all(fd_.get(), buffer_.get(), used_)) {
    failed_ = true;
  }
  used_ = 0;
  return !failed_;
}

bool FileSink::try_write(const char *data, std::size_t len)
{
  if (failed_ || !fd_.ok()) {
    return false;
  }
  // With 262000 of 262144 bytes used, 144 more fit and 145 flush first. That flush also keeps a
  // large block behind the text buffered before it.
  if (len > kBufferSize - used_ && !flush()) {
    return false;
  }
  if (len >= kBufferSize) {
    // Large blocks (raw data) go straight to the file.
    failed_ = !sys::write_all(fd_.get(), data, len);
    return !failed_;
  }
  std::memcpy(buffer_.get() + used_, data, len);
  used_ += len;
  return true;
}

void FileSink::close()
{
  // Both steps run before either result is checked, so a failed flush still closes the descriptor.
  const bool flushed = flush();
  const bool closed = fd_.close();
  if (!flushed) {
    base::fail_file("write", name());
  }
  if (!closed) {
    base::fail_file("close", name());
  }
}

} // namespace wendrel::output
