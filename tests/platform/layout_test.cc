#include "platform/layout.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace ov::layout {
namespace {

using enum Kind;

// clang-format off
constexpr Field kThing[] = {
    {"length", 0, 2, kWord},
    {"name", 2, 5, kText},
    {"flag", 7, 1, kByte},
    {"codes", 8, 2, kWord, 3},  // at 8, 10 and 12
    {"count", 14, 4, kLong},
    {"spare", 20, 4, kZero},    // 18 and 19 belong to no field
};
// clang-format on
constexpr std::size_t kThingSize = 24;

// The check, shown on one good table and on tables that break one rule each.
constexpr Field kGapless[] = {{"a", 0, 4, kText}, {"b", 4, 2, kWord}};
constexpr Field kOverlapping[] = {{"a", 0, 4, kText}, {"b", 3, 2, kWord}};
constexpr Field kUnordered[] = {{"a", 4, 2, kWord}, {"b", 0, 4, kText}};
constexpr Field kPastTheEnd[] = {{"a", 0, 4, kText}, {"b", 4, 2, kWord, 2}};
constexpr Field kSameName[] = {{"a", 0, 4, kText}, {"a", 4, 2, kWord}};
constexpr Field kNoName[] = {{"", 0, 4, kText}};
constexpr Field kNoWidth[] = {{"a", 0, 0, kText}};
constexpr Field kNoElements[] = {{"a", 0, 2, kWord, 0}};
constexpr Field kWideWord[] = {{"a", 0, 3, kWord}};
constexpr Field kWideByte[] = {{"a", 0, 2, kByte}};
constexpr Field kShortLong[] = {{"a", 0, 2, kLong}};

static_assert(IsValidLayout(kThing, kThingSize));
static_assert(!IsValidLayout(kThing, kThingSize - 1));
static_assert(IsValidLayout(kGapless, 6));
static_assert(!IsValidLayout(kOverlapping, 8));
static_assert(!IsValidLayout(kPastTheEnd, 7));
static_assert(Named(kThing, "codes").End() == 14);

TEST(LayoutTest, CheckRejectsEachBrokenRule) {
  struct Case {
    const char* what;
    std::span<const Field> fields;
    std::size_t size;
    bool valid;
  };
  const Case cases[] = {
      {"fields one after another", kGapless, 6, true},
      {"room to spare", kGapless, 100, true},
      {"overlapping", kOverlapping, 8, false},
      {"out of order", kUnordered, 8, false},
      {"past the record's end", kPastTheEnd, 7, false},
      {"ends exactly at the record's end", kPastTheEnd, 8, true},
      {"two fields of one name", kSameName, 8, false},
      {"no name", kNoName, 8, false},
      {"no width", kNoWidth, 8, false},
      {"no elements", kNoElements, 8, false},
      {"a word of 3 bytes", kWideWord, 8, false},
      {"a byte of 2 bytes", kWideByte, 8, false},
      {"a long of 2 bytes", kShortLong, 8, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidLayout(c.fields, c.size), c.valid) << c.what;
}

TEST(LayoutTest, FieldsAreFoundByNameAndListedInOrder) {
  EXPECT_EQ(FindField(kThing, "flag"), &kThing[2]);
  EXPECT_EQ(FindField(kThing, "Flag"), nullptr);
  EXPECT_EQ(FindField(kThing, ""), nullptr);

  std::string listing;
  for (const Field& f : kThing) {
    listing += std::string(f.name) + " " + std::to_string(f.offset) + " " +
               std::to_string(f.Size()) + "\n";
  }
  EXPECT_EQ(listing, "length 0 2\nname 2 5\nflag 7 1\ncodes 8 6\ncount 14 4\nspare 20 4\n");
}

// The record as text, one two-digit hex byte each, so a whole record compares at once.
std::string Hex(const std::vector<Byte>& record) {
  std::string out;
  for (Byte b : record) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

TEST(LayoutTest, TextIsTruncatedAndBlankPaddedAndReadUpToANul) {
  const Field& name = Named(kThing, "name");
  struct Case {
    std::string written;
    std::string read;
  };
  const Case cases[] = {
      {"", "     "},
      {"AB", "AB   "},
      {"ABCDE", "ABCDE"},
      {"ABCDEFG", "ABCDE"},
      {std::string("A\0C", 3), "A"},
  };
  for (const Case& c : cases) {
    std::vector<Byte> record(kThingSize, 0xEE);
    PutText(record, name, c.written);
    EXPECT_EQ(GetText(record, name), c.read) << c.written;
    // Nothing outside the field changes.
    EXPECT_EQ(Hex(record).substr(0, 4) + Hex(record).substr(14), "EEEE" + std::string(34, 'E'));
  }

  std::vector<Byte> record(kThingSize, 0);
  record[2] = 'A';
  record[3] = 'B';
  EXPECT_EQ(GetText(record, name), "AB");  // NUL-padded
}

TEST(LayoutTest, NumbersAreLittleEndianAndElementsFollowOneAnother) {
  std::vector<Byte> record(kThingSize, 0xEE);
  PutWord(record, Named(kThing, "length"), 0x1234);
  PutByte(record, Named(kThing, "flag"), 'Y');
  const Field& codes = Named(kThing, "codes");
  for (std::size_t i = 0; i < codes.count; ++i) {
    PutWord(record, codes, static_cast<std::uint16_t>(0xFF00 + i), i);
  }
  PutLong(record, Named(kThing, "count"), 0x01020304);
  Clear(record, Named(kThing, "spare"));
  EXPECT_EQ(Hex(record), "3412EEEEEEEEEE5900FF01FF02FF04030201EEEE00000000");

  EXPECT_EQ(GetWord(record, Named(kThing, "length")), 0x1234);
  EXPECT_EQ(GetByte(record, Named(kThing, "flag")), 'Y');
  EXPECT_EQ(GetWord(record, codes, 2), 0xFF02);
  EXPECT_EQ(GetSignedWord(record, codes, 2), -254);
  EXPECT_EQ(GetLong(record, Named(kThing, "count")), 0x01020304u);
  EXPECT_EQ(Bytes(ConstByteSpan(record), codes, 1).size(), 2u);
  EXPECT_EQ(Bytes(ConstByteSpan(record), codes, 1)[1], 0xFF);
}

}  // namespace
}  // namespace ov::layout
