// Record files of the previous format are upgraded in place when opened, and give the same
// keys and records afterwards; older and unknown formats stay refused.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "fault_vfs.h"
#include "platform/recman/engine.h"
#include "recman_testing.h"
#include "testing/temp_dir.h"

namespace ov::recman {
namespace {

using testing::E;
using testing::Insert;
using testing::Key;
using testing::Op;
using testing::Scan;

constexpr int kKeys = 3;

// A unique name, a name of duplicates compared without case, a signed number of duplicates.
FileSpec Spec() {
  FileSpec spec;
  spec.record_length = 24;
  spec.keys = {Key(0, 6), Key(6, 8, kKeyDuplicates | kKeyAlternate | kKeyModifiable),
               Key(14, 2, kKeyDuplicates | kKeyInteger)};
  spec.alternate = testing::UpperTable();
  return spec;
}

std::string Record(int id, const char* name, std::int16_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "R%05d%-8s", id, name);
  std::string record(text);
  record += static_cast<char>(number & 0xff);
  record += static_cast<char>((number >> 8) & 0xff);
  return record + std::string(8, '.');
}

void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

int Format(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  int format = -1;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT format FROM file_spec", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    format = sqlite3_column_int(stmt, 0);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return format;
}

// Turns a record file into one of the previous format: key tables without raw keys.
void MakePreviousFormat(const std::string& path) {
  std::string sql = "UPDATE file_spec SET format = 2;";
  for (int k = 0; k < kKeys; ++k)
    sql += "ALTER TABLE key_" + std::to_string(k) + " DROP COLUMN raw;";
  Sql(path, sql);
}

// The keys a walk of keys alone returns, "|" between them, backward from the last when asked.
std::string KeyWalk(File& file, int key_number, bool backward) {
  const std::size_t length = Spec().keys[key_number].length();
  std::uint8_t key[kMaxKeyLength] = {};
  std::uint8_t data[64];
  std::uint16_t size = sizeof data;
  Status status = backward ? file.GetLast(key_number, key, data, &size)
                           : file.GetFirst(key_number, key, data, &size);
  std::string out;
  while (status == kOk) {
    if (!out.empty()) out += "|";
    out.append(reinterpret_cast<const char*>(key), length);
    status =
        backward ? file.GetPreviousKeyOnly(key_number, key) : file.GetNextKeyOnly(key_number, key);
  }
  if (status != kEndOfFile) out += "<status " + std::to_string(status) + ">";
  return out;
}

// Every walk of every key, of keys alone and of records.
std::string Walks(File& file) {
  std::string out;
  for (int k = 0; k < kKeys; ++k) {
    out += KeyWalk(file, k, false) + "\n" + KeyWalk(file, k, true) + "\n" + Scan(file, k) + "\n" +
           Scan(file, k, /*backward=*/true) + "\n";
  }
  return out;
}

class UpgradeTest : public ::testing::Test {
 protected:
  // A file of the current format with duplicates on both duplicate keys, names differing
  // only in case among them; its walks are kept in before_.
  void SetUp() override {
    ASSERT_EQ(E().Create(path_, Spec()), kOk);
    auto file = testing::OpenOrDie(path_);
    ASSERT_NE(file, nullptr);
    const char* names[] = {"Smith", "SMITH", "smith", "Jones", "jones", "Brown"};
    const std::int16_t numbers[] = {7, -3, 7, 300, -3, 0};
    for (int i = 0; i < 30; ++i) {
      ASSERT_EQ(Insert(*file, Record(i * 7 % 30, names[i % 6], numbers[i % 6])), kOk);
    }
    before_ = Walks(*file);
  }

  ov::testing::TempDir dir_;
  std::string path_ = dir_ / "UP.DAT";
  std::string before_;
};

TEST_F(UpgradeTest, OpeningAFileOfThePreviousFormatUpgradesIt) {
  ASSERT_NO_FATAL_FAILURE(MakePreviousFormat(path_));
  {
    auto file = testing::OpenOrDie(path_);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Format(path_), 3);
    EXPECT_EQ(Walks(*file), before_);
  }
  // Reopened as a file of the current format, with every entry sound.
  auto file = testing::OpenOrDie(path_, kOpenReadOnly);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Walks(*file), before_);
  file.reset();
  std::vector<std::string> problems;
  EXPECT_EQ(E().Check(path_, &problems), kOk);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(UpgradeTest, AReadOnlyOpenUpgradesAFileItMayWrite) {
  ASSERT_NO_FATAL_FAILURE(MakePreviousFormat(path_));
  auto file = testing::OpenOrDie(path_, kOpenReadOnly);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Walks(*file), before_);
  file.reset();
  EXPECT_EQ(Format(path_), 3);
}

TEST_F(UpgradeTest, AFailedUpgradeLeavesThePreviousFormatForTheNextOpen) {
  ASSERT_NO_FATAL_FAILURE(MakePreviousFormat(path_));
  {
    testing::FaultVfs vfs;
    vfs.FailAt(1, SQLITE_IOERR_WRITE, /*persistent=*/true);
    std::unique_ptr<File> file;
    EXPECT_EQ(E().Open(path_, kOpenNormal, &file), kIoError);
    EXPECT_TRUE(vfs.injected());
  }
  EXPECT_EQ(Format(path_), 2);
  auto file = testing::OpenOrDie(path_);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Format(path_), 3);
  EXPECT_EQ(Walks(*file), before_);
}

TEST_F(UpgradeTest, OlderAndUnknownFormatsStayRefused) {
  for (int format : {1, 4}) {
    SCOPED_TRACE(format);
    Sql(path_, "UPDATE file_spec SET format = " + std::to_string(format));
    std::unique_ptr<File> file;
    EXPECT_EQ(E().Open(path_, kOpenNormal, &file), kNotARecordFile);
    EXPECT_EQ(Format(path_), format);
  }
}

}  // namespace
}  // namespace ov::recman
