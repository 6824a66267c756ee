#include "apps/http/wendrel/options/ssi_list.h"

#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/open_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

namespace wendrel::options {

namespace {

struct FileCloser {
  void operator()(std::FILE *f) const { std::fclose(f); }
};

bool is_line_break(char c)
{
  return c == '\r' || c == '\n' || c == '\0';
}

SsiList split_lines(const char *data, std::size_t len)
{
  SsiList list;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= len; ++i) {
    if (i == len || is_line_break(data[i])) {
      if (i > start) {
        list.ssi_file_lines.emplace_back(data + start, i - start);
      }
      start = i + 1;
    }
  }
  return list;
}

} // namespace

std::optional<SsiList> checkSsiByFilelist(const char *filename_listfile)
{
  // Non-blocking, so that a FIFO without a writer fails like a pipe
  // instead of waiting forever.
  std::unique_ptr<std::FILE, FileCloser> f(sys::open_stream_nonblocking(filename_listfile));
  if (!f) {
    return std::nullopt;
  }
  // A directory opens but reads nothing; its size is meaningless.
  if (const std::optional<sys::FileStatus> st = sys::stream_status(f.get());
      st && st->kind == sys::FileKind::directory) {
    std::puts("failed to read data from ssi file");
    return std::nullopt;
  }
  std::fseek(f.get(), 0, SEEK_END);
  const long size = std::ftell(f.get());
  if (size < 0) {
    std::printf("ftell failed with %d\n", errno);
    return std::nullopt;
  }
  std::fseek(f.get(), 0, SEEK_SET);
  // Lines are split by the count read, so no terminator is needed.
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(size)]);
  if (!buffer) {
    std::puts("failed to allocate ssi file buffer");
    return std::nullopt;
  }
  const std::size_t got = std::fread(buffer.get(), 1, static_cast<std::size_t>(size), f.get());
  if (got == 0) {
    std::puts("failed to read data from ssi file");
    return std::nullopt;
  }
  try {
    return split_lines(buffer.get(), got);
  } catch (const std::bad_alloc &) {
    std::puts("failed to allocate ssi line buffer");
    return std::nullopt;
  }
}

} // namespace wendrel::options
