// Files that are not record files, or damaged ones: a status, never a crash, and the file
// is left exactly as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "platform/recman/engine.h"
#include "recman_testing.h"
#include "testing/temp_dir.h"

namespace ov::recman {
namespace {

using testing::E;
using testing::Insert;
using testing::Key;
using testing::Scan;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::set<std::string> Listing(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

FileSpec Spec() {
  FileSpec spec;
  spec.record_length = 100;
  spec.keys = {Key(0, 10), Key(10, 10, kKeyDuplicates)};
  return spec;
}

// A record file of 500 records, closed (its WAL is left beside it, empty).
void MakeRecordFile(const std::string& path) {
  ASSERT_EQ(E().Create(path, Spec()), kOk);
  auto file = testing::OpenOrDie(path);
  ASSERT_NE(file, nullptr);
  for (int i = 0; i < 500; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%010d%010d", i, i % 10);
    ASSERT_EQ(Insert(*file, std::string(text) + std::string(80, 'r')), kOk);
  }
}

TEST(BadFileTest, FilesThatAreNotRecordFilesAreRefusedUntouched) {
  std::mt19937 rng(7);
  std::string random_bytes;
  for (int i = 0; i < 8192; ++i) random_bytes += static_cast<char>(rng());
  struct {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"empty", [](const std::string& p) { WriteAll(p, ""); }},
      {"text", [](const std::string& p) { WriteAll(p, "NAME,PHONE\nSmith,555-1234\n"); }},
      {"random bytes", [&](const std::string& p) { WriteAll(p, random_bytes); }},
      {"SQLite header, then garbage",
       [&](const std::string& p) {
         WriteAll(p, std::string("SQLite format 3", 16) + random_bytes);
       }},
      {"SQLite database of something else",
       [](const std::string& p) {
         Sql(p, "CREATE TABLE records(x); INSERT INTO records VALUES (1)");
       }},
      {"our application id, no tables",
       [](const std::string& p) {
         Sql(p, "PRAGMA application_id = 1330008646; CREATE TABLE t(x)");
       }},
      {"record file truncated to its header",
       [](const std::string& p) {
         MakeRecordFile(p);
         std::filesystem::resize_file(p, 100);
       }},
      {"record file with a damaged file description",
       [](const std::string& p) {
         MakeRecordFile(p);
         Sql(p, "UPDATE key_segments SET position = 95 WHERE key_number = 1");
       }},
      {"record file without a key table",
       [](const std::string& p) {
         MakeRecordFile(p);
         Sql(p, "DROP TABLE key_1");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ov::testing::TempDir dir;
    std::string path = dir / "P1.DAT";
    ASSERT_NO_FATAL_FAILURE(c.make(path));
    std::string before = ReadAll(path);
    const std::set<std::string> listing = Listing(dir.path());
    for (int mode : {kOpenNormal, kOpenReadOnly}) {
      std::unique_ptr<File> file;
      Status status = E().Open(path, mode, &file);
      EXPECT_TRUE(status == kNotARecordFile || status == kIoError) << status;
      EXPECT_EQ(file, nullptr);
    }
    EXPECT_EQ(ReadAll(path), before);
    // No file is made beside it (SQLite itself removes the WAL of a file without pages).
    const std::set<std::string> after = Listing(dir.path());
    EXPECT_TRUE(std::includes(listing.begin(), listing.end(), after.begin(), after.end()));
  }
}

TEST(BadFileTest, DirectoriesAndFifosAreRefusedUnopened) {
  ov::testing::TempDir dir;
  std::filesystem::create_directory(dir / "DIR.DAT");
  ASSERT_EQ(mkfifo((dir / "FIFO.DAT").c_str(), 0600), 0);
  for (auto [name, error] : {std::pair{"DIR.DAT", EISDIR}, std::pair{"FIFO.DAT", ENODEV}}) {
    SCOPED_TRACE(name);
    std::unique_ptr<File> file;
    // A FIFO opened to be read would wait for a writer for ever.
    EXPECT_EQ(E().Open(dir / name, kOpenReadOnly, &file), kNotARecordFile);
    EXPECT_EQ(E().last_os_error(), error);
    EXPECT_EQ(E().Create(dir / name, Spec()), kCreateIoError);
    EXPECT_EQ(E().last_os_error(), error);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "FIFO.DAT"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "DIR.DAT"));
}

TEST(BadFileTest, EveryDescriptorIsCloseOnExec) {
  ov::testing::TempDir dir;
  const std::string path = dir / "P1.DAT";
  ASSERT_NO_FATAL_FAILURE(MakeRecordFile(path));
  auto file = testing::OpenOrDie(path);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(testing::Get(*file, testing::Op::kLock, 0, "0000000001"),
            "00000000010000000001" + std::string(80, 'r'));  // opens the lock file too
  std::vector<std::string> problems;
  ASSERT_EQ(E().Check(path, &problems), kOk);
  int ours = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (error || target.rfind(dir.path().string(), 0) != 0) continue;
    ++ours;
    const int fd = std::stoi(entry.path().filename().string());
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << target;
  }
  EXPECT_GE(ours, 3);  // the file, its WAL and the lock file at least
}

TEST(BadFileTest, DamagedRecordFilesGiveStatusesAndStayUnchanged) {
  struct {
    const char* name;
    std::function<void(const std::string&)> damage;
  } cases[] = {
      {"cut in half",
       [](const std::string& p) {
         std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
       }},
      {"cut to two pages",
       [](const std::string& p) { std::filesystem::resize_file(p, 8192 + 10); }},
      {"pages overwritten",
       [](const std::string& p) {
         std::string bytes = ReadAll(p);
         for (std::size_t at = 4096 * 3; at < bytes.size(); at += 4096 * 5) bytes[at + 100] ^= 0x5a;
         WriteAll(p, bytes);
       }},
      {"a record shorter than the record length",
       [](const std::string& p) {
         Sql(p, "UPDATE records SET data = x'3030' WHERE position = 7");
       }},
      {"a record of the wrong type",
       [](const std::string& p) { Sql(p, "UPDATE records SET data = 12345 WHERE position = 9"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ov::testing::TempDir dir;
    std::string path = dir / "P1.DAT";
    ASSERT_NO_FATAL_FAILURE(MakeRecordFile(path));
    ASSERT_NO_FATAL_FAILURE(c.damage(path));
    std::string before = ReadAll(path);
    std::unique_ptr<File> file;
    Status status = E().Open(path, kOpenNormal, &file);
    if (status == kOk) {
      // Reading every record on both keys meets the damage.
      std::string scans = Scan(*file, 0) + Scan(*file, 1) + Scan(*file, 1, /*backward=*/true);
      EXPECT_NE(scans.find("<status "), std::string::npos);
      std::uint8_t stat[File::kStatSize];
      file->Stat(stat);
      file.reset();
    } else {
      EXPECT_TRUE(status == kNotARecordFile || status == kIoError) << status;
    }
    EXPECT_EQ(ReadAll(path), before);
  }
}

}  // namespace
}  // namespace ov::recman
