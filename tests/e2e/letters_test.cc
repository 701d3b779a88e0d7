// The letters screen end to end: ov headless on a demo installation, the screen reached from
// the contact screen's more keys (F9, F7), and the letters left in P5.DAT and P6.DAT read
// back through the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/recman/engine.h"
#include "store/record_manager.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::testing {
namespace {

class LettersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(MakeDemo(Sys()), 0); }

  std::string Sys() const { return dir_ / "demo"; }
  std::string Data(const std::string& file) const { return Sys() + "/SALES/" + file; }

  // Opens the letters screen from contact 41, types `keys` there and leaves the program.
  int Letters(const std::string& keys, const std::string& user = "NNN") {
    const std::vector<std::string> argv = {OvPath(), "--system", Sys(), "--task",
                                           "DAILY",  "--user",   user};
    return RunProgram(argv,
                      {dir_.path().string(), {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="}, Out()},
                      "41<ENTER><F9><F7>" + keys + "<ESC><ESC><ESC><ESC>");
  }
  std::string Out() const { return dir_ / "out"; }
  std::string Screens() const { return ReadFile(Out()); }

  // The record of `file` with key 0 `key`; "" when there is none.
  std::string Get(const std::string& file, const std::string& key) {
    std::unique_ptr<recman::File> f;
    if (store::EngineFor(Data(file)).Open(Data(file), recman::kOpenNormal, &f) != 0) return "";
    std::vector<std::uint8_t> key_buffer(recman::kMaxKeyLength, 0), data(13310, 0);
    std::copy(key.begin(), key.end(), key_buffer.begin());
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    if (f->GetEqual(0, key_buffer.data(), data.data(), &length) != 0) return "";
    return std::string(data.begin(), data.begin() + length);
  }
  // Deletes the record of `file` with key 0 `key`; false when there is none.
  bool Delete(const std::string& file, const std::string& key) {
    std::unique_ptr<recman::File> f;
    if (store::EngineFor(Data(file)).Open(Data(file), recman::kOpenNormal, &f) != 0) return false;
    std::vector<std::uint8_t> key_buffer(recman::kMaxKeyLength, 0), data(13310, 0);
    std::copy(key.begin(), key.end(), key_buffer.begin());
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    return f->GetEqual(0, key_buffer.data(), data.data(), &length) == 0 && f->Delete() == 0;
  }
  std::string Header(std::string name) {
    name.resize(6, ' ');
    return Get("P5.DAT", "L" + name);
  }

  TempDir dir_;
};

std::string Text(const std::string& record, std::size_t offset, std::size_t width) {
  if (record.size() < offset + width) return "<short>";
  std::string text = record.substr(offset, width);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

int Word(const std::string& record, std::size_t offset) {
  return static_cast<unsigned char>(record[offset]) | static_cast<unsigned char>(record[offset + 1])
                                                          << 8;
}

TEST_F(LettersTest, ANewLetterIsStoredWithItsDefaultsAndItsFirstPage) {
  // A new name, a description, F10 keeps it, without text.
  ASSERT_EQ(Letters("NEWON<ENTER>First letter<ENTER><F10>"), 0);
  const std::string header = Header("NEWON");
  ASSERT_EQ(header.size(), 704u);
  EXPECT_EQ(Text(header, 9, 30), "First letter");
  EXPECT_EQ(Word(header, 45), 8);
  EXPECT_EQ(Word(header, 47), 73);
  EXPECT_EQ(Word(header, 49), 1);
  EXPECT_EQ(Word(header, 51), 1);
  EXPECT_EQ(Get("P6.DAT", "LNEWON 01"), "");

  // F3 on a new letter gives it its first page: the lines of the demo's template letter's
  // (its key and links at 2, then the lines; empty lines at the end may differ in number).
  const auto lines = [](std::string page) {
    page.erase(page.find_last_not_of('\0') + 1);
    return page.substr(std::min<std::size_t>(page.size(), 11));
  };
  ASSERT_EQ(Letters("NEWTWO<ENTER><F3><ESC>"), 0);
  const std::string copied = Get("P6.DAT", "LOV2STD01");
  ASSERT_NE(lines(copied), "");
  EXPECT_EQ(lines(Get("P6.DAT", "LNEWTWO01")), lines(copied));

  // Without the template letter, an empty page of 100 lines.
  ASSERT_TRUE(Delete("P6.DAT", "LOV2STD01"));
  ASSERT_EQ(Letters("NEWTRE<ENTER><F3><ESC>"), 0);
  const std::string page = Get("P6.DAT", "LNEWTRE01");
  ASSERT_EQ(page.size(), 115u);
  EXPECT_EQ(Word(page, 11), 0);
  EXPECT_EQ(Word(page, 13), 0);
}

TEST_F(LettersTest, ALockedLetterRefusesDeleteAndEditUntilItsOwnerUnlocksIt) {
  ASSERT_EQ(Letters("LOCKM<ENTER>Locked<ENTER><CTRLHOME><ENTER><F10>", "ABC"), 0);
  std::string header = Header("LOCKM");
  ASSERT_EQ(Text(header, 651, 1), "Y");
  EXPECT_EQ(Text(header, 652, 3), "ABC");

  // Delete and edit refused; another user cannot unlock it.
  ASSERT_EQ(Letters("LOCKM<ENTER><F2><SNAP><ENTER><F3><SNAP><ENTER>", "XYZ"), 0);
  EXPECT_NE(Screens().find("This letter is locked: it cannot be deleted"), std::string::npos);
  EXPECT_NE(Screens().find("This letter is locked: its text cannot be changed"), std::string::npos);
  ASSERT_EQ(Letters("LOCKM<ENTER><CTRLHOME><SNAP><ENTER>", "XYZ"), 0);
  EXPECT_NE(Screens().find("This letter was locked by ABC"), std::string::npos);
  EXPECT_EQ(Text(Header("LOCKM"), 651, 1), "Y");
  EXPECT_EQ(Get("P6.DAT", "LLOCKM 01"), "");

  // The owner unlocks it and deletes it.
  ASSERT_EQ(Letters("LOCKM<ENTER><CTRLHOME><ENTER><F10>", "ABC"), 0);
  EXPECT_EQ(Text(Header("LOCKM"), 651, 1), "N");
  ASSERT_EQ(Letters("LOCKM<ENTER><F2>y", "XYZ"), 0);
  EXPECT_EQ(Header("LOCKM"), "");
}

TEST_F(LettersTest, ACopyTakesThePagesAndLeavesTheLockBehind) {
  ASSERT_EQ(Letters("SRC<ENTER>Source<ENTER><F3><ESC><CTRLHOME><ENTER><F10>"), 0);
  ASSERT_NE(Get("P6.DAT", "LSRC   01"), "");
  ASSERT_EQ(Letters("SRC<ENTER><F6>TGT<ENTER><F10>"), 0);
  const std::string copy = Header("TGT");
  EXPECT_EQ(Text(copy, 9, 30), "Source");
  EXPECT_EQ(Text(copy, 651, 4), "");
  EXPECT_EQ(Get("P6.DAT", "LTGT   01").substr(11), Get("P6.DAT", "LSRC   01").substr(11));
  EXPECT_EQ(Text(Header("SRC"), 651, 1), "Y");

  // Deleting the copy deletes its pages and nothing of the source.
  ASSERT_EQ(Letters("TGT<ENTER><F2>y"), 0);
  EXPECT_EQ(Header("TGT"), "");
  EXPECT_EQ(Get("P6.DAT", "LTGT   01"), "");
  EXPECT_NE(Get("P6.DAT", "LSRC   01"), "");
}

TEST_F(LettersTest, PageDownAndUpStepThroughTheLettersByName) {
  ASSERT_EQ(Letters("ZZA<ENTER>Letter a<ENTER><F10>ZZB<ENTER>Letter b<ENTER><F10>"), 0);
  ASSERT_EQ(Letters("ZZA<ENTER><PGDN><SNAP><PGDN><SNAP><ENTER><PGUP><SNAP>"), 0);
  const std::string screens = Screens();
  const std::size_t b = screens.find("Letter b");
  ASSERT_NE(b, std::string::npos);
  EXPECT_NE(screens.find("There is no further letter in this direction", b), std::string::npos);
  EXPECT_NE(screens.find("Letter a", b), std::string::npos);
}

}  // namespace
}  // namespace ov::testing
