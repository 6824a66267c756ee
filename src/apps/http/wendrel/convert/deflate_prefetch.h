#ifndef WENDREL_DEFLATE_PREFETCH_H
#define WENDREL_DEFLATE_PREFETCH_H

#include "convert/deflate.h"
#include "sys/fd.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

// What identifies one state of a file: a file whose stamp is unchanged is
// taken to hold the same bytes.
struct FileStamp {
  dev_t dev;
  ino_t ino;
  off_t size;
  long long mtime_sec;
  long mtime_nsec;
  long long ctime_sec;
  long ctime_nsec;

  static FileStamp of(const struct stat &st);
  bool operator==(const FileStamp &) const = default;
};

// A file read and compressed ahead of its turn: bytes are the zlib stream
// when deflated, else the file itself.
struct PrefetchedFile {
  FileStamp stamp;
  std::vector<unsigned char> bytes;
  bool deflated = false;
};

// The cores this process may run on, between 1 and kMaxWorkers.
int available_cores();

// Compresses the files the walk will convert on worker threads, ahead of
// their turn and in walk order. It is only a cache: whatever fails on a
// worker (a file that cannot be opened, is no regular file, is too large,
// cannot be read, memory) leaves no result, and the walk converts that file
// itself, which reports the failure. Workers never use the working directory.
class DeflatePrefetch {
public:
  static constexpr int kMaxWorkers = 16;
  // The originals held ahead of their turn stay below about twice this.
  static constexpr std::size_t kDefaultBudget = 64u << 20;

  DeflatePrefetch(int level, int workers, std::size_t budget = kDefaultBudget);
  // Drops what is queued and waits for the files being compressed.
  ~DeflatePrefetch();
  DeflatePrefetch(const DeflatePrefetch &) = delete;
  DeflatePrefetch &operator=(const DeflatePrefetch &) = delete;

  // Queues files of the directory path in the order the walk converts them,
  // dropping what is left of the directory queued before.
  void queue_directory(const char *path, const std::vector<std::string> &names);

  // The result for name of the queued directory, waiting for a worker that
  // has it in hand. Files queued before it are dropped. Nothing when the
  // file was not queued, no worker had started on it (the caller is then as
  // quick itself) or the worker failed.
  std::optional<PrefetchedFile> take(const std::string &name);

private:
  struct Job;

  void work(int level);
  std::optional<PrefetchedFile> prefetch(Job &job, Deflater &deflater);
  bool reserve(Job &job, std::size_t bytes);
  void finish(Job &job, std::optional<PrefetchedFile> result);
  void pop_front();

  const std::size_t budget_;
  std::mutex mutex_;
  std::condition_variable work_cv_; // workers: a job queued, room freed, stop
  std::condition_variable done_cv_; // the caller: a job done
  // The jobs not yet taken, in walk order; the first next_ are in hand or done.
  std::deque<std::shared_ptr<Job>> jobs_;
  std::size_t next_ = 0;
  // Bytes of originals reserved by jobs in hand or done.
  std::size_t held_ = 0;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

#endif
