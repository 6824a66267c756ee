/*
 * Opens one content file, or takes over the descriptor the walk opened, and hands its bytes out as
 * spans. The constructor settles how: either held_ is set and its bytes go out as one piece, or
 * buffer_ is set and each next_piece() call refills it. size_ counts the bytes to hand out,
 * original_size_ those on disk. Failures end the run, so a caller gets no error value to test.
 */
#include "apps/http/wendrel/convert/file_reader.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

#include <algorithm>
#include <climits>

namespace wendrel::convert {

namespace {

// Checked again on the open file: the entry can change after the first look.
sys::FileStatus info_of_opened(sys::TreeFs &fs, const sys::TreeHandle &file, const char *filename)
{
  std::optional<sys::FileStatus> info;
  if (file.ok()) {
    info = fs.status(file);
  }
  if (!info || info->kind != sys::FileKind::regular) {
    base::fail_file("open", filename);
  }
  return *info;
}

} // namespace

FileReader::FileReader(const char *filename, Deflater *deflater, FoundFile &found, std::optional<PrefetchedFile> ahead,
                       bool whole)
    : fs_(found.fs)
{
  sys::FileStatus info;
  if (found.file.ok()) {
    file_ = std::move(found.file);
    info = *found.info;
  } else {
    // Opening some devices acts on them, so nothing but a regular file is
    // opened, and without waiting, so that a FIFO put in its place is refused.
    if (found.info && found.info->kind == sys::FileKind::regular) {
      const sys::TreeHandle here;
      file_ = fs_->open_file_at(found.dir != nullptr ? *found.dir : here, filename);
    }
    info = info_of_opened(*fs_, file_, filename);
  }
  // Must come before the casts to int below: 2147483647 bytes still pass, one more ends the run.
  if (info.size > INT_MAX) {
    base::fail(base::strprintf("File too large: \"%s\" (%lld bytes; the limit is %d bytes)\n", filename,
                               static_cast<long long>(info.size), INT_MAX));
  }
  modified_ = info.modified;
  size_ = original_size_ = static_cast<int>(info.size);
  if (deflater != nullptr) {
    hold_whole(*deflater, info, std::move(ahead));
    return;
  }
  if (whole) {
    held_.emplace(static_cast<std::size_t>(size_));
    read_into(held_->data(), held_->size());
    return;
  }
  // A small file needs no more than its own size.
  capacity_ = std::min(kPiece, static_cast<std::size_t>(size_));
  buffer_.reset(new unsigned char[capacity_]);
}

void FileReader::hold_whole(Deflater &deflater, const sys::FileStatus &info, std::optional<PrefetchedFile> ahead)
{
  if (ahead && ahead->stamp == FileStamp::of(info)) {
    held_ = std::move(ahead->bytes);
    if (ahead->deflated) {
      // size_ still holds the original size here, so the deflater is told the size before and
      // after.
      deflater.count_kept(static_cast<std::size_t>(size_), held_->size());
    }
  } else {
    held_.emplace(static_cast<std::size_t>(size_));
    read_into(held_->data(), held_->size());
    if (auto compressed = deflater.shrink(*held_)) {
      held_ = std::move(compressed);
    }
  }
  // With 1000 bytes shrunk to 600, size_ becomes 600 while original_size_ stays 1000, and that
  // difference is what deflated() reports.
  size_ = static_cast<int>(held_->size());
}

void FileReader::read_into(unsigned char *buf, std::size_t len)
{
  if (!fs_->read(file_, buf, len)) {
    base::fail_assertion(base::kShortReadAssertion);
  }
}

std::span<const unsigned char> FileReader::next_piece()
{
  if (held_) {
    const std::size_t len = done_ == 0 ? held_->size() : 0;
    done_ = held_->size();
    return {held_->data(), len};
  }
  // A file of 2.5 MiB gives pieces of 1, 1 and 0.5 MiB; then len is 0 and the empty span tells the
  // caller to stop.
  const std::size_t len = std::min(capacity_, static_cast<std::size_t>(size_) - done_);
  read_into(buffer_.get(), len);
  done_ += len;
  return {buffer_.get(), len};
}

} // namespace wendrel::convert
