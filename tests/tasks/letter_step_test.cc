// The LETTER step in process on the demo database: a letter with every merge option for two
// contacts, written to a file with a printer whose codes are visible and compared with a
// golden file; a run stopped half-way through a contact and resumed; a PDF read back with
// pdftotext; the sent-letter activities and the step's refusals.

#include "tasks/letter_step.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "activities/activity_files.h"
#include "external/printer_records.h"
#include "platform/console/clock.h"
#include "records/activity_record.h"
#include "records/letter_records.h"
#include "records/letter_step_detail.h"
#include "selection/batch_progress.h"
#include "tasks/letter_fixture.h"
#include "testing/test_clock.h"

namespace ov::tasks {
namespace {

using namespace selection;  // the selection fixture

using records::LetterDetailField;

// Contact offsets of the demo dictionary.
constexpr int kCompany = 12, kAddress1 = 42, kCity = 132, kState = 152, kZip = 154;
constexpr int kPhone = 164, kPrefix = 189, kFirst = 199, kMiddle = 214, kLast = 215;
constexpr int kTitle = 265, kFollowUp = 314, kRep = 325, kCountry = 363, kExpected = 455;
constexpr int kProbability = 463, kRating = 471, kEmployees = 472, kCallTime = 474;
constexpr int kReferredBy = 878, kSuffix = 908, kLatestDate = 303, kLatestCode = 311;

// Every merge option: a label and the placeholder whose value follows it on its line.
constexpr const char* kCases[][2] = {
    {"today", "[1]"},
    {"page", "[2]"},
    {"count", "[3]"},
    {"number upper", "[21U]"},
    {"company", "[22]"},
    {"last name and suffix", "[33]"},
    {"suffix alone", "[64]"},
    {"last name upper", "[33U]"},
    {"state", "[27]"},
    {"state name", "[27D]"},
    {"country name", "[50D]"},
    {"prefix name", "[30D]"},
    {"phone", "[29]"},
    {"follow-up", "[39]"},
    {"follow-up A", "[39A]"},
    {"follow-up B", "[39B]"},
    {"follow-up C", "[39C]"},
    {"follow-up D", "[39D]"},
    {"follow-up E", "[39E]"},
    {"follow-up F", "[39F]"},
    {"dollar", "[55]"},
    {"percent", "[56]"},
    {"tiny integer", "[57]"},
    {"integer", "[58]"},
    {"time", "[59]"},
    {"rep name", "[41.1]"},
    {"rep title", "[41.2]"},
    {"rep phone", "[41.3]"},
    {"rep company", "[41.4]"},
    {"rep address", "[41.5] / [41.6] / [41.7]"},
    {"rep fourth line", "[41.8]"},
    {"rep description", "[41D]"},
    {"not coded", "[5D]"},
    {"unknown field", "[99]"},
    {"referred by", "[63?]"},
    {"underline", "[UL]on[UL] off, [UL ON]on[UL OFF] off"},
    {"bold and subscript", "[BP ON]bold[BP OFF] [SP]sub[SP]"},
    {"fonts, bins and codes", "[FONT1][FONT3][BIN2][WC4] text"},
    {"bad keyword, printed as nothing", "[FONT9]"},
};

class LetterStepTest : public LetterTest {
 protected:
  void SetUp() override {
    LetterTest::SetUp();
    const double now = ov::testing::LocalTime(2024, 3, 15, 10, 0, 0);
    console::TEST_SetClock([now] { return now; });
    TheSession().letter_logging = 1;
    TheSession().word_processor = '0';
    StoreVisiblePrinter();
  }
  void TearDown() override {
    console::TEST_SetClock({});
    TheSession().letter_logging = 0;
    LetterTest::TearDown();
  }

  // The two contacts of the tests, the first two of the demo by number, with the fields
  // the letters merge; `referred` marks them for the task's criteria.
  std::vector<std::string> TwoContacts() {
    const std::vector<Contact> all = Contacts();
    const std::string a = all[0].number, b = all[1].number;
    const std::string blanks(30, ' ');
    Change(a, {{kCompany, Padded("Acme Tools, Inc.", 30)},
               {kAddress1, Padded("12 Main Street", 30)},
               {kCity, Padded("Albany", 20)},
               {kState, "NY"},
               {kZip, Padded("12207", 10)},
               {kPhone, Padded("5185550123", 20)},
               {kPrefix, Padded("MR", 10)},
               {kFirst, Padded("John", 15)},
               {kMiddle, "Q"},
               {kLast, Padded("Smith", 20)},
               {kTitle, Padded("Buyer", 30)},
               {kFollowUp, "19940105"},
               {kRep, "JSM"},
               {kCountry, "US"},
               {kExpected, Double(1234567.5)},
               {kProbability, Double(12.5)},
               {kRating, std::string(1, '\7')},
               {kEmployees, std::string("\xFA\0", 2)},
               {kCallTime, "0930"},
               {kReferredBy, Padded("GOLDEN", 30)},
               {kSuffix, Padded("+Jr.", 10)}});
    Change(b, {{kCompany, blanks},
               {kAddress1, Padded("4 Elm Road", 30)},
               {kCity, Padded("Boston", 20)},
               {kState, "MA"},
               {kZip, Padded("02108", 10)},
               {kPhone, Padded("", 20)},
               {kPrefix, Padded("", 10)},
               {kFirst, Padded("Mary", 15)},
               {kMiddle, " "},
               {kLast, Padded("Jones", 20)},
               {kTitle, Padded("", 30)},
               {kFollowUp, "        "},
               {kRep, "RKL"},
               {kCountry, "  "},
               {kExpected, Double(0)},
               {kProbability, Double(0)},
               {kRating, std::string(1, '\0')},
               {kEmployees, std::string("\0\0", 2)},
               {kCallTime, "    "},
               {kReferredBy, Padded("GOLDEN", 30)},
               {kSuffix, Padded("", 10)}});
    return {a, b};
  }

  // A LETTER detail: destination, printer, file, copies.
  static std::vector<Byte> Detail(char destination, const std::string& printer,
                                  const std::string& file, int copies = 1) {
    std::vector<Byte> detail(records::kLetterDetailSize, 0);
    EncodeFixed16(detail, records::kLetterDetailSize);
    layout::PutByte(detail, LetterDetailField("destination"), static_cast<Byte>(destination));
    layout::PutText(detail, LetterDetailField("printer id"), printer);
    layout::PutText(detail, LetterDetailField("file name"), file);
    layout::PutWord(detail, LetterDetailField("copies"), static_cast<std::uint16_t>(copies));
    layout::PutByte(detail, LetterDetailField("form check"), 'Y');
    return detail;
  }

  // Runs the LETTER step of task `id` (its letter `letter`) over the selection at path_.
  int RunLetter(const std::string& id, const std::string& letter, ConstByteSpan detail,
                std::vector<Byte>* restart, std::vector<console::KeyCode> keys = {},
                int typed_at = 0) {
    return RunStep(PerformLetter, id, detail, restart, std::move(keys), typed_at, letter);
  }
  // The task over the two contacts, by last name.
  void DefineTwoContactTask(const std::string& id) {
    DefineTasks("task " + id + "\nselection F\nsort 33 A\nstep 1 LETTER GOLDEN\n  letter S\n",
                {CriteriaRecord(id, "A", {{63, "EQ", "GOLDEN"}})});
    ASSERT_EQ(Build(id, {'-'}), 0);
    ASSERT_EQ(SelectedNumbers().size(), 2u);
  }
};

// The letter of the golden file: the address block, every case of the table on page 1, a
// justified paragraph, a line left out and [END] on page 2.
std::string GoldenLetter() {
  std::string text =
      "letter GOLDEN\ndescription Every merge option\nform LETTER\nmargins 5 64\n"
      "company-address\namount 2.50\npage 4\n";
  for (int line = 4; line <= 11; ++line) text += "|[" + std::to_string(line) + "?]\n";
  text += "|\n";
  for (const auto& c : kCases) text += "|" + std::string(c[0]) + ": " + c[1] + "\n";
  text +=
      "page 1\n"
      "|[JP ON]Dear [31], this paragraph is justified: its lines are spread to\n"
      "|the width, all but the last, and a one-word line such as\n"
      "|pneumonoultramicroscopicsilicovolcanoconiosis\n"
      "|antidisestablishmentarianism is not spread.[JP OFF]\n"
      "|\n"
      "|Page [2] of letter [3].\n"
      "|[END]\n"
      "|After the end: never printed.\n";
  return text;
}

TEST_F(LetterStepTest, TwoContactsIntoAFileMatchTheGoldenOutput) {
  const std::vector<std::string> numbers = TwoContacts();
  DefineLetters(GoldenLetter());
  DefineTwoContactTask("GOLDEN");
  std::vector<Byte> restart = FreshRestart("GOLDEN");
  const std::vector<Byte> detail = Detail('F', "SHOW", "GOLDEN.TXT");
  ASSERT_EQ(RunLetter("GOLDEN", "GOLDEN", detail, &restart), selection::kStepDone);
  EXPECT_EQ(TheSession().abort_flag, 0);

  const std::string path = OV_SOURCE_DIR "/tests/tasks/golden/letter_two_contacts.txt";
  const std::string output = ov::testing::ReadFile("GOLDEN.TXT");
  if (std::getenv("OV_UPDATE_GOLDEN") != nullptr) {
    ov::testing::WriteFile(path, output);
  } else {
    EXPECT_EQ(output, ov::testing::ReadFile(path)) << "golden output " << path;
  }

  // One sent letter each, and their summaries; the same run again the same day logs none
  // more.
  const std::multimap<std::string, std::string> sent = {
      {numbers[0], "20240315 Sent letter: GOLDEN Every merge option"},
      {numbers[1], "20240315 Sent letter: GOLDEN Every merge option"}};
  EXPECT_EQ(SentLetters(), sent);
  for (const Contact& c : Contacts()) {
    if (c.number != numbers[0] && c.number != numbers[1]) continue;
    EXPECT_EQ(c.Text(kLatestDate, 8) + c.Text(kLatestCode, 3), "20240315LTS") << c.number;
  }
  restart = FreshRestart("GOLDEN");
  ASSERT_EQ(RunLetter("GOLDEN", "GOLDEN", detail, &restart), selection::kStepDone);
  EXPECT_EQ(SentLetters(), sent);
}

TEST_F(LetterStepTest, StoppedInTheSecondContactResumesWithItAndNeverPrintsTwice) {
  const std::vector<std::string> numbers = TwoContacts();
  DefineLetters("letter GOLDEN\nform LETTER\npage 1\n|Dear [31],\n|line 2\n|line 3\n|line 4\n");
  DefineTwoContactTask("HALF");
  std::vector<Byte> restart = FreshRestart("HALF");
  const std::vector<Byte> detail = Detail('F', "PLAIN", "HALF.TXT");
  // A key typed at the sixth look at the keyboard, after the second line of the second
  // contact: message 161, Esc stops.
  ASSERT_EQ(RunLetter("HALF", "GOLDEN", detail, &restart, {'x', console::kKeyEsc}, 6),
            selection::kStepStopped);
  EXPECT_EQ(TheSession().abort_flag, 1);
  TheSession().abort_flag = 0;
  const auto entries = Selection();
  EXPECT_EQ(selection::ProgressKey(restart), entries[0].second);
  EXPECT_EQ(SentLetters().count(entries[0].first), 1u);
  EXPECT_EQ(SentLetters().count(entries[1].first), 0u);

  ASSERT_EQ(RunLetter("HALF", "GOLDEN", detail, &restart), selection::kStepDone);
  const std::string output = ov::testing::ReadFile("HALF.TXT");
  const auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = output.find(text, at)) != std::string::npos; at += text.size())
      ++n;
    return n;
  };
  // By last name Mary Jones comes first; John Smith was stopped half-way and printed again.
  EXPECT_EQ(count("Dear Mary,"), 1u) << output;
  EXPECT_EQ(count("Dear John,"), 2u) << output;
  EXPECT_EQ(count("line 4"), 2u) << output;
  EXPECT_EQ(SentLetters().size(), 2u);
}

TEST_F(LetterStepTest, APdfOfTwoPagesAContactReadsBack) {
  TwoContacts();
  DefineLetters(
      "letter GOLDEN\nform LETTER\npage 1\n|Dear [31] [33],\n|page one\n"
      "page 2\n|page two for [31], page [2]\n");
  DefineTwoContactTask("PDF");
  std::vector<Byte> restart = FreshRestart("PDF");
  ASSERT_EQ(RunLetter("PDF", "GOLDEN", Detail('P', "", "LETTERS.PDF", 2), &restart),
            selection::kStepDone);
  ASSERT_EQ(ov::testing::RunProgram({"/usr/bin/pdfinfo", "LETTERS.PDF"}, {"", {}, "info.txt"}), 0);
  // Two contacts, two copies each, two pages a copy.
  const std::string info = ov::testing::ReadFile("info.txt");
  const std::size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(pages + 6)), 8) << info;
  ASSERT_EQ(
      ov::testing::RunProgram({"/usr/bin/pdftotext", "-layout", "LETTERS.PDF", "out.txt"}, {}), 0);
  const std::string text = ov::testing::ReadFile("out.txt");
  EXPECT_NE(text.find("Dear John Smith Jr.,"), std::string::npos) << text;
  EXPECT_NE(text.find("page two for Mary, page 2"), std::string::npos) << text;
  EXPECT_EQ(SentLetters().size(), 2u);
}

TEST_F(LetterStepTest, APdfThatCannotBeWrittenLogsNoLetter) {
  TwoContacts();
  DefineLetters("letter GOLDEN\nform LETTER\npage 1\n|Dear [31]\n");
  DefineTwoContactTask("PDF");
  std::vector<Byte> restart = FreshRestart("PDF");
  // The PDF is written when the output closes: into a directory that is not there, message
  // 499.
  ASSERT_EQ(RunLetter("PDF", "GOLDEN", Detail('P', "", "NODIR\\LETTERS.PDF"), &restart),
            selection::kStepStopped);
  EXPECT_EQ(TheSession().abort_flag, 1);
  EXPECT_TRUE(SentLetters().empty());
}

TEST_F(LetterStepTest, RefusalsStopTheTaskWithNothingPrinted) {
  TwoContacts();
  DefineLetters(
      "letter GOLDEN\nform LETTER\npage 1\n|Dear [31]\n"
      "letter CIRCLE\nform LETTER\npage 1\n|one\npage 2\n|two\n");
  // The last page of CIRCLE leads back to its first.
  {
    std::string path = "SALES\\P6.DAT";
    store::Handle p6 = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &p6), 0);
    std::vector<Byte> page(records::kPageBufferSize);
    ASSERT_EQ(store::ReadRecord(p6, "LCIRCLE02", page), 0);
    page.resize(DecodeFixed16(page));
    EncodeFixed16(ByteSpan(page).subspan(13, 2), 1);
    ASSERT_EQ(store::WriteRecord(p6, "LCIRCLE02", page), 0);
    ASSERT_EQ(store::CloseFile(p6), 0);
  }
  DefineTwoContactTask("REFUSE");
  const struct {
    std::string letter;
    std::vector<Byte> detail;
    int result;
  } cases[] = {
      {"GOLDEN", Detail('F', "SHOW", "OUT.TXT", 0), selection::kStepStop},  // copies: message 178
      {"NONE", Detail('F', "SHOW", "OUT.TXT"), selection::kStepStop},       // no such letter: 250
      {"GOLDEN", Detail('F', "NOSUCH", "OUT.TXT"), selection::kStepStop},   // no printer: 44
      {"GOLDEN", Detail('F', "SHOW", "NODIR\\OUT.TXT"), selection::kStepStop},  // cannot open: 499
      {"CIRCLE", Detail('F', "SHOW", "OUT.TXT"), selection::kStepStop},  // pages in a circle: 179
  };
  for (const auto& c : cases) {
    std::vector<Byte> restart = FreshRestart("REFUSE");
    EXPECT_EQ(RunLetter("REFUSE", c.letter, c.detail, &restart), c.result) << (&c - cases);
    EXPECT_FALSE(std::filesystem::exists("OUT.TXT"));
  }
  EXPECT_TRUE(SentLetters().empty());
}

}  // namespace
}  // namespace ov::tasks
