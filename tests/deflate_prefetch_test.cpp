// Files compressed ahead on worker threads stand in for the walk's own work
// only when unchanged, and never change what a run writes or reports.
#include "support/reference.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

#include "apps/http/wendrel/convert/deflate_prefetch.h"
#include "apps/http/wendrel/convert/file_reader.h"

#include <gtest/gtest.h>

using namespace wendrel::convert;

#if WENDREL_HAVE_LIBDEFLATE

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Text that compresses, different for every seed.
std::string page_text(std::size_t size, unsigned seed)
{
  static const char *const kWords[] = {"<tr> ", "fan ", "<div class=row> ", "temp ", "</p>\n", "load ", "42 "};
  std::mt19937 gen(seed);
  std::string text;
  while (text.size() < size) {
    text += kWords[gen() % 7];
  }
  text.resize(size);
  return text;
}

std::vector<unsigned char> bytes_of(const std::string &text)
{
  return {text.begin(), text.end()};
}

// A process blocked opening the FIFO for writing, which leaves a mark once
// anyone opens it for reading.
class WaitingWriter {
public:
  WaitingWriter(std::string fifo, std::string mark) : fifo_(std::move(fifo)), mark_(std::move(mark))
  {
    pid_ = fork();
    if (pid_ == 0) {
      if (::open(fifo_.c_str(), O_WRONLY) >= 0) {
        ::close(::open(mark_.c_str(), O_WRONLY | O_CREAT, 0644));
      }
      _exit(0);
    }
  }
  ~WaitingWriter()
  {
    const int fd = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
    waitpid(pid_, nullptr, 0);
    ::close(fd);
  }
  bool released() const { return file_exists(mark_); }

private:
  std::string fifo_;
  std::string mark_;
  pid_t pid_;
};

TEST(DeflatePrefetch, ResultsAreWhatTheWalkWouldMakeAndOddEntriesAreNeverOpened)
{
  constexpr std::size_t kBudget = 64 * 1024;
  TempDir d;
  std::vector<std::string> names;
  std::vector<std::string> odd;
  for (unsigned k = 0; k < 150; ++k) {
    const std::string name = std::string("f").append(std::to_string(1000 + k));
    const std::size_t size = (k * 7919) % 30000;
    if (k % 5 == 0) {
      const std::vector<unsigned char> noise = random_bytes(size, k);
      d.write(name, std::string(noise.begin(), noise.end()));
    } else {
      d.write(name, page_text(size, k));
    }
    names.push_back(name);
    if (k % 30 == 7) {
      // An entry no worker can use, in the middle of the files.
      const std::string other = name + "x";
      switch (k / 30) {
      case 0:
        mkfifo(d.at(other).c_str(), 0644);
        break;
      case 1:
        symlink("missing", d.at(other).c_str());
        break;
      case 2:
        d.mkdir(other);
        break;
      case 3:
        d.write(other, page_text(kBudget + 1, k));
        break;
      default:
        symlink("/dev/zero", d.at(other).c_str());
        break;
      }
      names.push_back(other);
      odd.push_back(other);
    }
  }
  const WaitingWriter writer(d.at(odd[0]), d.at("opened"));
  // All in one directory, with the sizes the walk's plan would find.
  AheadPlan plan;
  plan.passes = {0};
  for (const std::string &name : names) {
    struct stat st;
    const bool known = lstat(d.at(name).c_str(), &st) == 0;
    plan.files.push_back({name, name, 0, known ? static_cast<std::size_t>(st.st_size) : 0});
  }
  Deflater reference(wendrel::options::kDeflateMaxLevel);
  int found = 0;
  {
    DeflatePrefetch prefetch(wendrel::options::kDeflateMaxLevel, 4, kBudget);
    prefetch.queue_tree(d.path().c_str(), plan);
    prefetch.file_pass(prefetch.directory_listed());
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i % 9 == 4) {
        continue; // not asked for: dropped when a later file is
      }
      const std::string &name = names[i];
      if (std::find(odd.begin(), odd.end(), name) != odd.end()) {
        EXPECT_FALSE(prefetch.take(name)) << name;
        continue;
      }
      // Compressed here first, as the walk does with a file no worker has
      // in hand; meanwhile the workers get ahead.
      const std::vector<unsigned char> original = bytes_of(read_file(d.at(name)));
      const auto compressed = reference.compress(original);
      const std::optional<PrefetchedFile> got = prefetch.take(name);
      if (!got) {
        continue;
      }
      ++found;
      const std::optional<wendrel::sys::FileStatus> info = wendrel::sys::file_status(d.at(name).c_str());
      ASSERT_TRUE(info);
      EXPECT_EQ(got->stamp, FileStamp::of(*info)) << name;
      EXPECT_EQ(got->deflated, compressed.has_value()) << name;
      EXPECT_EQ(got->bytes, compressed ? *compressed : original) << name;
    }
  }
  {
    // Left with work queued and in hand.
    DeflatePrefetch prefetch(wendrel::options::kDeflateMaxLevel, 4, kBudget);
    prefetch.queue_tree(d.path().c_str(), plan);
  }
  EXPECT_GT(found, 0);
  EXPECT_FALSE(writer.released()) << "a worker opened the FIFO";
}

// A file whose bytes and compression buffer would not fit the budget is
// never compressed ahead, not even as the walk's next file: the walk
// compresses it itself, so the workers hold no more than the budget.
TEST(DeflatePrefetch, AFileBeyondTheBudgetIsLeftToTheWalk)
{
  constexpr std::size_t kBudget = 1 << 20;
  TempDir d;
  d.write("big.html", page_text(kBudget / 2 + 1, 1));
  AheadPlan plan;
  plan.passes = {0};
  plan.files = {{"big.html", "big.html", 0, kBudget / 2 + 1}};
  DeflatePrefetch prefetch(wendrel::options::kDeflateMaxLevel, 4, kBudget);
  prefetch.queue_tree(d.path().c_str(), plan);
  prefetch.file_pass(prefetch.directory_listed());
  // Time for a worker to start on it wrongly; the result is the same without.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(prefetch.take("big.html"));
}

TEST(DeflatePrefetch, FileReaderTakesAResultOnlyWhenTheFileIsUnchanged)
{
  TempDir d;
  const std::string text = page_text(5000, 3);
  d.write("a.html", text);
  const std::string path = d.at("a.html");
  const std::optional<wendrel::sys::FileStatus> info = wendrel::sys::file_status(path.c_str());
  ASSERT_TRUE(info);
  const FileStamp now = FileStamp::of(*info);
  const std::vector<unsigned char> marker = bytes_of("from the worker");
  const auto fresh = Deflater(wendrel::options::kDeflateMaxLevel).compress(bytes_of(text));
  ASSERT_TRUE(fresh);

  const struct {
    const char *what;
    std::function<void(FileStamp &)> change;
  } cases[] = {
      {"unchanged", [](FileStamp &) {}},
      {"device", [](FileStamp &s) { ++s.id.dev; }},
      {"inode", [](FileStamp &s) { ++s.id.ino; }},
      {"size", [](FileStamp &s) { --s.size; }},
      {"mtime", [](FileStamp &s) { ++s.modified.sec; }},
      {"mtime ns", [](FileStamp &s) { s.modified.nsec = (s.modified.nsec + 1) % 1000000000; }},
      {"ctime", [](FileStamp &s) { --s.changed.sec; }},
      {"ctime ns", [](FileStamp &s) { s.changed.nsec = (s.changed.nsec + 1) % 1000000000; }},
  };
  for (const auto &c : cases) {
    PrefetchedFile ahead{now, marker, true};
    c.change(ahead.stamp);
    const bool taken = ahead.stamp == now;
    Deflater deflater(wendrel::options::kDeflateMaxLevel);
    FoundFile found{{}, info};
    FileReader file(path.c_str(), &deflater, found, ahead);
    const std::span<const unsigned char> piece = file.next_piece();
    const std::vector<unsigned char> served(piece.begin(), piece.end());
    EXPECT_EQ(served, taken ? marker : *fresh) << c.what;
    EXPECT_EQ(file.original_size(), 5000) << c.what;
    EXPECT_EQ(deflater.files(), 1) << c.what;
    EXPECT_EQ(deflater.bytes_out(), static_cast<long long>(served.size())) << c.what;
  }

  // A result the worker could not shrink is stored as it is, and not counted.
  Deflater deflater(wendrel::options::kDeflateMaxLevel);
  const std::vector<unsigned char> raw(5000, 'r');
  FoundFile found{{}, info};
  FileReader file(path.c_str(), &deflater, found, PrefetchedFile{now, raw, false});
  EXPECT_FALSE(file.deflated());
  const std::span<const unsigned char> piece = file.next_piece();
  EXPECT_EQ(std::vector<unsigned char>(piece.begin(), piece.end()), raw);
  EXPECT_EQ(deflater.files(), 0);
}

// The whole result of a run on every core and on one, where no thread starts.
void expect_same_on_one_core(const TempDir &d, const std::vector<std::string> &args, int status)
{
  const std::string what = testing::PrintToString(args);
  const ToolResult one = run_tool(d.path(), args, 0, true);
  const std::string one_target = file_exists(d.at("fsdata.c")) ? read_file(d.at("fsdata.c")) : "(none)";
  std::remove(d.at("fsdata.c").c_str());
  const ToolResult all = run_tool(d.path(), args);
  const std::string all_target = file_exists(d.at("fsdata.c")) ? read_file(d.at("fsdata.c")) : "(none)";
  EXPECT_EQ(one.status, status) << what << "\n" << one.out;
  EXPECT_EQ(all.status, one.status) << what;
  EXPECT_EQ(all.out, one.out) << what;
  EXPECT_EQ(all_target, one_target) << what;
}

// Files of every kind in three directories, so that each file pass has work queued.
void write_tree(const TempDir &d)
{
  for (const char *dir : {"fs", "fs/a", "fs/a/b", "fs/c"}) {
    for (unsigned k = 0; k < 40; ++k) {
      const std::string base = std::string(dir) + "/p" + std::to_string(k);
      const unsigned seed = k + 100 * static_cast<unsigned>(std::string(dir).size());
      const std::vector<unsigned char> noise = random_bytes(k * 500, seed);
      d.write(base + ".html", page_text(k * 700, seed));
      d.write(base + ".png", std::string(noise.begin(), noise.end()));
      if (k % 4 == 0) {
        d.write(base + ".shtml", page_text(2000, seed));
        d.write(base + ".js", page_text(k * 900 + 1, seed));
        d.write(base + ".tmp", page_text(3000, seed));
      }
    }
  }
}

TEST(DeflatePrefetch, RunsWriteTheSameOnEveryCoreAsOnOne)
{
  TempDir d;
  write_tree(d);
  for (const std::vector<std::string> &args : {std::vector<std::string>{"-defl"},
                                               {"-defl:1", "-c", "-11", "-xc:js", "-x:tmp"},
                                               {"-defl", "-nossi", "-m"},
                                               {"-defl", "-e"}}) {
    expect_same_on_one_core(d, args, 0);
  }
}

TEST(DeflatePrefetch, FailuresAreReportedAsOnOneCore)
{
  // A file that delivers fewer bytes than its size says: sysfs attributes
  // claim a page and hold a few bytes.
  const char *const short_file = "/sys/devices/system/cpu/online";
  struct stat st;
  const bool have_short = stat(short_file, &st) == 0 && st.st_size > 100;
  const struct {
    const char *what;
    std::function<void(const TempDir &)> make;
  } cases[] = {
      {"dangling link", [](const TempDir &d) { symlink("missing", d.at("fs/a/b/p20x.html").c_str()); }},
      {"FIFO", [](const TempDir &d) { mkfifo(d.at("fs/c/p20x.html").c_str(), 0644); }},
      {"directory link", [](const TempDir &d) { symlink("..", d.at("fs/p20x.html").c_str()); }},
      {"short read", [&](const TempDir &d) { symlink(short_file, d.at("fs/a/p20x.html").c_str()); }},
  };
  for (const auto &c : cases) {
    if (std::string(c.what) == "short read" && !have_short) {
      continue;
    }
    SCOPED_TRACE(c.what);
    TempDir d;
    write_tree(d);
    c.make(d);
    expect_same_on_one_core(d, {"-defl"}, 255);
  }
}

} // namespace

#endif
