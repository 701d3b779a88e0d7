// I/O faults: the Nth write or sync fails, once or from then on, for N = 1, 2, ... until an
// operation runs without meeting one. Afterwards, with faults off, the file passes
// integrity_check and every operation took effect completely (status 0) or not at all.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "fault_vfs.h"
#include "platform/coding.h"
#include "platform/recman/engine.h"
#include "recman_testing.h"
#include "testing/temp_dir.h"

namespace ov::recman {
namespace {

using testing::E;
using testing::Get;
using testing::Insert;
using testing::Key;
using testing::Op;
using testing::Scan;
using testing::Update;

FileSpec Spec() {
  FileSpec spec;
  spec.record_length = 16;
  spec.keys = {Key(0, 8), Key(8, 8, kKeyDuplicates | kKeyModifiable)};
  return spec;
}

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot check";
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return result;
}

struct Fault {
  const char* name;
  int error;
  bool persistent;
  Status status;  // what the engine reports for it
};
const Fault kFaults[] = {
    {"I/O error once", SQLITE_IOERR_WRITE, false, kIoError},
    {"I/O error from then on", SQLITE_IOERR_WRITE, true, kIoError},
    {"disk full once", SQLITE_FULL, false, kDiskFull},
    {"disk full from then on", SQLITE_FULL, true, kDiskFull},
};

class FaultTest : public ::testing::Test {
 protected:
  // On a file of two records, with the nth write failing: insert one, update one, delete
  // the other, in bulk work when asked. *met_fault tells whether the fault came.
  void WriteWithFault(const Fault& fault, int n, bool bulk, bool* met_fault) {
    ASSERT_EQ(E().Create(path_, Spec()), kOk);
    auto file = testing::OpenOrDie(path_);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(Insert(*file, "aaaaaaaa11111111"), kOk);
    ASSERT_EQ(Insert(*file, "bbbbbbbb22222222"), kOk);

    vfs_.FailAt(n, fault.error, fault.persistent);
    Status begun = bulk ? file->BeginBulk() : kOk;
    Status inserted = Insert(*file, "cccccccc11111111");
    Get(*file, Op::kEqual, 0, "aaaaaaaa");
    Status updated = Update(*file, "aaaaaaaa33333333");
    Get(*file, Op::kEqual, 0, "bbbbbbbb");
    Status deleted = file->Delete();
    Status ended = bulk ? file->EndBulk() : kOk;
    *met_fault = vfs_.injected();
    vfs_.FailAt(0, 0, false);
    // A fault is reported as what it is, also by the operations after one that undid the
    // bulk work.
    for (Status status : {begun, inserted, updated, deleted, ended}) {
      EXPECT_TRUE(status == kOk || status == fault.status) << status;
    }
    // A failed end of bulk work keeps none of the group.
    if (begun == kOk && ended != kOk) inserted = updated = deleted = ended;
    file.reset();

    ASSERT_EQ(IntegrityCheck(path_), "ok");
    file = testing::OpenOrDie(path_);
    ASSERT_NE(file, nullptr);
    std::string expected = std::string(updated == kOk ? "aaaaaaaa33333333" : "aaaaaaaa11111111") +
                           (deleted == kOk ? "" : "|bbbbbbbb22222222") +
                           (inserted == kOk ? "|cccccccc11111111" : "");
    EXPECT_EQ(Scan(*file, 0), expected);
    // Key 1 holds exactly the same records.
    std::string on_key_1 = Scan(*file, 1);
    EXPECT_EQ(on_key_1.size(), expected.size()) << on_key_1;
    EXPECT_EQ(on_key_1.find("<"), std::string::npos);
    // The record count kept in the file changed with the records.
    std::uint8_t stat[File::kStatSize];
    ASSERT_EQ(file->Stat(stat), kOk);
    EXPECT_EQ(DecodeFixed32(ConstByteSpan(stat).subspan(6)),
              1u + (deleted == kOk ? 0 : 1) + (inserted == kOk ? 1 : 0));
  }

  testing::FaultVfs vfs_;
  ov::testing::TempDir dir_;
  std::string path_ = dir_ / "FAULT.DAT";
};

TEST_F(FaultTest, WritesAreAllOrNothing) {
  for (bool bulk : {false, true}) {
    for (const Fault& fault : kFaults) {
      bool met_fault = true;
      for (int n = 1; met_fault; ++n) {
        SCOPED_TRACE(std::string(fault.name) + " at write " + std::to_string(n) +
                     (bulk ? " in bulk work" : ""));
        ASSERT_NO_FATAL_FAILURE(WriteWithFault(fault, n, bulk, &met_fault));
      }
    }
  }
}

TEST_F(FaultTest, CreateLeavesAGoodFileOrNone) {
  for (const Fault& fault : kFaults) {
    bool met_fault = true;
    for (int n = 1; met_fault; ++n) {
      SCOPED_TRACE(std::string(fault.name) + " at write " + std::to_string(n));
      vfs_.FailAt(n, fault.error, fault.persistent);
      Status status = E().Create(path_, Spec());
      met_fault = vfs_.injected();
      vfs_.FailAt(0, 0, false);
      if (status != kOk) {
        EXPECT_TRUE(status == kCreateIoError || status == kDiskFull) << status;
        EXPECT_FALSE(std::filesystem::exists(path_));
        continue;
      }
      auto file = testing::OpenOrDie(path_);
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(Insert(*file, "aaaaaaaa11111111"), kOk);
      EXPECT_EQ(Scan(*file, 1), "aaaaaaaa11111111");
    }
  }
}

}  // namespace
}  // namespace ov::recman
