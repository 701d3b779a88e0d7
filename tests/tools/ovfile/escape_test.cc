// The dump form of record bytes and the key options of create.

#include "ovfile/escape.h"

#include <gtest/gtest.h>

#include "ovfile/key_option.h"

namespace ov::ovfile {
namespace {

TEST(EscapeTest, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string text = EscapeBytes(all), back;
  EXPECT_EQ(text.find_first_of("\n\r"), std::string::npos);
  ASSERT_TRUE(UnescapeBytes(text, &back));
  EXPECT_EQ(back, all);
  ASSERT_TRUE(UnhexBytes(HexBytes(all), &back));
  EXPECT_EQ(back, all);
}

TEST(EscapeTest, ExactForms) {
  EXPECT_EQ(EscapeBytes(std::string("a\\b\0\x7f\xff ~", 8)), "a\\\\b\\x00\\x7F\\xFF ~");
  EXPECT_EQ(HexBytes("\x01\xab"), "01AB");
  std::string bytes;
  ASSERT_TRUE(UnescapeBytes("\\x4a\\x4B\xe9", &bytes));  // either case; raw bytes pass
  EXPECT_EQ(bytes, "JK\xe9");
  ASSERT_TRUE(UnhexBytes("4a4B", &bytes));
  EXPECT_EQ(bytes, "JK");
}

TEST(EscapeTest, MalformedTextIsRefused) {
  std::string bytes;
  for (const char* text : {"\\", "a\\", "\\x", "\\x4", "\\xZ1", "\\n", "\\X41"}) {
    EXPECT_FALSE(UnescapeBytes(text, &bytes)) << text;
  }
  for (const char* text : {"4", "4G", "abc"}) EXPECT_FALSE(UnhexBytes(text, &bytes)) << text;
}

TEST(KeyOptionTest, ParsesSegmentsAndFlags) {
  recman::KeySpec key;
  std::string error;
  ASSERT_TRUE(ParseKeyOption("2:10:a", &key, &error));
  ASSERT_EQ(key.segments.size(), 1u);
  EXPECT_EQ(key.segments[0].position, 2);
  EXPECT_EQ(key.segments[0].length, 10);
  EXPECT_EQ(key.segments[0].flags, recman::kKeyAlternate);

  ASSERT_TRUE(ParseKeyOption("0:2:i,4:3:dm,9:1", &key, &error));
  ASSERT_EQ(key.segments.size(), 3u);
  const std::uint16_t dm = recman::kKeyDuplicates | recman::kKeyModifiable;
  EXPECT_EQ(key.segments[0].flags, recman::kKeyInteger | dm | recman::kKeySegmented);
  EXPECT_EQ(key.segments[1].flags, dm | recman::kKeySegmented);
  EXPECT_EQ(key.segments[2].flags, dm);
  EXPECT_EQ(FlagLetters(key.segments[0].flags), "dmi");

  for (const char* bad : {"", "2", "2:", "x:1", "1:2:q", "1:2:a:b", "1:2,", "70000:1"}) {
    EXPECT_FALSE(ParseKeyOption(bad, &key, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace ov::ovfile
