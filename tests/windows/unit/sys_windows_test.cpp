// The Windows port of sys/, run under Windows or wine: names as UTF-8 in
// both directions, paths beyond Windows' old length limit, directory
// handles, identity, removal of an open file and the lock.
#include "apps/http/wendrel/sys/dir_listing.h"
#include "apps/http/wendrel/sys/directory.h"
#include "apps/http/wendrel/sys/fd.h"
#include "apps/http/wendrel/sys/file_change.h"
#include "apps/http/wendrel/sys/file_status.h"
#include "apps/http/wendrel/sys/io.h"
#include "apps/http/wendrel/sys/lock.h"
#include "apps/http/wendrel/sys/open_file.h"
#include "apps/http/wendrel/sys/paths.h"
#include "apps/http/wendrel/sys/utc_time.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace wendrel::sys;

namespace fs = std::filesystem;

namespace {

// Removes dir ("\\?\" form) and everything in it.
void remove_tree(const std::wstring &dir)
{
  // Works on an absent directory too: the search finds nothing and the final RemoveDirectoryW
  // fails without notice, which lets the ScratchDir constructor call this before anything exists.
  WIN32_FIND_DATAW data;
  const HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &data);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      // A listing also returns the directory itself and its parent, and neither is a child to
      // descend into or delete.
      if (name == L"." || name == L"..") {
        continue;
      }
      const std::wstring path = dir + L"\\" + name;
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        remove_tree(path);
      } else {
        // DeleteFileW refuses a read-only file, so the attributes are reset first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(h, &data));
    // The search handle keeps the directory in use, so it is closed before RemoveDirectoryW, which
    // in turn needs the directory to be empty by then.
    FindClose(h);
  }
  RemoveDirectoryW(dir.c_str());
}

// A fresh directory, in the form the tool's paths take ("C:/dir"), removed at the end.
class ScratchDir {
public:
  ScratchDir()
  {
    static int count = 0;
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    // Process id, tick count and counter together keep names apart between runs and within one:
    // process 12 at tick 5000 first makes "wendrel-sys-12-5000-1". The "\\?\" prefix lifts the
    // MAX_PATH limit, so remove_tree can also reach the deep directories that one test builds.
    native_ = L"\\\\?\\" + (fs::path(temp) / ("wendrel-sys-" + std::to_string(GetCurrentProcessId()) + "-" +
                                              std::to_string(GetTickCount64()) + "-" + std::to_string(++count)))
                               .wstring();
    remove_tree(native_);
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(CreateDirectoryW(native_.c_str(), nullptr));
    // substr(4) drops the four characters of "\\?\" before the name is handed to real_path;
    // value() throws if that gives no result.
    path_ = real_path(fs::path(native_.substr(4)).string()).value();
  }
  // Locals are destroyed in reverse order, so each test declares its ScratchDir first: the Fd
  // objects that follow it are gone before the tree is removed.
  ~ScratchDir() { remove_tree(native_); }
  const std::string &path() const { return path_; }

private:
  std::wstring native_;
  std::string path_;
};

// A failed ASSERT here leaves only this helper: the failure is recorded, but the calling test runs
// on.
void write_file(const std::string &path, const std::string &bytes)
{
  Fd fd(create_new(path.c_str()));
  ASSERT_TRUE(fd.ok()) << path;
  ASSERT_TRUE(write_all(fd.get(), bytes.data(), bytes.size()));
}

// Keeps the listing's own order, so a comparison with the result checks the sorting as well as the
// names.
std::vector<std::string> names(const DirListing &listing)
{
  std::vector<std::string> out;
  for (const DirEntry &entry : listing.entries()) {
    out.push_back(entry.name);
  }
  return out;
}

} // namespace

TEST(WindowsPort, NamesAreUtf8AndSortedByTheirBytes)
{
  const ScratchDir d;
  // U+FF5E and U+1F600 sort one way as UTF-8 and the other way as UTF-16.
  const std::vector<std::string> files = {"b.txt", "\xc3\xa9t\xc3\xa9.html", "\xef\xbd\x9e.css", "\xf0\x9f\x98\x80.js",
                                          "\xce\xb1.txt"};
  for (const std::string &name : files) {
    write_file(d.path() + "/" + name, name);
  }
  ASSERT_TRUE(make_dir(d.path() + "/\xe6\x97\xa5"));
  const DirListing listing(d.path().c_str());
  ASSERT_TRUE(listing.ok());
  // The directory comes before b.txt although its first byte, E6, is greater than 62, so
  // directories precede files. The files then follow by first byte: 62, C3, CE, EF, F0. In UTF-16
  // the last two would swap, as U+1F600 starts with the surrogate D83D, below FF5E.
  EXPECT_EQ(names(listing), (std::vector<std::string>{".", "..", "\xe6\x97\xa5", "b.txt", "\xc3\xa9t\xc3\xa9.html",
                                                      "\xce\xb1.txt", "\xef\xbd\x9e.css", "\xf0\x9f\x98\x80.js"}));
  EXPECT_TRUE(listing.entries()[2].is_dir);
  EXPECT_TRUE(listing.entries()[3].is_reg);
  const std::optional<FileStatus> st = file_status(d.path() + "/\xf0\x9f\x98\x80.js");
  ASSERT_TRUE(st);
  // Each file holds its own name: four bytes for U+1F600 and three for ".js" make 7.
  EXPECT_EQ(st->size, 7);
  EXPECT_EQ(st->kind, FileKind::regular);
}

TEST(WindowsPort, DirectoryHandlesAndPathsPastTheOldLimit)
{
  const ScratchDir d;
  std::string deep = d.path();
  // Seven levels of 61 characters add 427 to the scratch path, well past MAX_PATH (260). They are
  // made one by one, since make_dir does not create missing parents.
  for (int i = 0; i < 7; ++i) {
    deep += "/" + std::string(60, static_cast<char>('a' + i));
    ASSERT_TRUE(make_dir(deep)) << deep.size();
  }
  ASSERT_GT(deep.size(), 400u);
  write_file(deep + "/f.txt", "deep");
  const Fd dir = open_directory(deep.c_str());
  ASSERT_TRUE(dir.ok());
  const std::optional<FileStatus> st = file_status_at(dir.get(), "f.txt");
  ASSERT_TRUE(st);
  EXPECT_EQ(st->size, 4);
  EXPECT_TRUE(open_read_nofollow_at(dir.get(), "f.txt").ok());
  bool not_a_directory = false;
  EXPECT_FALSE(open_directory_at(dir.get(), "f.txt", not_a_directory).ok());
  EXPECT_TRUE(not_a_directory) << "a file is no directory";
  std::vector<DirEntry> entries;
  ASSERT_TRUE(read_dir_entries_at(dir.get(), entries));
  EXPECT_EQ(entries.size(), 3u) << "\".\", \"..\" and f.txt";
  // "." and ".." resolve part by part, never above the root.
  const Fd again = open_directory((deep + "/./../" + std::string(60, 'g') + "/.").c_str());
  // The path goes from the "g" directory up to "f" and back down into "g", so it must name the
  // directory that dir already holds.
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(fd_status(again.get())->id, fd_status(dir.get())->id);
  // The first three characters are the drive's root, such as "C:/"; ".." from there must stay at
  // the root.
  const std::string root = d.path().substr(0, 3);
  const Fd top = open_directory(root.c_str());
  const Fd above = open_directory((root + "..").c_str());
  ASSERT_TRUE(top.ok() && above.ok());
  EXPECT_EQ(fd_status(above.get())->id, fd_status(top.get())->id);
  const DirListing listing((deep + "/..").c_str());
  EXPECT_TRUE(listing.ok());
  EXPECT_FALSE(open_directory((deep + "/f.txt").c_str()).ok()) << "a file is no directory";
  // A drive's own current directory is the shell's hidden state.
  EXPECT_FALSE(open_directory(d.path().substr(0, 2).c_str()).ok());
  EXPECT_FALSE(file_status(d.path().substr(0, 2) + "f.txt"));
  EXPECT_FALSE(current_dir(3)) << "a directory longer than the buffer is refused";
}

TEST(WindowsPort, IdentityNamesOneFile)
{
  const ScratchDir d;
  write_file(d.path() + "/a.txt", "x");
  const std::optional<FileStatus> by_name = file_status(d.path() + "/a.txt");
  Fd fd(open_read((d.path() + "/a.txt").c_str()));
  ASSERT_TRUE(by_name && fd.ok());
  EXPECT_EQ(fd_status(fd.get())->id, by_name->id);
  EXPECT_EQ(file_status(d.path() + "/./a.txt")->id, by_name->id);
  write_file(d.path() + "/b.txt", "x");
  // Same size and same content, yet another id: identity belongs to the file and not to what it
  // holds.
  EXPECT_NE(file_status(d.path() + "/b.txt")->id, by_name->id);
  EXPECT_EQ(file_status(d.path())->kind, FileKind::directory);
  EXPECT_FALSE(file_status(d.path() + "/missing"));
  EXPECT_TRUE(link_status_or_absent(d.path() + "/missing").absent);
}

TEST(WindowsPort, AnOpenFileCanBeRenamedAndRemoved)
{
  const ScratchDir d;
  const std::string a = d.path() + "/a.tmp";
  const std::string b = d.path() + "/b.c";
  write_file(a, "new");
  write_file(b, "old");
  {
    // As fsdata.tmp is renamed onto the target while it is open and locked.
    Fd open_a(create_nofollow(a.c_str(), {true, false, true}).fd);
    ASSERT_TRUE(open_a.ok());
    ASSERT_EQ(try_lock_exclusive(open_a.get()), LockTry::taken);
    EXPECT_TRUE(rename_replacing(a, b));
    EXPECT_FALSE(file_status(a));
    unsigned char buf[3];
    // The descriptor follows the file through the rename. Nothing has been read or written through
    // it yet, so reading starts at the first byte.
    ASSERT_TRUE(read_all(open_a.get(), buf, 3));
    EXPECT_EQ(std::string(buf, buf + 3), "new");
  }
  Fd open_b(open_read(b.c_str()));
  ASSERT_TRUE(open_b.ok());
  EXPECT_TRUE(remove_name(b)) << "as fsdata.tmp is removed while the run holds it";
  // Windows may keep a removed file's name until its last handle is closed, so absence is checked
  // only after the descriptor is let go.
  open_b.reset(-1);
  EXPECT_FALSE(file_status(b));
  EXPECT_TRUE(DirListing(d.path().c_str()).entries().size() == 2) << "only . and .. are left";
}

TEST(WindowsPort, TheLockKeepsOutOtherRunsButNoReadOrWrite)
{
  const ScratchDir d;
  const std::string name = d.path() + "/fsdata.tmp";
  write_file(name, "data");
  // Two separate opens of one name: Windows ties a lock to the handle that took it, so the second
  // conflicts even within one process.
  const Fd first(create_nofollow(name.c_str(), {true, false, true}).fd);
  const Fd second(create_nofollow(name.c_str(), {true, false, true}).fd);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(try_lock_exclusive(first.get()), LockTry::taken);
  EXPECT_EQ(try_lock_exclusive(second.get()), LockTry::busy);
  // Windows enforces byte-range locks against reads and writes through other handles, so this
  // passes only if the lock does not cover these bytes.
  EXPECT_TRUE(write_all(second.get(), "more", 4));
  unsigned char buf[4];
  // The write left the position at 4, so it goes back to read the same four bytes.
  ASSERT_TRUE(seek_to(second.get(), 0));
  ASSERT_TRUE(read_all(second.get(), buf, 4));
  EXPECT_EQ(std::string(buf, buf + 4), "more");
  EXPECT_TRUE(remove_name(name)) << "a locked file can be removed";
}

TEST(WindowsPort, UtcTimeOfEverySecond)
{
  // Fields count as in std::tm: years from 1900, months and days of the year from 0, weekdays from
  // Sunday as 0. So 951782400 is Tuesday, 29 February 2000: year 100, month 1, yday 59. The last
  // row is 1 January 1601, where Windows file times begin, giving 1601 - 1900 = -299.
  const struct {
    long long seconds;
    int year, mon, mday, hour, min, sec, wday, yday;
  } cases[] = {
      {0, 70, 0, 1, 0, 0, 0, 4, 0},
      {-1, 69, 11, 31, 23, 59, 59, 3, 364},
      {951782400, 100, 1, 29, 0, 0, 0, 2, 59},
      {1700000000, 123, 10, 14, 22, 13, 20, 2, 317},
      {253402300799, 8099, 11, 31, 23, 59, 59, 5, 364},
      {-11644473600, -299, 0, 1, 0, 0, 0, 1, 0},
  };
  for (const auto &c : cases) {
    const std::optional<std::tm> tm = utc_time(c.seconds);
    ASSERT_TRUE(tm) << c.seconds;
    // Compared as whole vectors, so a failure prints all the fields together.
    EXPECT_EQ((std::vector<int>{tm->tm_year, tm->tm_mon, tm->tm_mday, tm->tm_hour, tm->tm_min, tm->tm_sec, tm->tm_wday,
                                tm->tm_yday}),
              (std::vector<int>{c.year, c.mon, c.mday, c.hour, c.min, c.sec, c.wday, c.yday}))
        << c.seconds;
  }
}

// make_dir and parent_of stand once above the ports, on what the port tells:
// an existing name, and whether "\" separates.
TEST(WindowsPort, MadeDirectoriesAndParents)
{
  const ScratchDir d;
  EXPECT_TRUE(make_dir(d.path() + "/sub"));
  EXPECT_TRUE(make_dir(d.path() + "/sub")) << "a directory there already";
  write_file(d.path() + "/file", "x");
  EXPECT_FALSE(make_dir(d.path() + "/file")) << "a file is no directory";
  EXPECT_FALSE(make_dir(d.path() + "/missing/sub"));
  // The cut falls at the last separator of either kind, and earlier ones stay as written:
  // "web/out\a.c" gives "web/out". A name with no separator has the parent ".".
  const std::vector<std::pair<std::string, std::string>> parents = {
      {"C:\\web\\a.c", "C:\\web"}, {"web/out\\a.c", "web/out"}, {"web\\out/a.c", "web\\out"}, {"a.c", "."}};
  for (const auto &[path, parent] : parents) {
    EXPECT_EQ(parent_of(path), parent) << path;
  }
}
