// The integrity check on sound files, on files damaged by hand through SQLite, and on paths
// that are no record files.

#include "platform/recman/integrity.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/recman/engine.h"
#include "recman_testing.h"
#include "testing/temp_dir.h"

namespace ov::recman {
namespace {

using testing::E;
using testing::Key;

void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Records 1-5 of 8 bytes: key 0 = bytes 0-3 (unique), key 1 = bytes 4-7 (duplicates),
// "000n" and "k00m" with m = n mod 2.
void MakeFile(const std::string& path) {
  FileSpec spec;
  spec.record_length = 8;
  spec.keys = {Key(0, 4), Key(4, 4, kKeyDuplicates)};
  ASSERT_EQ(E().Create(path, spec), kOk);
  auto file = testing::OpenOrDie(path);
  ASSERT_NE(file, nullptr);
  for (int i = 1; i <= 5; ++i) {
    ASSERT_EQ(testing::Insert(*file, "000" + std::to_string(i) + "k00" + std::to_string(i % 2)),
              kOk);
  }
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(IntegrityTest, ReportsEveryDifferenceOfAHandDamagedFile) {
  struct {
    const char* name;
    const char* damage;  // SQL run on the file
    const char* problems;
  } cases[] = {
      {"sound", "SELECT 1", ""},
      {"an entry deleted", "DELETE FROM key_1 WHERE position = 3",
       "key 1: record 3 has no entry\n"},
      {"a stray entry", "INSERT INTO key_0 VALUES (x'41', 99, x'41')",
       "key 0: entry \"A\" for position 99, which holds no record\n"},
      {"an entry changed", "UPDATE key_1 SET value = x'6b303039' WHERE position = 2",
       "key 1: record 2 has no entry\nkey 1: entry \"k009\" for record 2 does not match the "
       "record\n"},
      {"a raw key changed", "UPDATE key_1 SET raw = x'6b303039' WHERE position = 2",
       "key 1: record 2 has no entry\nkey 1: entry \"k000\" for record 2 does not match the "
       "record\n"},
      {"a unique value twice",
       "INSERT INTO key_0 VALUES (CAST('0001' AS BLOB), 2, CAST('0001' AS BLOB))",
       "key 0: entry \"0001\" for record 2 does not match the record\n"
       "key 0: records 1 and 2 share the value \"0001\" of a unique key\n"},
      {"the count", "UPDATE file_spec SET deleted = 2", "record count: 3 kept, 5 records\n"},
      {"positions", "UPDATE sqlite_sequence SET seq = 4",
       "record count: 4 kept, 5 records\n"
       "positions: record 5 lies past the last position handed out, 4\n"},
      {"a record too short", "UPDATE records SET data = x'3030' WHERE position = 4",
       "record 4: 2 bytes, which the record length does not allow\n"},
      {"the file description", "UPDATE key_segments SET position = 6 WHERE key_number = 1",
       "file description: the stored file description could not have been created\n"},
      {"a segment missing", "DELETE FROM key_segments WHERE key_number = 0",
       "file description: key_segments skips a key number\n"},
      {"a key table missing", "DROP TABLE key_1",
       "file description: a table is missing or has other columns\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ov::testing::TempDir dir;
    const std::string path = dir / "P1.DAT";
    ASSERT_NO_FATAL_FAILURE(MakeFile(path));
    ASSERT_NO_FATAL_FAILURE(Sql(path, c.damage));
    std::vector<std::string> problems;
    EXPECT_EQ(E().Check(path, &problems), kOk);
    EXPECT_EQ(Lines(problems), c.problems);
  }
}

TEST(IntegrityTest, ReportsDamagedPagesAndCountsWhatItLeavesOut) {
  ov::testing::TempDir dir;
  const std::string path = dir / "P1.DAT";
  ASSERT_NO_FATAL_FAILURE(MakeFile(path));
  // 30 records without entries on either key: 20 lines a key, then one that counts the
  // other 10.
  ASSERT_NO_FATAL_FAILURE(
      Sql(path,
          "WITH RECURSIVE n(i) AS (SELECT 6 UNION ALL SELECT i + 1 FROM n "
          "WHERE i < 35) INSERT INTO records(data) SELECT printf('%04dk000', i) "
          "FROM n"));
  std::vector<std::string> problems;
  ASSERT_EQ(E().Check(path, &problems), kOk);
  ASSERT_EQ(problems.size(), 2 * (kMaxKeyProblems + 1));
  EXPECT_EQ(problems[kMaxKeyProblems], "key 0: 10 more differences");

  // A page overwritten: SQLite's own check finds it.
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4096 * 2 + 10);
    file.write("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
  }
  problems.clear();
  ASSERT_EQ(E().Check(path, &problems), kOk);
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems[0].rfind("storage: ", 0), 0u) << problems[0];
}

TEST(IntegrityTest, PathsThatAreNoRecordFiles) {
  ov::testing::TempDir dir;
  std::filesystem::create_directory(dir / "DIR.DAT");
  ASSERT_EQ(mkfifo((dir / "FIFO.DAT").c_str(), 0600), 0);
  std::ofstream(dir / "TEXT.DAT") << "NAME,PHONE\n";
  std::vector<std::string> problems;
  EXPECT_EQ(E().Check(dir / "NONE.DAT", &problems), kFileNotFound);
  EXPECT_EQ(E().Check(dir / "TEXT.DAT", &problems), kNotARecordFile);
  EXPECT_EQ(E().Check(dir / "DIR.DAT", &problems), kNotARecordFile);
  EXPECT_EQ(E().Check(dir / "FIFO.DAT", &problems), kNotARecordFile);
  EXPECT_EQ(E().last_os_error(), ENODEV);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(E().Check(dir / "TEXT.DAT", nullptr), kInvalidOperation);
}

}  // namespace
}  // namespace ov::recman
