#include "convert/deflate_prefetch.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <system_error>
#include <unistd.h>

FileStamp FileStamp::of(const struct stat &st)
{
  return {st.st_dev,          st.st_ino,          st.st_size,          st.st_mtim.tv_sec,
          st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

int available_cores()
{
  int n = 0;
#ifdef CPU_COUNT
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    n = CPU_COUNT(&set);
  }
#endif
  if (n <= 0) {
    n = static_cast<int>(std::thread::hardware_concurrency());
  }
  return std::clamp(n, 1, DeflatePrefetch::kMaxWorkers);
}

struct DeflatePrefetch::Job {
  Job(std::shared_ptr<const Fd> d, std::string n) : dir(std::move(d)), name(std::move(n)) {}

  // Set when queued, read by the worker without the lock.
  std::shared_ptr<const Fd> dir;
  std::string name;
  // Under the lock.
  bool dropped = false;
  bool done = false;
  std::size_t reserved = 0;
  std::optional<PrefetchedFile> result;
};

DeflatePrefetch::DeflatePrefetch(int level, int workers, std::size_t budget) : budget_(budget)
{
  workers_.reserve(static_cast<std::size_t>(std::max(workers, 0)));
  try {
    for (int i = 0; i < workers; ++i) {
      workers_.emplace_back(&DeflatePrefetch::work, this, level);
    }
  } catch (const std::system_error &) {
    // Fewer workers then; with none, the walk compresses every file itself.
  }
}

DeflatePrefetch::~DeflatePrefetch()
{
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
    while (!jobs_.empty()) {
      pop_front();
    }
  }
  work_cv_.notify_all();
  for (std::thread &worker : workers_) {
    worker.join();
  }
}

void DeflatePrefetch::queue_directory(const char *path, const std::vector<std::string> &names)
{
  const auto dir = std::make_shared<const Fd>(::open(path, kDirOpenFlags));
  const std::lock_guard lock(mutex_);
  while (!jobs_.empty()) {
    pop_front();
  }
  if (!dir->ok()) {
    return; // the walk converts them all itself
  }
  for (const std::string &name : names) {
    jobs_.push_back(std::make_shared<Job>(dir, name));
  }
  work_cv_.notify_all();
}

std::optional<PrefetchedFile> DeflatePrefetch::take(const std::string &name)
{
  std::unique_lock lock(mutex_);
  while (!jobs_.empty() && jobs_.front()->name != name) {
    pop_front();
  }
  if (jobs_.empty()) {
    return std::nullopt;
  }
  const std::shared_ptr<Job> job = jobs_.front();
  if (next_ > 0) {
    // A worker waiting for room may now go on: this is the file waited for.
    work_cv_.notify_all();
    done_cv_.wait(lock, [&] { return job->done; });
  }
  std::optional<PrefetchedFile> result = std::move(job->result);
  pop_front();
  return result;
}

// Under the lock. A job still in hand is released by its worker.
void DeflatePrefetch::pop_front()
{
  Job &job = *jobs_.front();
  if (job.done) {
    held_ -= job.reserved;
  } else {
    job.dropped = true;
  }
  jobs_.pop_front();
  next_ -= next_ > 0 ? 1 : 0;
  work_cv_.notify_all();
}

void DeflatePrefetch::work(int level)
{
  std::optional<Deflater> deflater;
  if constexpr (kDeflateBuilt) {
    try {
      deflater.emplace(level);
    } catch (const std::bad_alloc &) {
      // The files stay queued for the walk, which compresses them itself.
    }
  }
  if (!deflater) {
    return;
  }
  std::unique_lock lock(mutex_);
  for (;;) {
    work_cv_.wait(lock, [&] { return stop_ || (next_ < jobs_.size() && held_ < budget_); });
    if (stop_) {
      return;
    }
    const std::shared_ptr<Job> job = jobs_[next_++];
    lock.unlock();
    std::optional<PrefetchedFile> result;
    try {
      result = prefetch(*job, *deflater);
    } catch (const std::bad_alloc &) {
      // No result: the walk reads the file at its turn.
    }
    lock.lock();
    finish(*job, std::move(result));
  }
}

std::optional<PrefetchedFile> DeflatePrefetch::prefetch(Job &job, Deflater &deflater)
{
  const int dir = job.dir->get();
  const char *name = job.name.c_str();
  const auto fits = [this](const struct stat &st) {
    return S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) <= budget_;
  };
  struct stat st;
  // Looked at before it is opened: opening a device or a FIFO can act on it.
  if (fstatat(dir, name, &st, 0) != 0 || !fits(st)) {
    return std::nullopt;
  }
  const Fd fd(openat(dir, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok() || fstat(fd.get(), &st) != 0 || !fits(st)) {
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  if (!reserve(job, size)) {
    return std::nullopt;
  }
  PrefetchedFile file{FileStamp::of(st), std::vector<unsigned char>(size), false};
  if (!read_all(fd.get(), file.bytes.data(), file.bytes.size())) {
    return std::nullopt;
  }
  if constexpr (kDeflateBuilt) {
    if (auto compressed = deflater.compress(file.bytes)) {
      file.bytes = std::move(*compressed);
      file.deflated = true;
    }
  }
  return file;
}

// Waits until bytes fit the budget, or the walk waits for this very job, so
// that at most one file goes beyond it.
bool DeflatePrefetch::reserve(Job &job, std::size_t bytes)
{
  std::unique_lock lock(mutex_);
  work_cv_.wait(lock, [&] {
    return stop_ || job.dropped || held_ + bytes <= budget_ || jobs_.front().get() == &job;
  });
  if (stop_ || job.dropped) {
    return false;
  }
  held_ += bytes;
  job.reserved = bytes;
  return true;
}

// Under the lock.
void DeflatePrefetch::finish(Job &job, std::optional<PrefetchedFile> result)
{
  if (job.dropped || !result) {
    held_ -= job.reserved;
    job.reserved = 0;
    work_cv_.notify_all();
  } else {
    job.result = std::move(result);
  }
  job.done = true;
  done_cv_.notify_all();
}
