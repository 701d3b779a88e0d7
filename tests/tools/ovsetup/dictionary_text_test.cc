// The dictionaries of the installation: the text form compiled, read back as the programs
// read it, and written back unchanged.

#include "tools/ovsetup/dictionary_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "forms/field_types.h"
#include "records/field_dictionary.h"
#include "store/record_manager.h"
#include "testing/child_process.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"
#include "tools/ovsetup/catalogue_text.h"
#include "tools/ovsetup/database_files.h"

namespace ov::setup {
namespace {

using records::DictionaryBlock;

std::string DataText(const std::string& name) {
  std::string text;
  EXPECT_TRUE(ReadTextFile(std::string(OV_SOURCE_DIR) + "/data/dictionary/" + name, &text));
  return text;
}

DictionaryBlock BlockOf(const DictionaryRecords& records, const std::string& key) {
  DictionaryBlock block{};
  std::string stored = key;
  stored.resize(kDictionaryKeyLength, '\0');
  const auto found = records.find(stored);
  EXPECT_NE(found, records.end());
  if (found != records.end()) std::copy_n(found->second.begin(), block.size(), block.begin());
  return block;
}

// Both dictionaries: every value inside the record, none overlapping another, and the
// fixed fields where the record layouts have them.
TEST(DictionaryTextTest, InstalledDictionariesLayOutTheRecords) {
  for (const auto& [file, key] : {std::pair{"DDB.txt", records::kContactDictionaryKey},
                                  std::pair{"DCB.txt", records::kCompanyDictionaryKey}}) {
    SCOPED_TRACE(file);
    DictionaryRecords records;
    ASSERT_EQ(ParseDictionary(DataText(file), key, kContactRecordLength, &records), "");
    const DictionaryBlock block = BlockOf(records, key);
    std::vector<bool> used(kContactRecordLength, false);
    std::set<int> types;
    for (int slot = 0; slot < records::FieldCount(block); ++slot) {
      const records::FieldEntry entry = records::EntryAt(block, slot);
      types.insert(entry.type);
      const int offset = entry.position + 2;
      const int width = forms::StorageWidth(entry.type, entry.length);
      ASSERT_LE(offset + width, kContactRecordLength) << entry.name;
      for (int b = offset; b < offset + width; ++b) {
        ASSERT_FALSE(used[b]) << entry.name << " overlaps at " << b;
        used[b] = true;
      }
    }
    auto field = [&](int number) { return records::EntryAt(block, number - 21); };
    EXPECT_EQ(field(27).name, "State          ");
    EXPECT_EQ(field(27).position + 2, 152);
    EXPECT_EQ(field(28).position + 2, 154);  // the zip code
    EXPECT_EQ(field(29).position + 2, 164);  // the phone
    if (std::string(file) == "DDB.txt") {
      EXPECT_EQ(field(50).name, "Country        ");
      EXPECT_EQ(field(50).position + 2, 363);
      EXPECT_EQ(field(36).position + 2, 295);  // the earliest activity date
      EXPECT_EQ(field(49).position + 2, 396);  // the company number
      // Every type a user-defined field may have.
      for (int type : {0, 1, 2, 3, 4, 6, 8, 9, 10, 11, 13, 14, 15, 16}) {
        EXPECT_TRUE(types.contains(type)) << type;
      }
    }
  }
}

TEST(DictionaryTextTest, TextRoundTripsAndBadLinesAreNamed) {
  DictionaryRecords records;
  ASSERT_EQ(ParseDictionary(DataText("DDB.txt"), records::kContactDictionaryKey,
                            kContactRecordLength, &records),
            "");
  std::string error;
  const std::string text = DictionaryText(records, &error);
  ASSERT_EQ(error, "");
  DictionaryRecords again;
  ASSERT_EQ(ParseDictionary(text, records::kContactDictionaryKey, kContactRecordLength, &again),
            "");
  EXPECT_EQ(again, records);
  EXPECT_EQ(DictionaryText(again, &error), text);

  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"Name | Alpha | 10 | 0", "line 2: a field has 5 columns"},
      {"Name | Vague | 10 | 0 | 500", "line 2: unknown type Vague"},
      {"Name | Alpha | 0 | 0 | 500", "line 2: the length is a number from 1 to 255"},
      {"Name | Dollar | 5 | 2 | 1020", "line 2: the value must lie in the record"},
      {"Name | Alpha | 5 | 0 | 1", "line 2: the value must lie in the record"},
      // An international phone takes 20 bytes whatever its length.
      {"Name | IntlPhone | 10 | 0 | 1010", "line 2: the value must lie in the record"},
      {"Name | CODED | 3 | 0 | 500", "line 2: coded fields, and only they"},
      {"Name | Alpha | 3 | 0 | 500 | F 3", "line 2: coded fields, and only they"},
      {"Name | CODED | 3 | 0 | 500 | X 3", "line 2: codes are given as F or f"},
      {"A Name Too Long Here | Alpha | 3 | 0 | 500", "line 2: a name has 1 to 15"},
      {"contact number | Alpha | 3 | 0 | 500", "line 2: the field contact number is defined twice"},
  };
  for (const auto& c : cases) {
    DictionaryRecords bad;
    const std::string result =
        ParseDictionary(std::string("Contact Number | ALPHA | 10 | 0 | 2\n") + c.line,
                        records::kContactDictionaryKey, kContactRecordLength, &bad);
    EXPECT_EQ(result.rfind(c.message, 0), 0u) << c.line << ": " << result;
  }
}

// The installed DDB.SYS as the programs read it, and written back as the text it came from.
TEST(DictionaryTextTest, InstalledFileReadsAndWritesBack) {
  ov::testing::TempDir dir;
  const std::string sys = dir / "sys";
  ASSERT_EQ(ov::testing::MakeDemo(sys), 0) << ov::testing::ReadFile(sys + ".setup.err");
  ASSERT_EQ(chdir((sys + "/SALES").c_str()), 0);
  (void)store::Initialise();
  DictionaryBlock block{};
  ASSERT_TRUE(records::ReadFieldDictionary(records::kContactDictionaryFile, &block));
  EXPECT_EQ(records::EntryAt(block, 29).name, "Country        ");
  ASSERT_TRUE(records::ReadFieldDictionary(records::kCompanyDictionaryFile, &block));
  EXPECT_EQ(records::EntryAt(block, 6).name, "State          ");

  const std::string out = dir / "DDB.txt";
  ASSERT_EQ(DecompileDictionary(".", records::kContactDictionaryFile, out), "");
  std::string written;
  ASSERT_TRUE(ReadTextFile(out, &written));
  DictionaryRecords from_data, from_file;
  ASSERT_EQ(ParseDictionary(DataText("DDB.txt"), records::kContactDictionaryKey,
                            kContactRecordLength, &from_data),
            "");
  ASSERT_EQ(
      ParseDictionary(written, records::kContactDictionaryKey, kContactRecordLength, &from_file),
      "");
  EXPECT_EQ(from_file, from_data);
  (void)store::CloseAll();
}

}  // namespace
}  // namespace ov::setup
