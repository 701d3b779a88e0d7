// Record locks for shared use: placeholders, and locks held by another process, on every
// engine (the workstations share SQLite files, or a PostgreSQL server).

#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <thread>

#include "platform/recman/engine.h"
#include "store/record_manager.h"
#include "store_fixture.h"
#include "testing/child_process.h"
#include "testing/engines.h"

namespace ov::store {
namespace {

using ov::testing::ChildProcess;

class LockTest : public StoreTest, public ::testing::WithParamInterface<ov::testing::EngineCase> {
 protected:
  void SetUp() override {
    std::string skip = ov::testing::UseEngine(GetParam(), (dir_.path() / "data").string());
    if (!skip.empty()) GTEST_SKIP() << skip;
    TheSession().users = 2;
    handle_ = CreateAndOpen("P1.DAT");
    EXPECT_EQ(WriteRecord(handle_, "K1", Record("K1", "real")), 0);
  }
  ~LockTest() override { TheSession().users = 1; }

  // What another reader of the file finds under the key (a separate open of the engine).
  std::string Outside(const std::string& key) {
    std::unique_ptr<recman::File> file;
    if (EngineFor(Host("P1.DAT")).Open(Host("P1.DAT"), recman::kOpenReadOnly, &file) != 0) {
      return "open failed";
    }
    std::array<std::uint8_t, recman::kMaxKeyLength> key_buffer{};
    std::memcpy(key_buffer.data(), key.data(), key.size());
    std::vector<Byte> data(100, 0);
    std::uint16_t length = 100;
    return Show(file->GetEqual(0, key_buffer.data(), data.data(), &length), data);
  }

  // Another workstation locks the record with that key, rewrites it with the body and lets it
  // go; the status of the first step that fails.
  Status WriteOutside(const std::string& key, const std::string& body) {
    std::unique_ptr<recman::File> file;
    Status status = EngineFor(Host("P1.DAT")).Open(Host("P1.DAT"), recman::kOpenNormal, &file);
    if (status != 0) return status;
    std::array<std::uint8_t, recman::kMaxKeyLength> key_buffer{};
    std::memcpy(key_buffer.data(), key.data(), key.size());
    std::vector<Byte> data(100, 0);
    std::uint16_t length = 100;
    status = file->GetEqualLock(0, key_buffer.data(), data.data(), &length);
    if (status == 0) status = file->Update(Record(key, body).data(), 100, 0, key_buffer.data());
    return status != 0 ? status : file->Unlock();
  }

  ChildProcess LockInChild(const std::string& key) {
    return ChildProcess({STORE_TEST_HELPER, "lock", dir_.path().string(), "C:\\DATA\\P1.DAT", key});
  }

  Handle handle_ = 0;
};

TEST_P(LockTest, SingleUserTakesNoLocks) {
  TheSession().users = 1;
  long calls = TEST_EngineCalls();
  EXPECT_EQ(LockRecord(handle_, "K2"), 0);
  EXPECT_EQ(UnlockRecord(handle_, "K2"), 0);
  EXPECT_EQ(TEST_EngineCalls(), calls);
  EXPECT_EQ(Outside("K2"), "4");
}

TEST_P(LockTest, PlaceholderForAnAbsentKey) {
  EXPECT_EQ(LockRecord(handle_, "K2"), 0);
  EXPECT_EQ(Outside("K2"), "0 K2/");       // a zero record with the key
  EXPECT_EQ(ReadKey(handle_, "K2"), "4");  // but no record for its owner
  EXPECT_EQ(UnlockRecord(handle_, "K2"), 0);
  EXPECT_EQ(Outside("K2"), "4");

  // Closing the file deletes it too.
  EXPECT_EQ(LockRecord(handle_, "K2"), 0);
  EXPECT_EQ(Outside("K2"), "0 K2/");
  EXPECT_EQ(CloseFile(handle_), 0);
  EXPECT_EQ(Outside("K2"), "4");
}

TEST_P(LockTest, WrittenPlaceholderStays) {
  EXPECT_EQ(LockRecord(handle_, "K2"), 0);
  EXPECT_EQ(WriteRecord(handle_, "K2", Record("K2", "new")), 0);
  EXPECT_EQ(ReadKey(handle_, "K2"), "0 K2/new");
  EXPECT_EQ(UnlockRecord(handle_, "K2"), 0);
  EXPECT_EQ(Outside("K2"), "0 K2/new");
  // Deleting another record leaves the placeholder to unlock.
  EXPECT_EQ(LockRecord(handle_, "K3"), 0);
  EXPECT_EQ(DeleteRecord(handle_, "K2"), 0);
  EXPECT_EQ(UnlockRecord(handle_, "K3"), 0);
  EXPECT_EQ(Outside("K3"), "4");
  // A lock on an existing record is no placeholder: unlock leaves it.
  EXPECT_EQ(LockRecord(handle_, "K1"), 0);
  EXPECT_EQ(ReadKey(handle_, "K1"), "0 K1/real");
  EXPECT_EQ(CloseFile(handle_), 0);
  EXPECT_EQ(Outside("K1"), "0 K1/real");
}

TEST_P(LockTest, APlaceholderWrittenByAnotherBeforeItIsLockedIsTheirRecord) {
  Status outside = -1;
  TEST_SetPlaceholderHook([&] { outside = WriteOutside("K2", "theirs"); });
  EXPECT_EQ(LockRecord(handle_, "K2"), 0);
  TEST_SetPlaceholderHook(nullptr);
  ASSERT_EQ(outside, 0);
  EXPECT_EQ(ReadKey(handle_, "K2"), "0 K2/theirs");
  EXPECT_EQ(UnlockRecord(handle_, "K2"), 0);
  EXPECT_EQ(Outside("K2"), "0 K2/theirs");
}

TEST_P(LockTest, ProcessesWritingAndDeletingOneRecordAtOnceAllSucceed) {
  // Nobody locks the record: each write updates it, or inserts it when another process has
  // just deleted it, and no write or delete is refused because another was under way.
  std::deque<ChildProcess> children;
  for (int i = 0; i < 3; ++i) {
    children.emplace_back(std::vector<std::string>{
        STORE_TEST_HELPER, "rewrite", dir_.path().string(), "C:\\DATA\\P1.DAT", "K5", "1000"});
  }
  for (ChildProcess& child : children) EXPECT_EQ(child.ReadLine(), "0");
}

TEST_P(LockTest, LocksOfAnotherProcess) {
  {
    ChildProcess child = LockInChild("K1");
    ASSERT_EQ(child.ReadLine(), "0");
    EXPECT_EQ(LockRecord(handle_, "K1"), 84);
    EXPECT_EQ(ReadKey(handle_, "K1"), "0 K1/real");  // reading is not locking
    child.Write("unlock\n");
    EXPECT_EQ(child.ReadLine(), "0");
    EXPECT_EQ(child.Wait(), 0);
  }
  EXPECT_EQ(LockRecord(handle_, "K1"), 0);
  EXPECT_EQ(UnlockRecord(handle_, "K1"), 0);
  {
    // The other process's placeholder: a record for everyone else, locked.
    ChildProcess child = LockInChild("K9");
    ASSERT_EQ(child.ReadLine(), "0");
    EXPECT_EQ(ReadKey(handle_, "K9"), "0 K9/");
    EXPECT_EQ(LockRecord(handle_, "K9"), 84);
    child.Write("unlock\n");
    EXPECT_EQ(child.ReadLine(), "0");
    EXPECT_EQ(child.Wait(), 0);
  }
  EXPECT_EQ(ReadKey(handle_, "K9"), "4");
  {
    // A process that ends holding a lock leaves nothing locked.
    ChildProcess child = LockInChild("K1");
    ASSERT_EQ(child.ReadLine(), "0");
    EXPECT_EQ(LockRecord(handle_, "K1"), 84);
    child.Write("exit\n");
    EXPECT_EQ(child.Wait(), 0);
  }
  // A server ends the ended process's session (and its locks) once it sees the connection
  // close, a moment after the process is gone.
  Status status = kRecordInUse;
  for (int tries = 0; tries < 1000 && status == kRecordInUse; ++tries) {
    if ((status = LockRecord(handle_, "K1")) == kRecordInUse) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  EXPECT_EQ(status, 0);
}

// Workstations taking turns on the same absent keys: under its lock each finds no record
// (whoever inserted the placeholder it locked), and none is left behind.
TEST_P(LockTest, WorkstationsOnTheSameAbsentKeysLeaveNoRecords) {
  std::deque<ChildProcess> children;
  for (int i = 0; i < 4; ++i) {
    children.emplace_back(std::vector<std::string>{STORE_TEST_HELPER, "churn", dir_.path().string(),
                                                   "C:\\DATA\\P1.DAT", "250", "A1", "A2"});
  }
  for (ChildProcess& child : children) ASSERT_EQ(child.ReadLine(), "ready");
  for (ChildProcess& child : children) child.Write("go\n");
  for (ChildProcess& child : children) {
    EXPECT_EQ(child.ReadLine(), "found 0 status 0");
    EXPECT_EQ(child.Wait(), 0);
  }
  EXPECT_EQ(Outside("A1"), "4");
  EXPECT_EQ(Outside("A2"), "4");
}

INSTANTIATE_TEST_SUITE_P(Engines, LockTest, ::testing::ValuesIn(ov::testing::kEngines),
                         ov::testing::EngineName);

TEST_F(StoreTest, BusyFileAnswers85UntilItIsFree) {
  Handle handle = CreateAndOpen("P3.DAT");
  ASSERT_EQ(WriteRecord(handle, "K1", Record("K1", "old")), 0);
  ov::testing::ChildProcess child({STORE_TEST_HELPER, "busy", Host("P3.DAT")});
  ASSERT_EQ(child.ReadLine(), "ready");
  long calls = TEST_EngineCalls();
  EXPECT_EQ(WriteRecord(handle, "K1", Record("K1", "new")), 85);
  EXPECT_EQ(TEST_EngineCalls() - calls, 102);    // get equal, then 101 attempts to update
  EXPECT_EQ(ReadKey(handle, "K1"), "0 K1/old");  // readers are not held up
  child.Write("done\n");
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(WriteRecord(handle, "K1", Record("K1", "new")), 0);
  EXPECT_EQ(ReadKey(handle, "K1"), "0 K1/new");
}

}  // namespace
}  // namespace ov::store
