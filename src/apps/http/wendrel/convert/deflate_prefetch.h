#ifndef WENDREL_DEFLATE_PREFETCH_H
#define WENDREL_DEFLATE_PREFETCH_H

#include "apps/http/wendrel/convert/deflate.h"

#include "apps/http/wendrel/sys/fd.h"
#include "apps/http/wendrel/sys/file_status.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace wendrel::convert {

// What identifies one state of a file: a file whose stamp is unchanged is
// taken to hold the same bytes.
struct FileStamp {
  sys::FileId id;
  long long size;
  sys::FileTime modified;
  sys::FileTime changed;

  static FileStamp of(const sys::FileStatus &info) { return {info.id, info.size, info.modified, info.changed}; }
  bool operator==(const FileStamp &) const = default;
};

// A file read and compressed ahead of its turn: bytes are the stream
// when deflated, else the file itself.
struct PrefetchedFile {
  FileStamp stamp;
  std::vector<unsigned char> bytes;
  bool deflated = false;
};

// The cores this process may run on, between 1 and kMaxWorkers.
int available_cores();

// A file the walk will convert and may compress, as listed before the walk.
struct AheadFile {
  // The file's path from the content directory, for the workers.
  std::string path;
  // Its name in its directory, as the walk asks for it.
  std::string name;
  // The directory's number in the order the walk lists directories.
  int directory = 0;
  std::size_t size = 0;
};

// Every such file of the tree, before the walk.
struct AheadPlan {
  // In the order the walk converts them.
  std::vector<AheadFile> files;
  // By directory number: where that directory's files begin in files.
  std::vector<std::size_t> passes;
};

// Compresses the files the walk will convert on worker threads, ahead of
// their turn: every file of the tree is queued before the walk starts, and
// the workers take the largest large file that fits the memory budget
// first, so that one large file holds up no others, then the rest in walk
// order, so that the walk finds them done. It is only a cache: whatever fails on
// a worker (a file that cannot be opened, is no regular file, has changed
// size, cannot be read, memory) leaves no result, and the walk converts
// that file itself, which reports the failure. Workers never use the
// working directory.
class DeflatePrefetch {
public:
  static constexpr int kMaxWorkers = 16;
  // What the workers hold at most, counted in real bytes: each file in hand
  // with its compression buffer, each result until the walk takes it. A file
  // that would need more is left to the walk.
  static constexpr std::size_t kDefaultBudget = 128u << 20;
  // From this size on a file takes long enough to compress that it is
  // started before the smaller ones, largest first.
  static constexpr std::size_t kLargeFile = 256u << 10;

  DeflatePrefetch(int level, int workers, std::size_t budget = kDefaultBudget,
                  options::Coding coding = options::Coding::Deflate);
  // Drops what is queued and waits for the files being compressed.
  ~DeflatePrefetch();
  DeflatePrefetch(const DeflatePrefetch &) = delete;
  DeflatePrefetch &operator=(const DeflatePrefetch &) = delete;

  // Queues the plan's files; content is the content directory, which
  // their paths start from.
  void queue_tree(const char *content, const AheadPlan &plan);

  // The walk lists its next directory: returns that directory's number.
  int directory_listed() { return directories_listed_++; }
  // The walk starts converting the files of directory number dir: what was
  // queued for the files before them is no longer wanted.
  void file_pass(int dir);

  // The result for name of the directory in its file pass, waiting for a
  // worker that has it in hand. Files queued before it are dropped. Nothing
  // when the file was not queued, no worker had started on it (the caller
  // is then as quick itself) or the worker failed.
  std::optional<PrefetchedFile> take(const std::string &name);

private:
  struct Job;

  void work(int level, options::Coding coding);
  bool pick(Deflater &deflater, std::shared_ptr<Job> &job);
  bool start(Deflater &deflater, const std::shared_ptr<Job> &job);
  void unqueue(Job &job);
  std::optional<PrefetchedFile> prefetch(const Job &job, Deflater &deflater);
  void finish(Job &job, std::optional<PrefetchedFile> result);
  void drop_until(std::size_t end);

  const std::size_t budget_;
  int directories_listed_ = 0;
  std::mutex mutex_;
  std::condition_variable work_cv_; // workers: a job queued, room freed, stop
  std::condition_variable done_cv_; // the caller: a job done
  std::shared_ptr<const sys::Fd> content_;
  // Every job in the walk's order; those before next_ are taken or dropped.
  std::vector<std::shared_ptr<Job>> jobs_;
  std::size_t next_ = 0;
  // Where each directory's files begin and end in jobs_, by its number.
  std::vector<std::pair<std::size_t, std::size_t>> passes_;
  // The files of the directory in its file pass: [next_, pass_end_).
  std::size_t pass_end_ = 0;
  // The large jobs no worker has started, by size.
  std::multimap<std::size_t, std::shared_ptr<Job>> waiting_;
  // The other jobs in walk order; those started or dropped are passed over.
  std::deque<std::shared_ptr<Job>> small_;
  // Bytes held by jobs in hand and results not yet taken.
  std::size_t held_ = 0;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

} // namespace wendrel::convert

#endif
