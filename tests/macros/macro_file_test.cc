#include "macros/macro_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/console/keys.h"
#include "testing/temp_dir.h"

namespace ov::macros {
namespace {

using Words = std::vector<KeyCode>;

// The body of the first entry for `key`, or {} when there is none.
Words Body(const MacroTable& table, KeyCode key) {
  const MacroEntry* entry = table.Find(key);
  return entry != nullptr ? entry->body : Words{};
}

// The keys of the table's entries, in order, up to the first free one.
Words Triggers(const MacroTable& table) {
  Words keys;
  for (const MacroEntry& entry : table.entries()) {
    if (entry.key == 0) break;
    keys.push_back(entry.key);
  }
  return keys;
}

constexpr KeyCode kF11 = console::kKeyF11;
constexpr KeyCode kF12 = console::kKeyF12;
constexpr KeyCode kWait = console::kKeyMacroWait;
constexpr KeyCode kVfld = console::kKeyMacroVfld;
constexpr KeyCode kVfldEnd = console::kKeyMacroVfldEnd;
constexpr KeyCode kDate = console::kKeyMacroDate;
constexpr KeyCode kTime = console::kKeyMacroTime;
constexpr KeyCode kRep = console::kKeyMacroRep;

TEST(MacroFile, StoresBodiesAsKeyWords) {
  struct Case {
    const char* file;
    Words body;  // of F11
  };
  const Case cases[] = {
      {"<BEGDEF><F11>a<F1><ENDDEF>", {'a', console::kKeyF1, 0}},
      // WAIT n is followed by n + 256; negative seconds wait nothing, the word caps the rest.
      {"<BEGDEF><F11><wait 5><WAIT -3><WAIT 99999><ENDDEF>",
       {kWait, 261, kWait, 256, kWait, 0xFFFF, 0}},
      // VFLD marks alternate, starting afresh with every definition.
      {"<BEGDEF><F12><VFLD><ENDDEF><BEGDEF><F11><VFLD>x<VFLD><VFLD><ENDDEF>",
       {kVfld, 'x', kVfldEnd, kVfld, 0}},
      {"<BEGDEF><F11><DATE><TIME><REP><CHAR><ENDDEF>",
       {kDate, kTime, kRep, console::kKeyMacroChar, 0}},
      // A second BEGDEF starts the definition again.
      {"<BEGDEF><F12>lost<BEGDEF><F11>kept<ENDDEF>", {'k', 'e', 'p', 't', 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Body(MacroTableFromText(c.file), kF11), c.body) << c.file;
}

TEST(MacroFile, BuiltInsFollowTheDefinitions) {
  MacroTable table = MacroTableFromText("<BEGDEF><F11>a<ENDDEF><BEGDEF><F12>b<ENDDEF>");
  EXPECT_EQ(Triggers(table), (Words{kF11, kF12, kDate, kTime, kRep}));
  EXPECT_EQ(Body(table, kDate), Words(kDateBodyWords));
  EXPECT_EQ(Body(table, kTime), Words(kTimeBodyWords));
  EXPECT_EQ(Body(table, kRep), Words(kRepBodyWords));
  EXPECT_EQ(Triggers(MacroTableFromText("")), (Words{kDate, kTime, kRep}));
}

TEST(MacroFile, KeepsFortySevenDefinitions) {
  std::string file;
  Words expected;
  for (KeyCode trigger = 'A'; trigger < 'A' + 50; ++trigger) {
    file += "<BEGDEF>" + std::string(1, static_cast<char>(trigger)) + "x<ENDDEF>";
    if (expected.size() < kMaxDefinitions) expected.push_back(trigger);
  }
  expected.insert(expected.end(), {kDate, kTime, kRep});
  EXPECT_EQ(Triggers(MacroTableFromText(file)), expected);
}

TEST(MacroFile, DropsADefinitionLongerThanTheWorkBuffer) {
  auto definition = [](int keys) { return "<BEGDEF><F11>" + std::string(keys, 'k') + "<ENDDEF>"; };
  // The trigger, the keys and the ending zero fill the 4096 words.
  EXPECT_EQ(Body(MacroTableFromText(definition(kWorkBufferWords - 2)), kF11).size(),
            static_cast<std::size_t>(kWorkBufferWords - 1));
  EXPECT_EQ(
      Triggers(MacroTableFromText(definition(kWorkBufferWords - 1) + "<BEGDEF><F12>b<ENDDEF>")),
      (Words{kF12, kDate, kTime, kRep}));
  // Long text outside definitions does no harm.
  EXPECT_EQ(Body(MacroTableFromText(std::string(10000, '-') + definition(1)), kF11),
            (Words{'k', 0}));
}

class MacroFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
    ASSERT_EQ(chdir(cwd_.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(old_cwd_), 0); }

  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  char old_cwd_[4096] = {};
  testing::TempDir cwd_;
  testing::TempDir db_;
};

TEST_F(MacroFileOnDisk, ReadsTheDatabaseDirectoryFirst) {
  Write(db_ / "OV3.MAC", "<BEGDEF><F11>db<ENDDEF>");
  Write(cwd_ / "OV3.MAC", "<BEGDEF><F11>cwd<ENDDEF>");
  EXPECT_EQ(Body(ReadMacroFile(db_.path().string()), kF11), (Words{'d', 'b', 0}));
}

TEST_F(MacroFileOnDisk, MatchesTheFileNameInAnyCase) {
  Write(db_ / "ov3.mac", "<BEGDEF><F11>db<ENDDEF>");
  EXPECT_EQ(Body(ReadMacroFile(db_.path().string()), kF11), (Words{'d', 'b', 0}));
}

TEST_F(MacroFileOnDisk, FallsBackToTheCurrentDirectory) {
  Write(cwd_ / "OV3.MAC", "<BEGDEF><F11>cwd\r\n<ENDDEF>\r\n");
  EXPECT_EQ(Body(ReadMacroFile(db_.path().string()), kF11), (Words{'c', 'w', 'd', 0}));
  EXPECT_EQ(Body(ReadMacroFile(""), kF11), (Words{'c', 'w', 'd', 0}));
}

TEST_F(MacroFileOnDisk, WithoutAFileOnlyTheBuiltInsAreThere) {
  EXPECT_EQ(Triggers(ReadMacroFile(db_.path().string())), (Words{kDate, kTime, kRep}));
  EXPECT_EQ(Triggers(ReadMacroFile(db_ / "missing")), (Words{kDate, kTime, kRep}));
}

TEST_F(MacroFileOnDisk, TheSampleFileLoads) {
  MacroTable table = ReadMacroFile(OV_SOURCE_DIR "/data");
  Words triggers = Triggers(table);
  ASSERT_GT(triggers.size(), 3u);
  EXPECT_EQ(Body(table, console::AltLetterKey('D')), (Words{kDate, 0}));
  EXPECT_EQ(Body(table, console::AltLetterKey('R')), (Words{kRep, 0}));
}

}  // namespace
}  // namespace ov::macros
