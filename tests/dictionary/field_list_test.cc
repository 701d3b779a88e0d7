// The word processor's field list and batch file, written from real DDB.SYS and PARM.SYS
// files in a scratch directory.

#include "dictionary/field_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <string>

#include "dictionary_fixture.h"
#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "settings/options_record.h"
#include "testing/child_process.h"

namespace ov::dictionary {
namespace {

using records::kContactDictionaryFile;
using records::kContactDictionaryKey;
using settings::OptionsField;

constexpr char kMergeLines[] =
    "001   Today's Date   \n"
    "002   Page Number    \n"
    "003   Record Count   \n"
    "004   Address Blk 1  \n"
    "005   Address Blk 2  \n"
    "006   Address Blk 3  \n"
    "007   Address Blk 4  \n"
    "008   Address Blk 5  \n"
    "009   Address Blk 6  \n"
    "010   Address Blk 7  \n"
    "011   Address Blk 8  \n";

class FieldListTest : public DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    TheSession().user_id = "JDS";
    unsetenv("WPTEST");
    MakeDictionary(kContactDictionaryFile, kContactDictionaryKey,
                   {{"Last Name"},
                    {"Source", 1, 3},
                    {"Industry", 1, 3},
                    {"Owner", 1, 3},
                    {"Spouse"},
                    {"Notes"}});
    MakeCoded(kContactDictionaryFile, "Last Name", ' ', "");
    MakeCoded(kContactDictionaryFile, "Source", 'F', "S");
    MakeCoded(kContactDictionaryFile, "Industry", 'f', "I");  // coded, but not for the merge
    MakeCoded(kContactDictionaryFile, "Owner", 'F', "2");     // an account rep
    MakeCoded(kContactDictionaryFile, "Notes", ' ', "");
    // "Spouse" has no coded record and is left out.
    ASSERT_EQ(store::CreateFile(settings::kParmFileName, 7, settings::kOptionsRecordSize,
                                settings::kOptionsRecordSize),
              0);
  }
  void TearDown() override {
    unsetenv("WPTEST");
    DictionaryTest::TearDown();
  }

  static void SetOptions(char code, const std::string& path, char helper_option = 'X') {
    std::array<Byte, settings::kOptionsRecordSize> record{};
    layout::PutWord(record, OptionsField("envelope"), settings::kOptionsRecordSize);
    layout::PutText(record, OptionsField("key"), settings::kOptionsKey);
    layout::PutByte(record, OptionsField("word processor"), static_cast<Byte>(code));
    layout::PutText(record, OptionsField("word processor path"), path);
    layout::PutByte(record, OptionsField("helper option"), static_cast<Byte>(helper_option));
    Write(settings::kParmFileName, settings::kOptionsKey, record);
  }
};

TEST_F(FieldListTest, ListsMergeFieldsAndCodedRecordsByMark) {
  SetOptions('1', "C:\\WP51\\WP.EXE");
  for (const char digit : {'1', '4', '2'}) {
    const auto batch = WriteFieldList("LETTER.DOC", digit);
    ASSERT_EQ(batch, "OV3-JDS.BAT") << digit;
    const char sub = digit == '2' ? '.' : 'S';
    std::string rep;
    const char* names[] = {"AR Name",      "AR Title",     "AR Phone #",   "AR Company",
                           "AR Address 1", "AR Address 2", "AR Address 3", "AR Address 4"};
    for (int s = 1; s <= 8; ++s) {
      char line[32];
      std::snprintf(line, sizeof line, "024%c%d %-15s\n", sub, s, names[s - 1]);
      rep += line;
    }
    EXPECT_EQ(ov::testing::ReadFile("OV3-FLDS.JDS"), std::string(kMergeLines) +
                                                         "021   Last Name      \n"
                                                         "022 d Source         \n"
                                                         "023   Industry       \n" +
                                                         rep + "026   Notes          \n")
        << digit;
  }
}

TEST_F(FieldListTest, BatchFileStartsTheWordProcessor) {
  struct Case {
    const char* path;
    const char* document;
    bool helper;
    bool wptest;
    std::string expected;
  } cases[] = {
      {"C:\\WP51\\WP.EXE", "LETTER.DOC", false, false,
       "@echo off\nC:\ncd C:\\WP51\nWP.EXE LETTER.DOC\n"},
      {"\\APPS\\WP\\WP.EXE", "", false, false, "@echo off\ncd \\APPS\\WP\nWP.EXE\n"},
      {"WP.EXE  ", "A.DOC", false, true, "WP.EXE A.DOC\n"},
      {"D:\\WP\\WORD.EXE", "B.DOC", true, false,
       "@echo off\nwp-tsr OV3-FLDS.JDS 3 X\nD:\ncd D:\\WP\nWORD.EXE B.DOC\n" +
           dos::JoinPath(dos::CurrentDirectory(), "FREE-WP") + "\n"},
  };
  for (const Case& c : cases) {
    SetOptions('3', c.path);
    std::filesystem::remove("wp-tsr.exe");
    if (c.helper) ov::testing::WriteFile("wp-tsr.exe", "");
    if (c.wptest) {
      setenv("WPTEST", "", 1);
    } else {
      unsetenv("WPTEST");
    }
    ASSERT_EQ(WriteFieldList(c.document, '3'), "OV3-JDS.BAT") << c.path;
    EXPECT_EQ(ov::testing::ReadFile("OV3-JDS.BAT"), c.expected) << c.path;
  }
}

TEST_F(FieldListTest, WritesNothingWithoutAWordProcessorOrForUnsafeCommands) {
  struct Case {
    char code;
    const char* path;
    const char* document;
  } cases[] = {
      {'0', "WP.EXE", "A.DOC"},
      {'6', "WP.EXE", "A.DOC"},
      {' ', "WP.EXE", "A.DOC"},
      {'\0', "WP.EXE", "A.DOC"},
      {'A', "WP.EXE", "A.DOC"},
      // Text that would add or change commands in the batch file.
      {'1', "WP.EXE", "A.DOC & DEL *.*"},
      {'1', "WP.EXE", "A.DOC\nDEL *.*"},
      {'1', "WP.EXE|FORMAT", "A.DOC"},
      {'1', "WP.EXE", "%PATH%"},
  };
  for (const Case& c : cases) {
    SetOptions(c.code, c.path);
    EXPECT_EQ(WriteFieldList(c.document, '1'), std::nullopt) << c.code << c.document;
    EXPECT_FALSE(std::filesystem::exists("OV3-FLDS.JDS")) << c.code << c.document;
    EXPECT_FALSE(std::filesystem::exists("OV3-JDS.BAT")) << c.code << c.document;
  }
}

TEST_F(FieldListTest, NoDictionaryShowsMessage193AndWritesNothing) {
  SetOptions('1', "WP.EXE");
  std::filesystem::create_directory("empty");
  TheSession().database_dir = "empty";
  EXPECT_EQ(WriteFieldList("A.DOC", '1'), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists("OV3-FLDS.JDS"));
  EXPECT_NE(console::Video().Text().find("The data dictionary cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace ov::dictionary
