#include "apps/http/wendrel/output/intermediate_files.h"

#include "apps/http/wendrel/sys/file_change.h"
#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/lock.h"
#include "apps/http/wendrel/sys/open_file.h"
#include "apps/http/wendrel/sys/paths.h"

#include "apps/http/wendrel/base/fatal.h"
#include "apps/http/wendrel/base/text.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace wendrel::output {

namespace {

[[noreturn]] void refuse(const char *name)
{
  base::fail(base::strprintf("Intermediate file \"%s\" exists and is not a regular file; remove it\n", name));
}

// Refuses a file that exists as anything but a regular file, before the run
// writes anything: a link would have the generated text overwrite what it names.
void check_kind(const char *name)
{
  if (const std::optional<sys::FileStatus> st = sys::link_status(name); st && st->kind != sys::FileKind::regular) {
    refuse(name);
  }
}

// Opens name, refusing what check_kind would refuse now. No link is
// followed and no FIFO waited on; only a regular file is written.
int open_regular(const char *name, bool read_too, bool truncate)
{
  sys::NofollowCreate opened = sys::create_nofollow(name, {read_too, truncate, true});
  if (!opened.fd.ok()) {
    if (opened.is_link) {
      refuse(name);
    }
    base::fail_file("create", name);
  }
  sys::Fd fd(std::move(opened.fd));
  if (const std::optional<sys::FileStatus> st = sys::fd_status(fd.get()); !st || st->kind != sys::FileKind::regular) {
    refuse(name);
  }
  return fd.release();
}

void wait_for_lock(int fd)
{
  const sys::LockTry tried = sys::try_lock_exclusive(fd);
  if (tried == sys::LockTry::taken) {
    return;
  }
  if (tried == sys::LockTry::busy) {
    // Not through info(): a build that waits must say why, quiet or not.
    std::printf("Waiting for another wendrel run in this directory to finish...\n");
    std::fflush(stdout);
  }
  if (!sys::lock_exclusive(fd)) {
    base::fail(base::strprintf("Failed to lock file \"%s\"\n", kDataFile));
  }
}

// True when name still names the file open on fd: a run that held the lock
// before deletes the file at its end, and the lock on a deleted file guards nothing.
bool still_named(int fd, const char *name)
{
  const std::optional<sys::FileStatus> open_st = sys::fd_status(fd);
  const std::optional<sys::FileStatus> named_st = open_st ? sys::file_status(name) : std::nullopt;
  return named_st && open_st->id == named_st->id;
}

// Returns the descriptor of fsdata.tmp, locked, not yet emptied.
int lock_data_file()
{
  for (;;) {
    check_kind(kDataFile);
    check_kind(kStructFile);
    sys::Fd fd(open_regular(kDataFile, true, false));
    wait_for_lock(fd.get());
    if (still_named(fd.get(), kDataFile)) {
      return fd.release();
    }
  }
}

// A second descriptor of fd for the stream, so that closing the stream
// keeps the lock.
int stream_of(int fd)
{
  sys::Fd dup = sys::duplicate_fd(fd);
  if (!dup.ok()) {
    base::fail_file("create", kDataFile);
  }
  return dup.release();
}

} // namespace

IntermediateFiles::IntermediateFiles() : lock_(lock_data_file())
{
  // Only a file left by an earlier run is emptied: ext4 flushes a file
  // truncated to zero when it is closed, which would cost every run the
  // start of writing back the whole output.
  const std::optional<sys::FileStatus> st = sys::fd_status(lock_.get());
  if (!st || (st->size != 0 && !sys::truncate_fd(lock_.get(), 0))) {
    base::fail_file("create", kDataFile);
  }
  data_file_ = FileSink::adopt(kDataFile, stream_of(lock_.get()));
  // It may have appeared while this run waited for the lock.
  check_kind(kStructFile);
  struct_file_ = FileSink::adopt(kStructFile, open_regular(kStructFile, false, true));
}

void IntermediateFiles::close()
{
  data_file_->close();
  struct_file_->close();
}

void IntermediateFiles::remove()
{
  // fshdr.tmp first: once fsdata.tmp is gone a waiting run may go on and
  // create its own fshdr.tmp, which must not be deleted here.
  const bool struct_removed = sys::remove_name(kStructFile);
  const bool data_removed = sys::remove_name(kDataFile);
  if (!data_removed) {
    std::printf("Warning: failed to delete %s\n", kDataFile);
  }
  if (!struct_removed) {
    std::printf("Warning: failed to delete %s\n", kStructFile);
  }
  lock_.close();
}

} // namespace wendrel::output
