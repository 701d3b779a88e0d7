// Walks along a key with duplicates: where the first read after a read by key 0 lands, walks
// of keys alone with the record read only where wanted, and the stored order of what a walk
// reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/recman/engine.h"
#include "store/record_manager.h"
#include "store_fixture.h"

namespace ov::store {
namespace {

// C:\DATA\P4.DAT: key 0 the 10-byte number at byte 2, key 1 a 6-byte name at byte 12 with
// duplicates. In key 1 order: ADAMS N4, JONES N5, SMITH N1, SMITH N2, SMITH N3.
class KeyWalkTest : public StoreTest {
 protected:
  void SetUp() override {
    recman::FileSpec spec;
    spec.record_length = 100;
    spec.keys = {{{{2, 10, 0}}}, {{{12, 6, recman::kKeyDuplicates}}}};
    const std::string host = Host("P4.DAT");
    ASSERT_EQ(EngineFor(host).Create(host, spec), 0);
    ASSERT_EQ(EnterInParameterFile(host, 10, 100, 100), 0);
    std::string path = "C:\\DATA\\P4.DAT";
    ASSERT_EQ(OpenFile(path, kOpenNormal, &handle_), 0);
    for (const char* entry : {"N1SMITH", "N2SMITH", "N3SMITH", "N4ADAMS", "N5JONES"}) {
      const std::string text = entry;
      ASSERT_EQ(WriteRecord(handle_, text.substr(0, 2), Record(text.substr(0, 2), text.substr(2))),
                0);
    }
  }

  Handle handle_ = 0;
};

TEST_F(KeyWalkTest, TheFirstReadAfterAReadByKeyGivesThatRecord) {
  struct {
    const char* name;
    bool start;         // Start on key 1 before the read by key
    bool position_key;  // PositionKey on key 1 after it
    bool forward;
    const char* second;  // the read after the one that gives N2 again
  } cases[] = {
      {"after a Start, forward", true, false, true, "0 N3/SMITH"},
      {"after a Start, backward", true, false, false, "0 N1/SMITH"},
      {"after open and PositionKey", false, true, true, "0 N3/SMITH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = "C:\\DATA\\P4.DAT";
    ASSERT_EQ(CloseFile(handle_), 0);
    ASSERT_EQ(OpenFile(path, kOpenNormal, &handle_), 0);
    if (c.start) {
      EXPECT_EQ(Start(handle_, 1, "SMITH"), 0);
    }
    EXPECT_EQ(ReadKey(handle_, "N2"), "0 N2/SMITH");
    std::string key;
    if (c.position_key) {
      EXPECT_EQ(PositionKey(handle_, 1, &key), 0);
    }
    auto read = [&] { return c.forward ? Next(handle_) : Previous(handle_); };
    EXPECT_EQ(read(), "0 N2/SMITH");
    EXPECT_EQ(read(), c.second);
  }
  // A record deleted since: the read goes by the key buffer, as before a read by key.
  EXPECT_EQ(Start(handle_, 0, ""), 4);
  EXPECT_EQ(ReadKey(handle_, "N2"), "0 N2/SMITH");
  EXPECT_EQ(DeleteRecord(handle_, "N2"), 0);
  EXPECT_EQ(Next(handle_), "0 N3/SMITH");
}

TEST_F(KeyWalkTest, AWalkOfKeysReadsARecordOnlyWhenAsked) {
  std::vector<Byte> record(400, 0);
  std::string key;
  EXPECT_EQ(Start(handle_, 1, ""), 4);
  EXPECT_EQ(ReadNextKey(handle_, &key), 0);
  EXPECT_EQ(key, "ADAMS");
  EXPECT_EQ(ReadNextKey(handle_, &key), 0);
  EXPECT_EQ(key, "JONES");
  EXPECT_EQ(Show(ReadSaved(handle_, record), record), "0 N5/JONES");
  // Steps of records and of keys go on from each other.
  EXPECT_EQ(ReadNextKey(handle_, &key), 0);
  EXPECT_EQ(key, "SMITH");
  EXPECT_EQ(Next(handle_), "0 N2/SMITH");
  EXPECT_EQ(ReadPreviousKey(handle_, &key), 0);
  EXPECT_EQ(Show(ReadSaved(handle_, record), record), "0 N1/SMITH");
  EXPECT_EQ(ReadNextKey(handle_, &key), 0);

  // The record of a key read is deleted by another user: it is gone, and the walk goes on
  // from where it stood.
  std::unique_ptr<recman::File> other;
  const std::string host = Host("P4.DAT");
  ASSERT_EQ(EngineFor(host).Open(host, recman::kOpenNormal, &other), 0);
  std::uint8_t key_buffer[recman::kMaxKeyLength] = {'N', '2'};
  std::vector<std::uint8_t> data(100);
  std::uint16_t length = 100;
  ASSERT_EQ(other->GetEqual(0, key_buffer, data.data(), &length), 0);
  ASSERT_EQ(other->Delete(), 0);
  EXPECT_EQ(ReadSaved(handle_, record), kInvalidRecordAddress);
  EXPECT_EQ(ReadNextKey(handle_, &key), 0);
  EXPECT_EQ(Show(ReadSaved(handle_, record), record), "0 N3/SMITH");

  // The end: 9, no key, and the key buffer as after ReadNext at the end.
  EXPECT_EQ(ReadNextKey(handle_, &key), kEndOfFile);
  EXPECT_EQ(key, "");
  EXPECT_EQ(CurrentKey(handle_, &key), 0);
  ASSERT_FALSE(key.empty());
  EXPECT_EQ(static_cast<unsigned char>(key[0]), 255);
  EXPECT_EQ(ReadNextKey(2, &key), kBadHandle);
}

TEST_F(KeyWalkTest, SavedPositionsGiveTheStoredOrderAndReadItBack) {
  // Along key 1 the records come ADAMS N4, JONES N5, SMITH N1..N3; they were written N1..N5.
  std::vector<std::pair<recman::Position, std::string>> walked;
  std::vector<Byte> record(400, 0);
  EXPECT_EQ(Start(handle_, 1, ""), 4);
  while (ReadNext(handle_, record) == 0) {
    walked.push_back({SavedPosition(handle_), std::string(record.begin() + 2, record.begin() + 4)});
  }
  std::sort(walked.begin(), walked.end());
  std::vector<std::string> order;
  for (const auto& [position, key] : walked) order.push_back(key);
  EXPECT_EQ(order, (std::vector<std::string>{"N1", "N2", "N3", "N4", "N5"}));
  // A read by key saves the same position as the walk.
  EXPECT_EQ(ReadKey(handle_, "N4"), "0 N4/ADAMS");
  EXPECT_EQ(SavedPosition(handle_), walked[3].first);
  EXPECT_EQ(SavedPosition(2), 0u);

  // A read at a position saves it; a record gone from there leaves the saved position.
  EXPECT_EQ(Show(ReadAt(handle_, walked[1].first, record), record), "0 N2/SMITH");
  EXPECT_EQ(SavedPosition(handle_), walked[1].first);
  EXPECT_EQ(DeleteRecord(handle_, "N5"), 0);
  EXPECT_EQ(ReadKey(handle_, "N3"), "0 N3/SMITH");
  EXPECT_EQ(ReadAt(handle_, walked[4].first, record), kInvalidRecordAddress);
  EXPECT_EQ(Show(ReadSaved(handle_, record), record), "0 N3/SMITH");
  EXPECT_EQ(ReadAt(2, walked[0].first, record), kBadHandle);
}

}  // namespace
}  // namespace ov::store
