// Reading, writing and deleting by key, sequential reads, and the retry rule.

#include <array>
#include <cstring>
#include <memory>

#include "platform/recman/engine.h"
#include "store/record_manager.h"
#include "store_fixture.h"

namespace ov::store {
namespace {

TEST_F(StoreTest, WriteInsertsOrUpdates) {
  Handle handle = CreateAndOpen("P3.DAT");
  EXPECT_EQ(ReadKey(handle, "K1"), "4");
  EXPECT_EQ(WriteRecord(handle, "K1", Record("K1", "first")), 0);
  EXPECT_EQ(ReadKey(handle, "K1"), "0 K1/first");
  EXPECT_EQ(WriteRecord(handle, "K1", Record("K1", "second")), 0);
  EXPECT_EQ(ReadKey(handle, "K1"), "0 K1/second");
  EXPECT_EQ(FileStatistics(handle), 0);
  EXPECT_EQ(RecordCount(handle), 1);

  // Without a buffer only the key is tested.
  EXPECT_EQ(ReadRecord(handle, "K1", {}), 0);
  EXPECT_EQ(ReadRecord(handle, "K2", {}), 4);
  // A key text is filled with zero bytes, not blanks: padded with blanks it is another key.
  EXPECT_EQ(ReadKey(handle, "K1        "), "4");

  EXPECT_EQ(DeleteRecord(handle, "K1"), 0);
  EXPECT_EQ(DeleteRecord(handle, "K1"), 4);
  EXPECT_EQ(ReadKey(handle, "K1"), "4");
  EXPECT_EQ(ReadKey(2, "K1"), std::to_string(kBadHandle));
  EXPECT_EQ(WriteRecord(20, "K1", Record("K1", "")), kBadHandle);
}

TEST_F(StoreTest, InsertNeverReplaces) {
  Handle handle = CreateAndOpen("P3.DAT");
  EXPECT_EQ(InsertRecord(handle, "K1", Record("K1", "first")), 0);
  EXPECT_EQ(InsertRecord(handle, "K1", Record("K1", "second")), kDuplicateKey);
  EXPECT_EQ(ReadKey(handle, "K1"), "0 K1/first");
  EXPECT_EQ(InsertRecord(20, "K2", Record("K2", "")), kBadHandle);
}

TEST_F(StoreTest, ReadCopiesTheEnvelopeCount) {
  Handle handle = CreateAndOpen("P3.DAT", 300, 100);
  std::vector<Byte> record = Record("K1", "long body", 250);
  record[249] = 'z';
  ASSERT_EQ(WriteRecord(handle, "K1", record), 0);
  std::vector<Byte> buffer(300, 0xEE);
  ASSERT_EQ(ReadRecord(handle, "K1", buffer), 0);
  EXPECT_EQ(buffer[249], 'z');
  EXPECT_EQ(buffer[250], 0xEE);  // nothing past the envelope count
  std::vector<Byte> small(20, 0);
  ASSERT_EQ(ReadRecord(handle, "K1", small), 0);  // bounded by the buffer
}

TEST_F(StoreTest, ShortRecordsAreWrittenWithTheMinimumLength) {
  Handle handle = CreateAndOpen("P3.DAT", 300, 100);  // fixed part 104
  ASSERT_EQ(WriteRecord(handle, "K1", Record("K1", "short", 40)), 0);
  ASSERT_EQ(CloseFile(handle), 0);

  std::unique_ptr<recman::File> file;
  ASSERT_EQ(recman::SqliteEngine().Open(Host("P3.DAT"), recman::kOpenReadOnly, &file), 0);
  std::array<std::uint8_t, recman::kMaxKeyLength> key{};
  std::memcpy(key.data(), "K1", 2);
  std::vector<Byte> data(300);
  std::uint16_t length = 300;
  ASSERT_EQ(file->GetEqual(0, key.data(), data.data(), &length), 0);
  EXPECT_EQ(length, 104);
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(data)), 40);  // the envelope is left as it was
}

TEST_F(StoreTest, ReadOnlyFilesRefuseChanges) {
  Handle writable = CreateAndOpen("P5.DAT");
  ASSERT_EQ(WriteRecord(writable, "K1", Record("K1", "kept")), 0);
  ASSERT_EQ(CloseFile(writable), 0);
  std::string path = "C:\\DATA\\P5.DAT";
  Handle handle = 0;
  ASSERT_EQ(OpenFile(path, kOpenReadOnly, &handle), 0);
  const long calls = TEST_EngineCalls();
  EXPECT_EQ(WriteRecord(handle, "K1", Record("K1", "changed")), kReadOnly);
  EXPECT_EQ(WriteRecord(handle, "K2", Record("K2", "new")), kReadOnly);
  EXPECT_EQ(InsertRecord(handle, "K2", Record("K2", "new")), kReadOnly);
  EXPECT_EQ(DeleteRecord(handle, "K1"), kReadOnly);
  EXPECT_EQ(TEST_EngineCalls(), calls);  // the file was not touched
  EXPECT_EQ(ReadKey(handle, "K1"), "0 K1/kept");
}

TEST_F(StoreTest, SequentialReadsReturnToTheSavedPosition) {
  Handle handle = CreateAndOpen("P3.DAT");
  for (std::string key : {"A0", "B0", "C0", "D0", "E0"}) {
    ASSERT_EQ(WriteRecord(handle, key, Record(key, key)), 0);
  }
  // A start key that matches nothing: 4, and reading begins above it.
  EXPECT_EQ(Start(handle, 0, "B"), 4);
  EXPECT_EQ(Next(handle), "0 B0/B0");
  EXPECT_EQ(Next(handle), "0 C0/C0");
  // A read by key moves the saved position: the walk continues after that record.
  EXPECT_EQ(ReadKey(handle, "A0"), "0 A0/A0");
  EXPECT_EQ(Next(handle), "0 B0/B0");
  // Writes and deletes between two steps do not disturb the walk.
  EXPECT_EQ(DeleteRecord(handle, "D0"), 0);
  EXPECT_EQ(WriteRecord(handle, "BA", Record("BA", "BA")), 0);
  EXPECT_EQ(Next(handle), "0 BA/BA");
  EXPECT_EQ(Next(handle), "0 C0/C0");
  EXPECT_EQ(Next(handle), "0 E0/E0");
  EXPECT_EQ(Previous(handle), "0 C0/C0");

  // An exact start key gives 0; a read by key before the first step is returned by it.
  EXPECT_EQ(Start(handle, 0, "B0"), 0);
  EXPECT_EQ(ReadKey(handle, "C0"), "0 C0/C0");
  EXPECT_EQ(Next(handle), "0 C0/C0");
  EXPECT_EQ(Next(handle), "0 E0/E0");

  // The end: 9, and the current key begins with character 255.
  std::string key;
  EXPECT_EQ(CurrentKey(handle, &key), 0);
  EXPECT_EQ(key, "E0");
  EXPECT_EQ(Next(handle), "9");
  EXPECT_EQ(CurrentKey(handle, &key), 0);
  ASSERT_FALSE(key.empty());
  EXPECT_EQ(static_cast<unsigned char>(key[0]), 255);

  // Backwards from above the last key.
  EXPECT_EQ(Start(handle, 0, "Z"), 4);
  EXPECT_EQ(Previous(handle), "0 E0/E0");
  EXPECT_EQ(Previous(handle), "0 C0/C0");
  EXPECT_EQ(Start(handle, 0, "A"), 4);
  EXPECT_EQ(Previous(handle), "9");
  EXPECT_EQ(Next(2), std::to_string(kBadHandle));
  EXPECT_EQ(CurrentKey(2, &key), kBadHandle);
}

TEST_F(StoreTest, KeysCollateThroughUpperAlt) {
  Handle handle = CreateAndOpen("P3.DAT");
  ASSERT_EQ(WriteRecord(handle, "smith", Record("smith", "lower")), 0);
  EXPECT_EQ(ReadKey(handle, "SMITH"), "0 smith/lower");
  EXPECT_EQ(ReadKey(handle, "Smith"), "0 smith/lower");
}

TEST_F(StoreTest, BusyFileIsRetriedAHundredTimes) {
  Handle handle = CreateAndOpen("P3.DAT");
  ASSERT_EQ(WriteRecord(handle, "K1", Record("K1", "x")), 0);
  struct Case {
    int busy;
    Status status;
    long calls;  // engine calls of the read: get equal (with its retries), get position
  } cases[] = {
      {0, 0, 2},       {1, 0, 3}, {100, 0, 102},  // the 101st attempt succeeds
      {101, 85, 101},                             // 85 on every attempt: 101 attempts, then 85
      {1000, 85, 101},
  };
  for (const Case& c : cases) {
    TEST_AnswerBusy(c.busy);
    long before = TEST_EngineCalls();
    std::vector<Byte> buffer(100);
    EXPECT_EQ(ReadRecord(handle, "K1", buffer), c.status) << c.busy;
    EXPECT_EQ(TEST_EngineCalls() - before, c.calls) << c.busy;
  }
  TEST_AnswerBusy(0);
  // The counter starts afresh for every call: 100 busy answers on each of two calls.
  TEST_AnswerBusy(100);
  EXPECT_EQ(ReadRecord(handle, "K1", {}), 0);
  TEST_AnswerBusy(100);
  EXPECT_EQ(Start(handle, 0, "K1"), 0);
}

}  // namespace
}  // namespace ov::store
