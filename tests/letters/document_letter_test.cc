#include "letters/document_letter.h"

#include <stdlib.h>

#include <array>
#include <filesystem>

#include "letters/document_output.h"
#include "merge/merge_fixture.h"
#include "messages/messages.h"
#include "testing/child_process.h"

namespace ov::letters {
namespace {

class DocumentLetterTest : public merge::MergeTest {};

// The demo's ODT letter merged for two contacts, with the demo's dictionary, address
// templates and account reps: one document with a page per contact, read back by odt2txt,
// and the data file of the same contacts.
TEST_F(DocumentLetterTest, DemoOdtLetterForTwoContacts) {
  std::array<Byte, records::kLetterHeaderSize> header{};
  layout::PutText(header, records::LetterField("document"), "DOCS\\WELCOM.ODT");
  DocumentLetter letter(dictionary_, ddb_, p3_, header);
  ASSERT_EQ(letter.Load(), documents::TemplateStatus::kOk);
  EXPECT_STREQ(letter.extension(), "odt");

  Set(merge::kFirst, "J\x81rgen");
  Set(merge::kLast, "Smith");
  Set(merge::kCity, "Boston");
  letter.Add(*contact_, 1);
  Set(merge::kFirst, "Ann <&>");
  Set(merge::kLast, "Lee, \"Jr\"");
  letter.Add(*contact_, 2);
  EXPECT_EQ(letter.contacts(), 2);

  ov::testing::TempDir dir;
  const std::string path = dir / "LETTERS.ODT";
  ASSERT_TRUE(SaveDocumentLetters(letter, path, /*pdf=*/false, /*attended=*/false));
  ov::testing::ChildOptions options;
  options.output_file = dir / "text";
  ASSERT_EQ(ov::testing::RunProgram({"/usr/bin/odt2txt", "--width=-1", "--encoding=UTF-8", path},
                                    options),
            0);
  const std::string text = ov::testing::ReadFile(dir / "text");
  const std::size_t first = text.find("Dear Jürgen,"), second = text.find("Dear Ann <&>,");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, second);
  EXPECT_EQ(text.find('['), std::string::npos) << "every field merged:\n" << text;

  const std::string csv = ov::testing::ReadFile(dir / "LETTERS.csv");
  EXPECT_EQ(csv, letter.data().text());
  EXPECT_TRUE(csv.starts_with("Today's Date,Address Blk 1,")) << csv;
  EXPECT_NE(csv.find(",First Name,"), std::string::npos);
  EXPECT_NE(csv.find(",Account Rep,AR Name,AR Title,AR Phone #,"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",J\xC3\xBCrgen,"), std::string::npos);
  EXPECT_NE(csv.find(",\"Lee, \"\"Jr\"\"\","), std::string::npos) << csv;
  EXPECT_EQ(letter.data().rows(), 2);
}

TEST_F(DocumentLetterTest, MissingDocumentIsSaid) {
  std::array<Byte, records::kLetterHeaderSize> header{};
  layout::PutText(header, records::LetterField("document"), "DOCS\\NONE.ODT");
  DocumentLetter letter(dictionary_, ddb_, p3_, header);
  EXPECT_FALSE(LoadDocumentLetter(letter, /*attended=*/false));
  EXPECT_NE(Text(messages::kMessageRow)
                .find("The document DOCS\\NONE.ODT cannot be opened: the letter is not merged"),
            std::string::npos)
      << Text(messages::kMessageRow);
  EXPECT_EQ(letter.Load(), documents::TemplateStatus::kCannotOpen);
}

TEST_F(DocumentLetterTest, NoPdfWithoutLibreOffice) {
  std::array<Byte, records::kLetterHeaderSize> header{};
  layout::PutText(header, records::LetterField("document"), "DOCS\\WELCOM.ODT");
  DocumentLetter letter(dictionary_, ddb_, p3_, header);
  ASSERT_TRUE(LoadDocumentLetter(letter, /*attended=*/false));
  letter.Add(*contact_, 1);
  ov::testing::TempDir dir;
  // LibreOffice is another program: none runs while DOS commands are off.
  TheSession().dos_commands = 0;
  EXPECT_FALSE(SaveDocumentLetters(letter, dir / "LETTERS.PDF", /*pdf=*/true, /*attended=*/false));
  EXPECT_NE(Text(messages::kMessageRow).find("DOS commands are switched off"), std::string::npos)
      << Text(messages::kMessageRow);
  TheSession().dos_commands = 1;
  const std::string saved = getenv("PATH");
  setenv("PATH", dir.path().c_str(), 1);
  EXPECT_FALSE(SaveDocumentLetters(letter, dir / "LETTERS.PDF", /*pdf=*/true, /*attended=*/false));
  setenv("PATH", saved.c_str(), 1);
  TheSession().dos_commands = 0;
  EXPECT_FALSE(std::filesystem::exists(dir / "LETTERS.PDF"));
  EXPECT_NE(
      Text(messages::kMessageRow).find("No PDF is made: LibreOffice (soffice) is not installed"),
      std::string::npos)
      << Text(messages::kMessageRow);
}

}  // namespace
}  // namespace ov::letters
