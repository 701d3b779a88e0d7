// CodedFieldRecords read back by field name, and the descriptions of coded values.

#include <gtest/gtest.h>

#include <string>

#include "dictionary/coded_field_record.h"
#include "dictionary_fixture.h"

namespace ov::dictionary {
namespace {

using records::kContactDictionaryFile;

class CodedFieldTest : public DictionaryTest {};

TEST_F(CodedFieldTest, RecordsAreFoundByTheUpperCasedPaddedName) {
  EXPECT_EQ(CodedFieldKey("Sales Stage"), "FSALES STAGE    ");
  EXPECT_EQ(CodedFieldKey("A very long field name"), "FA VERY LONG FIE");
  ASSERT_EQ(store::CreateFile(kContactDictionaryFile, 16, records::kDictionarySize, 18), 0);
  MakeCoded(kContactDictionaryFile, "Owner", 'F', "2");
  MakeCoded(kContactDictionaryFile, "Source", 'f', "S");
  std::string name = kContactDictionaryFile;
  store::Handle handle = 0;
  ASSERT_EQ(store::OpenFile(name, store::kOpenReadOnly, &handle), 0);
  const auto owner = ReadCodedField(handle, "owner");
  const auto source = ReadCodedField(handle, "Source         ");
  const auto missing = ReadCodedField(handle, "Spouse");
  ASSERT_EQ(store::CloseFile(handle), 0);
  ASSERT_TRUE(owner && source);
  EXPECT_FALSE(missing);
  EXPECT_TRUE(owner->ShownCoded() && owner->MergeCoded() && owner->RepCoded());
  EXPECT_TRUE(source->ShownCoded());
  EXPECT_FALSE(source->MergeCoded() || source->RepCoded());
  EXPECT_EQ(owner->code_width, 3);
  EXPECT_EQ(owner->code_file, "P3.DAT    ");
}

TEST_F(CodedFieldTest, DescriptionsComeFromTheCodeFileByKindAndValue) {
  MakeCodes({{"SWEB", "Web site"}, {"2WEB", "Wendy Baker"}});
  CodedField field{'F', 3, "P3.DAT    ", "S         "};
  EXPECT_EQ(CodeDescription(field, "WEB"), "Web site            ");
  field.key_prefix = "2";
  EXPECT_EQ(CodeDescription(field, "WEB"), "Wendy Baker         ");
  EXPECT_EQ(CodeDescription(field, "XYZ"), std::nullopt);
  field.code_file = "P9.DAT";
  EXPECT_EQ(CodeDescription(field, "WEB"), std::nullopt);
}

}  // namespace
}  // namespace ov::dictionary
