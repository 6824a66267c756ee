#include "convert/file_reader.h"

#include "base/fatal.h"
#include "sys/fd.h"
#include "base/text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opening some devices acts on them, so nothing but a regular file is opened.
int open_regular(const char *filename, const struct stat *found)
{
  if (found == nullptr || !S_ISREG(found->st_mode)) {
    return -1;
  }
  // Non-blocking, so that a FIFO put in its place is refused instead of waited on.
  return ::open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

FileData::FileData(const char *filename, Deflater *deflater, FoundFile &found, std::optional<PrefetchedFile> ahead)
{
  struct stat st;
  if (found.fd.ok()) {
    fd_.reset(found.fd.release());
    st = *found.st;
  } else {
    fd_.reset(open_regular(filename, found.st ? &*found.st : nullptr));
    // Checked again on the open file: the entry can change after the first look.
    if (!fd_.ok() || fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
      fail_file("open", filename);
    }
  }
  if (st.st_size > INT_MAX) {
    fail(strprintf("File too large: \"%s\" (%lld bytes; the limit is %d bytes)\n", filename,
                   static_cast<long long>(st.st_size), INT_MAX));
  }
  size_ = original_size_ = static_cast<int>(st.st_size);
  if constexpr (kDeflateBuilt) {
    if (deflater != nullptr) {
      hold_whole(*deflater, st, std::move(ahead));
      return;
    }
  }
  // A small file needs no more than its own size.
  capacity_ = std::min(kPiece, static_cast<std::size_t>(size_));
  buffer_.reset(new unsigned char[capacity_]);
}

void FileData::hold_whole(Deflater &deflater, const struct stat &st, std::optional<PrefetchedFile> ahead)
{
  // Only a build with the library has a Deflater to call.
  if constexpr (kDeflateBuilt) {
    if (ahead && ahead->stamp == FileStamp::of(st)) {
      held_ = std::move(ahead->bytes);
      if (ahead->deflated) {
        deflater.count_kept(static_cast<std::size_t>(size_), held_->size());
      }
    } else {
      held_.emplace(static_cast<std::size_t>(size_));
      read_into(held_->data(), held_->size());
      if (auto compressed = deflater.shrink(*held_)) {
        held_ = std::move(compressed);
      }
    }
    size_ = static_cast<int>(held_->size());
  }
}

void FileData::read_into(unsigned char *buf, std::size_t len)
{
  if (!read_all(fd_.get(), buf, len)) {
    fail_assertion("r == fsize", __LINE__, __FILE__);
  }
}

std::span<const unsigned char> FileData::next_piece()
{
  if (held_) {
    const std::size_t len = done_ == 0 ? held_->size() : 0;
    done_ = held_->size();
    return {held_->data(), len};
  }
  const std::size_t len = std::min(capacity_, static_cast<std::size_t>(size_) - done_);
  read_into(buffer_.get(), len);
  done_ += len;
  return {buffer_.get(), len};
}
