/*
 * Delivers text in call order, into a string or through a buffer to a descriptor. Both write and
 * writef go through the virtual try_write and end the run when it fails. In a FileSink failed_
 * stays set after the first error, so later writes are refused and close still reports it.
 */
#include "sink.h"

#include "fatal.h"
#include "text.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

void Sink::write(std::string_view text)
{
  if (!try_write(text.data(), text.size())) {
    fail(strprintf("Failed to write file \"%s\"\n", name().c_str()));
  }
}

void Sink::writef(const char *fmt, ...)
{
  char small[1024];
  va_list args;
  va_start(args, fmt);
  const int needed = std::vsnprintf(small, sizeof small, fmt, args);
  va_end(args);
  if (needed >= 0 && static_cast<std::size_t>(needed) < sizeof small) {
    write(std::string_view(small, static_cast<std::size_t>(needed)));
    return;
  }
  // vsnprintf does not count the terminating zero: 1023 characters still fit in small, 1024 come
  // here and need 1025 bytes. A negative result ends up writing empty text.
  std::string big(needed > 0 ? static_cast<std::size_t>(needed) + 1 : 1, '\0');
  va_start(args, fmt);
  std::vsnprintf(big.data(), big.size(), fmt, args);
  va_end(args);
  big.pop_back();
  write(big);
}

bool StringSink::try_write(const char *data, std::size_t len)
{
  text_.append(data, len);
  return true;
}

bool write_all(int fd, const char *data, std::size_t len)
{
  while (len > 0) {
    const ssize_t n = ::write(fd, data, len);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // A short write is continued from where it stopped; a result of 0 counts as failure, since
    // retrying it could loop forever.
    if (n <= 0) {
      return false;
    }
    data += n;
    len -= static_cast<std::size_t>(n);
  }
  return true;
}

std::unique_ptr<FileSink> FileSink::create(const std::string &path)
{
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    return nullptr;
  }
  return std::unique_ptr<FileSink>(new FileSink(path, fd));
}

FileSink::FileSink(std::string path, int fd)
    : Sink(std::move(path)), fd_(fd), buffer_(new char[kBufferSize])
{
}

FileSink::~FileSink()
{
  if (fd_ >= 0) {
    flush();
    ::close(fd_);
  }
}

bool FileSink::flush()
{
  if (!failed_ && used_ > 0 && !write_all(fd_, buffer_.get(), used_)) {
    failed_ = true;
  }
  used_ = 0;
  return !failed_;
}

bool FileSink::try_write(const char *data, std::size_t len)
{
  if (failed_ || fd_ < 0) {
    return false;
  }
  // Buffered bytes go out before a block that does not fit beside them, which also keeps the order
  // when the block bypasses the buffer.
  if (len > kBufferSize - used_ && !flush()) {
    return false;
  }
  if (len >= kBufferSize) {
    // Large blocks (raw data) go straight to the file.
    failed_ = !write_all(fd_, data, len);
    return !failed_;
  }
  std::memcpy(buffer_.get() + used_, data, len);
  used_ += len;
  return true;
}

void FileSink::close()
{
  const bool flushed = flush();
  const int rc = ::close(fd_);
  // Cleared before either fail, so that the destructor does not close the descriptor again.
  fd_ = -1;
  if (!flushed) {
    fail(strprintf("Failed to write file \"%s\"\n", name().c_str()));
  }
  if (rc != 0) {
    fail(strprintf("Failed to close file \"%s\"\n", name().c_str()));
  }
}
