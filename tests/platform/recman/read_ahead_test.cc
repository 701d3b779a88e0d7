// Read-ahead of GetNext and GetPrevious: whatever happens between two steps in this process
// is seen by the second, as if every step read the file itself.

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
using testing::Update;

// Records of 8 bytes: key 0 = bytes 0-3 (unique), key 1 = bytes 4-5 (duplicates,
// modifiable). Record i (1 to 30) is "%04d" of 10 * i, "k" and i % 3, then "--".
FileSpec Spec() {
  FileSpec spec;
  spec.record_length = 8;
  spec.keys = {Key(0, 4), Key(4, 2, kKeyDuplicates | kKeyModifiable)};
  return spec;
}

std::string Record(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%04dk%d--", 10 * i, i % 3);
  return text;
}

class ReadAheadTest : public ::testing::Test {
 protected:
  // A new file of records 1 to 30, open as file_ and, by another path, as other_.
  void Make() {
    file_.reset();
    other_.reset();
    ASSERT_EQ(E().Create(path_, Spec()), kOk);
    file_ = testing::OpenOrDie(path_);
    ASSERT_NE(file_, nullptr);
    for (int i = 1; i <= 30; ++i) ASSERT_EQ(Insert(*file_, Record(i)), kOk);
    other_ = testing::OpenOrDie((dir_.path() / "." / "RA.DAT").string());
    ASSERT_NE(other_, nullptr);
  }
  Position PositionOf(int i) {
    Position position = 0;
    EXPECT_EQ(Get(*other_, Op::kEqual, 0, Record(i).substr(0, 4)), Record(i));
    EXPECT_EQ(other_->GetPosition(&position), kOk);
    return position;
  }
  std::string Direct(Position position) {
    std::uint8_t key[kMaxKeyLength];
    std::uint8_t data[8];
    std::uint16_t length = sizeof data;
    Status status = file_->GetDirect(position, 0, key, data, &length);
    if (status != kOk) return "status " + std::to_string(status);
    return std::string(reinterpret_cast<char*>(data), length);
  }

  testing::LastingReadAhead lasting_;
  ov::testing::TempDir dir_;
  std::string path_ = dir_ / "RA.DAT";
  std::unique_ptr<File> file_;
  std::unique_ptr<File> other_;
};

TEST_F(ReadAheadTest, WhatHappensBetweenStepsIsSeen) {
  struct {
    const char* name;
    std::function<void()> between;
    Op op;
    int key_number;
    std::string expected;
  } cases[] = {
      {"nothing", [] {}, Op::kNext, 0, Record(7)},
      {"insert through another File", [&] { EXPECT_EQ(Insert(*other_, "0065k0--"), kOk); },
       Op::kNext, 0, "0065k0--"},
      {"update through another File",
       [&] {
         PositionOf(7);
         EXPECT_EQ(Update(*other_, "0070k2++"), kOk);
       },
       Op::kNext, 0, "0070k2++"},
      {"delete through another File",
       [&] {
         PositionOf(7);
         EXPECT_EQ(other_->Delete(), kOk);
       },
       Op::kNext, 0, Record(8)},
      {"bulk work of another File, when it ends",
       [&] {
         EXPECT_EQ(other_->BeginBulk(), kOk);
         EXPECT_EQ(Insert(*other_, "0075k0--"), kOk);
         EXPECT_EQ(Get(*file_, Op::kNext, 0), Record(7));  // not committed yet
         EXPECT_EQ(other_->EndBulk(), kOk);
       },
       Op::kNext, 0, "0075k0--"},
      {"insert through this File", [&] { EXPECT_EQ(Insert(*file_, "0095k0--"), kOk); }, Op::kNext,
       0, Record(10)},
      {"get equal", [&] { EXPECT_EQ(Get(*file_, Op::kEqual, 0, "0200"), Record(20)); }, Op::kNext,
       0, Record(21)},
      {"get direct elsewhere", [&] { EXPECT_EQ(Direct(PositionOf(20)), Record(20)); }, Op::kNext, 0,
       Record(21)},
      {"get direct of the current record", [&] { EXPECT_EQ(Direct(PositionOf(6)), Record(6)); },
       Op::kNext, 0, Record(7)},
      {"get direct of the current record after another File's update",
       [&] {
         Position six = PositionOf(6);
         EXPECT_EQ(Update(*other_, "0060k0++"), kOk);
         EXPECT_EQ(Direct(six), "0060k0++");
       },
       Op::kNext, 0, Record(7)},
      {"direction change", [] {}, Op::kPrevious, 0, Record(5)},
      {"key change", [] {}, Op::kNext, 1, Record(9)},  // the next "k0" after record 6
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Make());
    // Record 6 is current, and the records after it are read ahead.
    ASSERT_EQ(Get(*file_, Op::kEqual, 0, "0050"), Record(5));
    ASSERT_EQ(Get(*file_, Op::kNext, 0), Record(6));
    c.between();
    EXPECT_EQ(Get(*file_, c.op, c.key_number), c.expected);
  }
}

TEST_F(ReadAheadTest, WalksCrossBatchesBothWays) {
  ASSERT_NO_FATAL_FAILURE(Make());
  std::string forward, backward;
  for (int i = 1; i <= 30; ++i) forward += (i > 1 ? "|" : "") + Record(i);
  for (int i = 30; i >= 1; --i) backward += (i < 30 ? "|" : "") + Record(i);
  EXPECT_EQ(testing::Scan(*file_, 0), forward);
  EXPECT_EQ(testing::Scan(*file_, 0, /*backward=*/true), backward);
  // A step past either end leaves the last record current.
  EXPECT_EQ(Get(*file_, Op::kPrevious, 0), "status 9");
  EXPECT_EQ(Get(*file_, Op::kNext, 0), Record(2));
}

TEST_F(ReadAheadTest, LongRecordsEndAFetchEarly) {
  FileSpec spec = Spec();
  spec.variable_length = true;
  ASSERT_EQ(E().Create(path_, spec), kOk);
  file_ = testing::OpenOrDie(path_);
  ASSERT_NE(file_, nullptr);
  std::string forward, backward;
  for (int i = 1; i <= 6; ++i) {
    std::string record = Record(i) + std::string(30000, static_cast<char>('a' + i));
    ASSERT_EQ(Insert(*file_, record), kOk);
    forward += (i > 1 ? "|" : "") + record;
    backward = record + (i > 1 ? "|" : "") + backward;
  }
  EXPECT_EQ(testing::Scan(*file_, 0), forward);
  EXPECT_EQ(testing::Scan(*file_, 0, /*backward=*/true), backward);
}

}  // namespace
}  // namespace ov::recman
