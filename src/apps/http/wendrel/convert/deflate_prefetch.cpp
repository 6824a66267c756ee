#include "apps/http/wendrel/convert/deflate_prefetch.h"

#include "apps/http/wendrel/sys/cores.h"
#include "apps/http/wendrel/sys/directory.h"
#include "apps/http/wendrel/sys/io.h"
#include "apps/http/wendrel/sys/open_file.h"

#include <algorithm>
#include <system_error>

namespace wendrel::convert {

int available_cores()
{
  return std::clamp(sys::usable_cores(), 1, DeflatePrefetch::kMaxWorkers);
}

struct DeflatePrefetch::Job {
  explicit Job(const AheadFile &f) : path(f.path), name(f.name), size(f.size) {}

  // Set when queued, read by the worker without the lock.
  const std::string path;
  const std::string name;
  const std::size_t size;
  // Under the lock.
  bool started = false;
  bool dropped = false;
  bool done = false;
  std::size_t held = 0;
  std::optional<PrefetchedFile> result;
};

DeflatePrefetch::DeflatePrefetch(int level, int workers, std::size_t budget, options::Coding coding) : budget_(budget)
{
  workers_.reserve(static_cast<std::size_t>(std::max(workers, 0)));
  try {
    for (int i = 0; i < workers; ++i) {
      workers_.emplace_back(&DeflatePrefetch::work, this, level, coding);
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
    drop_until(jobs_.size());
  }
  work_cv_.notify_all();
  for (std::thread &worker : workers_) {
    worker.join();
  }
}

void DeflatePrefetch::queue_tree(const char *content, const AheadPlan &plan)
{
  const auto dir = std::make_shared<const sys::Fd>(sys::open_directory(content).release());
  const std::lock_guard lock(mutex_);
  if (!dir->ok()) {
    return; // the walk converts them all itself
  }
  content_ = dir;
  for (const AheadFile &file : plan.files) {
    jobs_.push_back(std::make_shared<Job>(file));
    if (file.size >= kLargeFile) {
      waiting_.emplace(file.size, jobs_.back());
    } else {
      small_.push_back(jobs_.back());
    }
  }
  for (std::size_t d = 0; d < plan.passes.size(); ++d) {
    std::size_t end = plan.passes[d];
    while (end < plan.files.size() && plan.files[end].directory == static_cast<int>(d)) {
      ++end;
    }
    passes_.emplace_back(plan.passes[d], end);
  }
  work_cv_.notify_all();
}

void DeflatePrefetch::file_pass(int dir)
{
  const std::lock_guard lock(mutex_);
  const auto d = static_cast<std::size_t>(dir);
  if (d >= passes_.size()) {
    pass_end_ = next_; // a directory the plan did not see: nothing of it is queued
    return;
  }
  drop_until(std::max(next_, passes_[d].first));
  pass_end_ = std::max(next_, passes_[d].second);
}

std::optional<PrefetchedFile> DeflatePrefetch::take(const std::string &name)
{
  std::unique_lock lock(mutex_);
  std::size_t i = next_;
  while (i < pass_end_ && jobs_[i]->name != name) {
    ++i;
  }
  if (i == pass_end_) {
    return std::nullopt;
  }
  drop_until(i);
  const std::shared_ptr<Job> job = jobs_[i];
  ++next_;
  if (!job->started) {
    job->dropped = true;
    unqueue(*job);
    return std::nullopt;
  }
  done_cv_.wait(lock, [&] { return job->done; });
  held_ -= job->held;
  job->held = 0;
  work_cv_.notify_all();
  return std::move(job->result);
}

// Under the lock: gives up the jobs from next_ to end. A job in hand is
// released by its worker.
void DeflatePrefetch::drop_until(std::size_t end)
{
  for (; next_ < end; ++next_) {
    Job &job = *jobs_[next_];
    job.dropped = true;
    if (!job.started) {
      unqueue(job);
    } else if (job.done) {
      held_ -= job.held;
      job.held = 0;
      job.result.reset();
    }
  }
  work_cv_.notify_all();
}

void DeflatePrefetch::work(int level, options::Coding coding)
{
  std::optional<Deflater> deflater;
  try {
    deflater.emplace(level, coding);
  } catch (const std::bad_alloc &) {
    // The files stay queued for the walk, which compresses them itself.
  }
  if (!deflater) {
    return;
  }
  std::unique_lock lock(mutex_);
  for (;;) {
    std::shared_ptr<Job> job;
    work_cv_.wait(lock, [&] { return stop_ || pick(*deflater, job); });
    if (stop_) {
      return;
    }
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

// Under the lock: a job no worker will start now. A small one stays in
// small_ until it reaches the front, where it is passed over.
void DeflatePrefetch::unqueue(Job &job)
{
  if (job.size >= kLargeFile) {
    const auto range = waiting_.equal_range(job.size);
    waiting_.erase(
        std::find_if(range.first, range.second, [&](const auto &entry) { return entry.second.get() == &job; }));
  }
}

// Under the lock: the largest waiting large file whose bytes and
// compression buffer fit the room left, else the next small one in walk
// order that fits; started and counted as held.
bool DeflatePrefetch::pick(Deflater &deflater, std::shared_ptr<Job> &job)
{
  const std::size_t room = budget_ - std::min(held_, budget_);
  // The buffer is at least as large as the file, so no larger file can fit.
  auto it = waiting_.upper_bound(room / 2);
  while (it != waiting_.begin()) {
    --it;
    if (start(deflater, it->second)) {
      job = it->second;
      waiting_.erase(it);
      return true;
    }
  }
  while (!small_.empty() && (small_.front()->started || small_.front()->dropped)) {
    small_.pop_front();
  }
  if (!small_.empty() && start(deflater, small_.front())) {
    job = small_.front();
    small_.pop_front();
    return true;
  }
  return false;
}

// Under the lock: starts job when it fits the room left.
bool DeflatePrefetch::start(Deflater &deflater, const std::shared_ptr<Job> &job)
{
  const std::size_t cost = job->size + deflater.bound(job->size);
  if (held_ + cost > budget_) {
    return false;
  }
  job->started = true;
  job->held = cost;
  held_ += cost;
  return true;
}

std::optional<PrefetchedFile> DeflatePrefetch::prefetch(const Job &job, Deflater &deflater)
{
  const int dir = content_->get();
  const char *path = job.path.c_str();
  // Only the size it was counted at: more would go beyond the budget.
  const auto fits = [&](const std::optional<sys::FileStatus> &info) {
    return info && info->kind == sys::FileKind::regular && static_cast<unsigned long long>(info->size) == job.size;
  };
  // Looked at before it is opened: opening a device or a FIFO can act on it.
  if (!fits(sys::file_status_at(dir, path))) {
    return std::nullopt;
  }
  const sys::Fd fd = sys::open_read_nonblocking_at(dir, path);
  const std::optional<sys::FileStatus> info = fd.ok() ? sys::fd_status(fd.get()) : std::nullopt;
  if (!fits(info)) {
    return std::nullopt;
  }
  PrefetchedFile file{FileStamp::of(*info), std::vector<unsigned char>(job.size), false};
  if (!sys::read_all(fd.get(), file.bytes.data(), file.bytes.size())) {
    return std::nullopt;
  }
  if (auto compressed = deflater.compress(file.bytes)) {
    file.bytes = std::move(*compressed);
    file.bytes.shrink_to_fit();
    file.deflated = true;
  }
  return file;
}

// Under the lock: what is held from now on is the result alone.
void DeflatePrefetch::finish(Job &job, std::optional<PrefetchedFile> result)
{
  held_ -= job.held;
  job.held = 0;
  if (!job.dropped && result) {
    job.held = result->bytes.capacity();
    held_ += job.held;
    job.result = std::move(result);
  }
  job.done = true;
  work_cv_.notify_all();
  done_cv_.notify_all();
}

} // namespace wendrel::convert
