// Key order: collation, integers, segments, duplicates, and where sequential reads continue.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

std::string Int16(int v) {
  return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}
std::string Int32(long v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

struct OrderCase {
  const char* name;
  FileSpec spec;
  std::vector<std::string> inserted;
  std::vector<int> order;  // indices into inserted, in the order of the file's last key
};

FileSpec SpecWith(std::uint16_t record_length, std::vector<KeySpec> keys) {
  FileSpec spec;
  spec.record_length = record_length;
  spec.keys = std::move(keys);
  spec.alternate = testing::UpperTable();
  return spec;
}

TEST(KeyOrderTest, ScansFollowKeyOrderBothWays) {
  const OrderCase cases[] = {
      {"alternate collation, duplicates in insertion order",
       SpecWith(5, {Key(0, 5, kKeyAlternate | kKeyDuplicates)}),
       {"carol", "Bob  ", "alice", "ALICE", "bob  "},
       {2, 3, 1, 4, 0}},
      {"plain bytes compare unsigned",
       SpecWith(1, {Key(0, 1)}),
       {"b", "B", "a", "\xe9", std::string(1, '\0')},
       {4, 1, 2, 0, 3}},
      {"2-byte integers",
       SpecWith(2, {Key(0, 2, kKeyInteger)}),
       {Int16(-300), Int16(5), Int16(-1), Int16(0), Int16(32767), Int16(-32768), Int16(256)},
       {5, 0, 2, 3, 1, 6, 4}},
      {"4-byte integers",
       SpecWith(4, {Key(0, 4, kKeyInteger | kKeyBinary)}),
       {Int32(70000), Int32(-70000), Int32(1), Int32(-2147483647L - 1), Int32(2147483647L)},
       {3, 1, 2, 0, 4}},
      {"segments: integer, then alternate text",
       SpecWith(5, {KeySpec{{{0, 2, kKeyInteger}, {2, 3, kKeyAlternate}}}}),
       {Int16(1) + "abc", Int16(-1) + "zzz", Int16(1) + "ABB", Int16(0) + "aaa"},
       {1, 3, 2, 0}},
      {"a second key, duplicates of a segment past the first",
       SpecWith(4, {Key(0, 2), KeySpec{{{3, 1, kKeyDuplicates}, {2, 1, kKeyDuplicates}}}}),
       {"a1xb", "b1xa", "c2xa", "d0xa", "e1ya"},
       {1, 2, 3, 4, 0}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    ov::testing::TempDir dir;
    ASSERT_EQ(E().Create(dir / "F.DAT", c.spec), kOk);
    auto file = testing::OpenOrDie(dir / "F.DAT");
    ASSERT_NE(file, nullptr);
    for (const std::string& record : c.inserted) ASSERT_EQ(Insert(*file, record), kOk);
    int key = static_cast<int>(c.spec.keys.size()) - 1;
    std::string forward, backward;
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      forward += (i ? "|" : "") + c.inserted[c.order[i]];
      backward += (i ? "|" : "") + c.inserted[c.order[c.order.size() - 1 - i]];
    }
    EXPECT_EQ(Scan(*file, key), forward);
    EXPECT_EQ(Scan(*file, key, /*backward=*/true), backward);
  }
}

class SeekTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(E().Create(dir_ / "S.DAT", SpecWith(5, {Key(0, 4, kKeyAlternate | kKeyDuplicates)})),
              kOk);
    file_ = testing::OpenOrDie(dir_ / "S.DAT");
    ASSERT_NE(file_, nullptr);
    for (const char* record : {"bbbb1", "dddd1", "BBBB2", "ffff1", "dddd2"}) {
      ASSERT_EQ(Insert(*file_, record), kOk);
    }
  }
  ov::testing::TempDir dir_;
  std::unique_ptr<File> file_;
};

TEST_F(SeekTest, GetsFindTheRecordNearestTheKey) {
  struct {
    Op op;
    const char* key;
    const char* expected;
  } cases[] = {
      {Op::kEqual, "BBBB", "bbbb1"},  // the first duplicate, matched through the table
      {Op::kEqual, "dddd", "dddd1"},
      {Op::kEqual, "cccc", "status 4"},
      {Op::kGreaterOrEqual, "cccc", "dddd1"},
      {Op::kGreaterOrEqual, "DDDD", "dddd1"},
      {Op::kGreaterOrEqual, "gggg", "status 9"},
      {Op::kLessOrEqual, "eeee", "dddd2"},  // the last duplicate at or before the key
      {Op::kLessOrEqual, "bbbb", "BBBB2"},
      {Op::kLessOrEqual, "aaaa", "status 9"},
      {Op::kFirst, "", "bbbb1"},
      {Op::kLast, "", "ffff1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Get(*file_, c.op, 0, c.key), c.expected);
  }
}

TEST_F(SeekTest, KeyBufferReceivesTheRecordsOwnKey) {
  std::uint8_t key[kMaxKeyLength] = {'D', 'D', 'D', 'D'};
  std::uint8_t data[16];
  std::uint16_t length = sizeof data;
  ASSERT_EQ(file_->GetEqual(0, key, data, &length), kOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key), 4), "dddd");
  EXPECT_EQ(length, 5);

  std::uint8_t key_only[kMaxKeyLength] = {'F', 'F', 'F', 'F'};
  ASSERT_EQ(file_->GetEqualKeyOnly(0, key_only), kOk);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key_only), 4), "ffff");
  Position position = 0;
  ASSERT_EQ(file_->GetPosition(&position), kOk);
  EXPECT_EQ(position, 4u);
  std::uint8_t missing[kMaxKeyLength] = {'z', 'z', 'z', 'z'};
  EXPECT_EQ(file_->GetEqualKeyOnly(0, missing), kKeyNotFound);
}

TEST_F(SeekTest, SequentialReadsContinueFromTheCurrentRecord) {
  // After the end, the last record stays current.
  EXPECT_EQ(Get(*file_, Op::kLast, 0), "ffff1");
  EXPECT_EQ(Get(*file_, Op::kNext, 0), "status 9");
  EXPECT_EQ(Get(*file_, Op::kPrevious, 0), "dddd2");
  // A failed get leaves the current record alone.
  EXPECT_EQ(Get(*file_, Op::kEqual, 0, "xxxx"), "status 4");
  EXPECT_EQ(Get(*file_, Op::kPrevious, 0), "dddd1");
  // After a delete, reads continue from where the record stood.
  ASSERT_EQ(file_->Delete(), kOk);
  EXPECT_EQ(Get(*file_, Op::kNext, 0), "dddd2");
  ASSERT_EQ(file_->Delete(), kOk);
  EXPECT_EQ(Get(*file_, Op::kPrevious, 0), "BBBB2");
  EXPECT_EQ(Scan(*file_, 0), "bbbb1|BBBB2|ffff1");
}

TEST(GetDirectTest, EstablishesThePositionOnTheGivenKey) {
  ov::testing::TempDir dir;
  // Key 0 orders by the first byte, key 1 (duplicates) by the second.
  ASSERT_EQ(E().Create(dir / "D.DAT", SpecWith(2, {Key(0, 1), Key(1, 1, kKeyDuplicates)})), kOk);
  auto file = testing::OpenOrDie(dir / "D.DAT");
  ASSERT_NE(file, nullptr);
  std::vector<Position> positions;
  for (const char* record : {"a3", "b1", "c2", "d1", "e3"}) {
    ASSERT_EQ(Insert(*file, record), kOk);
    Position position;
    ASSERT_EQ(file->GetPosition(&position), kOk);
    positions.push_back(position);
  }
  // Key 1 order: b1 d1 c2 a3 e3.
  struct {
    int record;
    int key;
    Op step;
    const char* expected;
  } cases[] = {
      {2, 0, Op::kNext, "d1"},       {2, 0, Op::kPrevious, "b1"}, {2, 1, Op::kNext, "a3"},
      {2, 1, Op::kPrevious, "d1"},   {1, 1, Op::kNext, "d1"},     {3, 1, Op::kPrevious, "b1"},
      {4, 1, Op::kNext, "status 9"}, {0, 1, Op::kNext, "e3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.record) + " on key " + std::to_string(c.key));
    std::uint8_t key[kMaxKeyLength];
    std::uint8_t data[8];
    std::uint16_t length = sizeof data;
    ASSERT_EQ(file->GetDirect(positions[c.record], c.key, key, data, &length), kOk);
    EXPECT_EQ(key[0], data[c.key]);
    EXPECT_EQ(Get(*file, c.step, c.key), c.expected);
  }
  // Stepping on another key than the one the record was found on continues along that key.
  EXPECT_EQ(Get(*file, Op::kEqual, 0, "c"), "c2");
  EXPECT_EQ(Get(*file, Op::kNext, 1), "a3");

  std::uint8_t key[kMaxKeyLength];
  std::uint8_t data[8];
  std::uint16_t length = sizeof data;
  EXPECT_EQ(file->GetDirect(positions.back() + 1, 0, key, data, &length), kInvalidRecordAddress);
  EXPECT_EQ(file->GetDirect(0, 0, key, data, &length), kInvalidRecordAddress);
}

}  // namespace
}  // namespace ov::recman
