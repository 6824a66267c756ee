#include "output/intermediate_files.h"

#include "base/fatal.h"
#include "output/layout.h"
#include "base/text.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No link is followed and no FIFO waited on; only a regular file is written.
constexpr int kOpenFlags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

[[noreturn]] void refuse(const char *name)
{
  fail(strprintf("Intermediate file \"%s\" exists and is not a regular file; remove it\n", name));
}

// Refuses a file that exists as anything but a regular file, before the run
// writes anything: a link would have the generated text overwrite what it names.
void check_kind(const char *name)
{
  struct stat st;
  if (lstat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
    refuse(name);
  }
}

// Opens name with flags, refusing what check_kind would refuse now.
int open_regular(const char *name, int flags)
{
  const int fd = ::open(name, flags | kOpenFlags, 0666);
  if (fd < 0) {
    if (errno == ELOOP) {
      refuse(name);
    }
    fail_file("create", name);
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    refuse(name);
  }
  return fd;
}

void wait_for_lock(int fd)
{
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    return;
  }
  if (errno == EWOULDBLOCK) {
    // Not through info(): a build that waits must say why, quiet or not.
    std::printf("Waiting for another wendrel run in this directory to finish...\n");
    std::fflush(stdout);
  }
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      fail(strprintf("Failed to lock file \"%s\"\n", kDataFile));
    }
  }
}

// True when name still names the file open on fd: a run that held the lock
// before deletes the file at its end, and the lock on a deleted file guards nothing.
bool still_named(int fd, const char *name)
{
  struct stat open_st, named_st;
  return fstat(fd, &open_st) == 0 && stat(name, &named_st) == 0 && open_st.st_dev == named_st.st_dev &&
         open_st.st_ino == named_st.st_ino;
}

// Returns the descriptor of fsdata.tmp, locked, not yet emptied.
int lock_data_file()
{
  for (;;) {
    check_kind(kDataFile);
    check_kind(kRecordFile);
    Fd fd(open_regular(kDataFile, O_RDWR));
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
  const int dup_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (dup_fd < 0) {
    fail_file("create", kDataFile);
  }
  return dup_fd;
}

} // namespace

IntermediateFiles::IntermediateFiles() : lock_(lock_data_file())
{
  // Only a file left by an earlier run is emptied: ext4 flushes a file
  // truncated to zero when it is closed, which would cost every run the
  // start of writing back the whole output.
  struct stat st;
  if (fstat(lock_.get(), &st) != 0 || (st.st_size != 0 && ftruncate(lock_.get(), 0) != 0)) {
    fail_file("create", kDataFile);
  }
  data_file_ = FileSink::adopt(kDataFile, stream_of(lock_.get()));
  // It may have appeared while this run waited for the lock.
  check_kind(kRecordFile);
  struct_file_ = FileSink::adopt(kRecordFile, open_regular(kRecordFile, O_WRONLY | O_TRUNC));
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
  const bool record_removed = std::remove(kRecordFile) == 0;
  const bool data_removed = std::remove(kDataFile) == 0;
  if (!data_removed) {
    std::printf("Warning: failed to delete %s\n", kDataFile);
  }
  if (!record_removed) {
    std::printf("Warning: failed to delete %s\n", kRecordFile);
  }
  lock_.close();
}
