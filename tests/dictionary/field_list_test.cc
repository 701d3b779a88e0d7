// The word processor's field list and batch file, written from real DDB.SYS and PARM.SYS
// files in a scratch directory into private temporary files.

#include "dictionary/field_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <string>

#include "dictionary_fixture.h"
#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "platform/dos/private_file.h"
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
    FieldListFiles files;
    ASSERT_TRUE(WriteFieldList("LETTER.DOC", digit, &files)) << digit;
    const char sub = digit == '2' ? '.' : 'S';
    std::string rep;
    const char* names[] = {"AR Name",      "AR Title",     "AR Phone #",   "AR Company",
                           "AR Address 1", "AR Address 2", "AR Address 3", "AR Address 4"};
    for (int s = 1; s <= 8; ++s) {
      char line[32];
      std::snprintf(line, sizeof line, "024%c%d %-15s\n", sub, s, names[s - 1]);
      rep += line;
    }
    EXPECT_EQ(ov::testing::ReadFile(files.list.path()), std::string(kMergeLines) +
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
       "@echo off\nwp-tsr <list> 3 X\nD:\ncd D:\\WP\nWORD.EXE B.DOC\n" +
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
    std::string batch, list;
    {
      FieldListFiles files;
      ASSERT_TRUE(WriteFieldList(c.document, '3', &files)) << c.path;
      batch = files.batch.path();
      list = files.list.path();
      std::string expected = c.expected;
      if (const std::size_t at = expected.find("<list>"); at != std::string::npos) {
        expected.replace(at, 6, list);
      }
      EXPECT_EQ(ov::testing::ReadFile(batch), expected) << c.path;
      // Named for the user, in the private directory, nothing in the current one.
      EXPECT_NE(list.find("OV3-FLDS-JDS"), std::string::npos) << list;
      EXPECT_NE(batch.find("OV3-JDS"), std::string::npos) << batch;
      std::string directory;
      ASSERT_EQ(dos::PrivateDirectory(&directory), 0);
      EXPECT_EQ(std::filesystem::path(batch).parent_path(), directory);
      EXPECT_FALSE(std::filesystem::exists("OV3-FLDS.JDS"));
      EXPECT_FALSE(std::filesystem::exists("OV3-JDS.BAT"));
    }
    // Both go with the files.
    EXPECT_FALSE(std::filesystem::exists(batch)) << c.path;
    EXPECT_FALSE(std::filesystem::exists(list)) << c.path;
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
    FieldListFiles files;
    EXPECT_FALSE(WriteFieldList(c.document, '1', &files)) << c.code << c.document;
    EXPECT_EQ(files.list.path(), "") << c.code << c.document;
    EXPECT_EQ(files.batch.path(), "") << c.code << c.document;
  }
}

TEST_F(FieldListTest, NoDictionaryShowsMessage193AndWritesNothing) {
  SetOptions('1', "WP.EXE");
  std::filesystem::create_directory("empty");
  TheSession().database_dir = "empty";
  FieldListFiles files;
  EXPECT_FALSE(WriteFieldList("A.DOC", '1', &files));
  EXPECT_EQ(files.list.path(), "");
  EXPECT_NE(console::Video().Text().find("The data dictionary cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace ov::dictionary
