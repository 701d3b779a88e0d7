// Another user's saved changes carried into the record on screen, byte by byte.

#include "forms/record_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov::forms {
namespace {

std::vector<Byte> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string Text(const std::vector<Byte>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(RecordMergeTest, WhatTheOtherUserChangedIsCarriedIn) {
  // Offsets 0-11 (envelope and number) are never merged; "|" marks offset 12.
  const struct {
    const char* screen;
    const char* snapshot;
    const char* stored;
    bool merged;
    const char* result;
  } cases[] = {
      {"ENVELOPE0001|abcdef", "ENVELOPE0001|abcdef", "ENVELOPE0001|abcdef", false, "|abcdef"},
      // This user typed X, the other saved Y elsewhere: both stay.
      {"ENVELOPE0001|Xbcdef", "ENVELOPE0001|abcdef", "ENVELOPE0001|abcdYf", true, "|XbcdYf"},
      // Both changed one byte: the stored one is shown, to be checked and saved again.
      {"ENVELOPE0001|Xbcdef", "ENVELOPE0001|abcdef", "ENVELOPE0001|Zbcdef", true, "|Zbcdef"},
      {"ENVELOPE0001|abcdef", "ENVELOPE0001|abcdef", "ENVELOPE0002|abcdef", true, "|abcdef"},
  };
  for (const auto& c : cases) {
    std::vector<Byte> screen = Bytes(c.screen), snapshot = Bytes(c.snapshot);
    const std::vector<Byte> stored = Bytes(c.stored);
    EXPECT_EQ(MergeStoredChanges(screen, snapshot, stored), c.merged) << c.screen;
    EXPECT_EQ(Text(screen).substr(kMergeFrom), c.result) << c.screen;
    EXPECT_EQ(Text(snapshot), c.merged ? c.stored : c.snapshot) << c.screen;
  }
}

TEST(RecordMergeTest, ChangesWithinARange) {
  const std::vector<Byte> snapshot = Bytes("0123456789");
  EXPECT_TRUE(DiffersOnlyWithin(Bytes("0123456789"), snapshot, 3, 6));
  EXPECT_TRUE(DiffersOnlyWithin(Bytes("012XXX6789"), snapshot, 3, 6));
  EXPECT_FALSE(DiffersOnlyWithin(Bytes("01X3456789"), snapshot, 3, 6));
  EXPECT_FALSE(DiffersOnlyWithin(Bytes("012345X789"), snapshot, 3, 6));
}

}  // namespace
}  // namespace ov::forms
