// The compilers of the message catalogue and the help pages: text to record file and back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/help_record.h"
#include "messages_fixture.h"
#include "tools/ovsetup/help_pages.h"
#include "tools/ovsetup/message_catalogue.h"

namespace ov::setup {
namespace {

class CatalogueTest : public ui::MessagesTest {};

// The text form as written back: the format comment, then the lines.
std::string Canonical(const std::string& lines) { return MessageCatalogueText({}) + lines; }

TEST_F(CatalogueTest, MessagesGoThroughTheMessageFileAndComeBackExactly) {
  const std::string source =
      "# a comment of our own\n"
      "\n"
      "0017 Leave the program? Press Y to leave, any other key to go on\r\n"
      "0005 five  %s \\\\ \\x01 \xC3\xA9t\xC3\xA9\\x20\n"
      "0000\n"
      "9999 %s";
  MessageCatalogue catalogue;
  ASSERT_EQ(ParseMessageCatalogue(source, &catalogue), "");
  EXPECT_EQ(catalogue.at(5), "five  %s \\ \x01 \x82t\x82 ");
  ASSERT_EQ(WriteMessageFile(dir_.path().string(), catalogue), "");

  MessageCatalogue read;
  ASSERT_EQ(ReadMessageFile(dir_.path().string(), &read), "");
  EXPECT_EQ(read, catalogue);
  const std::string text = MessageCatalogueText(read);
  EXPECT_EQ(text, Canonical("0000\n"
                            "0005 five  %s \\\\ \\x01 \xC3\xA9t\xC3\xA9\\x20\n"
                            "0017 Leave the program? Press Y to leave, any other key to go on\n"
                            "9999 %s\n"));
  MessageCatalogue again;
  ASSERT_EQ(ParseMessageCatalogue(text, &again), "");
  EXPECT_EQ(again, catalogue);
}

TEST_F(CatalogueTest, BadMessageLinesAreRefusedWithTheirLineNumber) {
  const std::pair<std::string, std::string> cases[] = {
      {"017 short number", "line 1: a message line begins with a four-digit number and a blank"},
      {"0017x", "line 1: a message line begins with a four-digit number and a blank"},
      {"# c\n0017 a\n0017 b", "line 3: message 0017 is given twice"},
      {"0017 " + std::string(86, 'x'), "line 1: message 0017 has 86 characters; at most 85 fit"},
      {"0017 a \\q", "line 1: a \"\\\" begins \"\\\\\" or \"\\xNN\""},
      {"0017 \\x00", "line 1: \\x00 would end the text"},
      {"0017 tab\there",
       "line 1: a control character or a character without a code page 437 byte (write it as "
       "\\xNN)"},
  };
  for (const auto& [source, error] : cases) {
    MessageCatalogue catalogue;
    EXPECT_EQ(ParseMessageCatalogue(source, &catalogue), error) << source;
  }
}

TEST_F(CatalogueTest, AHelpPageIsPaintedTextOfItsLines) {
  const HelpPage page{"FK-1", "", "FK-2", {"Ab", "", "  c "}};
  const std::vector<Byte> record = EncodeHelpRecord(page);
  const std::string expected = std::string(
                                   "\x1e\x00"
                                   "FK-1        FK-2  ",
                                   20) +
                               "\x1b\x01\x04"
                               "Ab"
                               "\x1b\x03\x06"
                               "c" +
                               std::string(1, '\0');
  EXPECT_EQ(std::string(record.begin(), record.end()), expected);
}

TEST_F(CatalogueTest, HelpPagesGoThroughTheHelpFileAndComeBackExactly) {
  const std::string source =
      "# the page of a test\n"
      "page FLD#?? previous FK-001 next -\n"
      "Fields of your own\n"
      "\n"
      "   \xE2\x94\x82 indented, with a frame line\n"
      "the last line, 78 characters" +
      std::string(50, '.') + "\n";
  HelpPage page;
  ASSERT_EQ(ParseHelpPage(source, &page), "");
  EXPECT_EQ(page.lines.at(2), "   \xB3 indented, with a frame line");
  EXPECT_EQ(HelpPageFileName(page.id), "FLD___.txt");
  ASSERT_EQ(WriteHelpFile("", {page, {"FK-001", "", "FLD#??", {"One"}}}), "");

  std::vector<HelpPage> pages;
  ASSERT_EQ(ReadHelpFile("", &pages), "");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1], page);
  const std::string text = HelpPageText(pages[1]);
  HelpPage again;
  ASSERT_EQ(ParseHelpPage(text, &again), "");
  EXPECT_EQ(again, page);
  // Only the comment is the tool's own.
  EXPECT_EQ(text.substr(text.find("\npage ")), source.substr(source.find("\npage ")));
}

TEST_F(CatalogueTest, PagesThatDoNotFitTheTextAreaAreRefused) {
  const std::string header = "page FK-001 previous - next -\n";
  const std::pair<std::string, std::string> cases[] = {
      {"no header\n", "line 1: the page line reads \"page ID previous ID next ID\""},
      {"# only comments\n", "line 2: the line \"page ID previous ID next ID\" is missing"},
      {"page FK-0001 previous - next -\n",
       "line 1: \"FK-0001\" is no help id (1 to 6 characters, no blanks)"},
      {"page - previous - next -\n", "line 1: \"-\" is no help id (1 to 6 characters, no blanks)"},
      {header + std::string(79, 'x') + "\n", "line 2: longer than 78 characters"},
      {header + "blank at the end \n", "line 2: blanks at the end"},
      {header + "text\n\n", "line 3: empty lines at the end of the page"},
      {header + std::string(18, '\n'), "line 19: a page has at most 17 lines"},
      {header + "a\tb\n",
       "line 2: a control character or a character without a code page 437 byte"},
  };
  for (const auto& [source, error] : cases) {
    HelpPage page;
    EXPECT_EQ(ParseHelpPage(source, &page), error) << source;
  }
}

TEST_F(CatalogueTest, AHelpRecordWithTextOutsideTheAreaCannotBeWrittenAsAPage) {
  std::vector<Byte> record = EncodeHelpRecord({"FK-001", "", "", {"x"}});
  record[messages::HelpField("text").offset + 2] = 21;  // the row of its position sequence
  HelpPage page;
  EXPECT_EQ(DecodeHelpRecord(record, &page),
            "help page \"FK-001\": text outside rows 4-20, columns 1-78");
}

TEST_F(CatalogueTest, IdsThatDifferOnlyInCaseAreOnePage) {
  EXPECT_EQ(WriteHelpFile("", {{"fk-001", "", "", {"a"}}, {"FK-001", "", "", {"b"}}}),
            "help page FK-001 is given twice");
}

}  // namespace
}  // namespace ov::setup
