// The company report in process on the demo database: a company of the tests' own with three
// contacts (one without names) and activities in and out of the period written to a file with
// a printer whose codes are visible and compared with golden files; a company without
// contacts; the period's codes; pages at several form lengths; the parts that refuse to print.

#include "reports/company_report.h"

#include <gtest/gtest.h>

#include <ctime>

#include "activities/activity_files.h"
#include "find/find_keys.h"
#include "platform/console/clock.h"
#include "records/activity_record.h"
#include "records/company_record.h"
#include "records/form_record.h"
#include "records/report_records.h"
#include "records/volume_kinds.h"
#include "reports/layout_compiler.h"
#include "selection/selection_fixture.h"
#include "testing/child_process.h"
#include "tools/ovsetup/report_definitions.h"

namespace ov::reports {
namespace {

using namespace selection;  // the selection fixture

// The name parts follow one another by width: 189 + 10 = 199, 199 + 15 = 214, 214 + 1 = 215. SetUp
// gives each value at its full width.
constexpr int kFirst = 199, kMiddle = 214, kLast = 215, kPhone = 164, kTitle = 265;
constexpr int kCompanyNumber = 396;
// Numbers are right-aligned in ten characters, the form in which they serve as P2.DAT keys and as
// fields of an activity.
constexpr char kCompany[] = "      9901";
constexpr char kLoneCompany[] = "      9902";
constexpr char kMissingContact[] = "      9999";

// Each | starts a layout line in the definition text. The text under SUBHEAD1 and CYCLE must not
// reach the output; the two HEADER lines head the pages after the first.
constexpr char kLayout[] =
    "|[COMPANY]\n|Company [22(20)] [21(10)]\n|[4]\n|[5]\n|[SUBHEAD1 27]\n|never printed\n"
    "|[CYCLE]\n|never printed\n|[HEADER]\n|Heading page [2(2)]\n|--\n";

// F9 for the period screen, then `x` for every question, keeping the message line shown at
// each.
class MessageKeys : public ui::KeySource {
 public:
  // A key is ready only after AwaitKey, and GetKey takes that back, so a caller that polls without
  // waiting is told there is none.
  bool KeyReady() override { return ready_; }
  console::KeyCode GetKey() override {
    ready_ = false;
    if (!started_) {
      started_ = true;
      return console::FunctionKey(9);
    }
    // Row 22 is the message line. It is copied before the answer is returned, while the question
    // is still on the screen.
    asked.push_back(console::Video().RowText(22));
    return 'x';
  }
  void AwaitKey(int) override { ready_ = true; }
  std::vector<std::string> asked;

 private:
  bool started_ = false, ready_ = false;
};

// Runs PrintCompanyReport on store files with a fixed clock. A test compiles a definition with
// DefineReport, then prints with scripted keys through Print and reads CO.TXT, or calls
// ExpectAsked where the report must refuse.
class CompanyReportTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    // Months count from 0 and years from 1900, and timegm takes the fields as UTC, so this is
    // 10:00 on 1 April 2026. The default period ends on this day.
    std::tm day{};
    day.tm_year = 2026 - 1900;
    day.tm_mon = 3;
    day.tm_mday = 1;
    day.tm_hour = 10;
    const double now = static_cast<double>(timegm(&day));
    console::TEST_SetClock([now] { return now; });
    WriteParm(external::PrinterKey("SHOW"), VisiblePrinter());
    MakeCompany(kCompany, "Golden Tools");
    MakeCompany(kLoneCompany, "Lone Corp");
    const std::vector<Contact> all = Contacts();
    // The first three contacts in the fixture's list are moved to the company below; their numbers
    // are kept for tests that add more activities.
    contacts_of_.assign({all[0].number, all[1].number, all[2].number});
    Change(all[0].number, {{kCompanyNumber, kCompany},
                           {189, Padded("Dr.", 10)},
                           {kFirst, Padded("John", 15)},
                           {kMiddle, "Q"},
                           {kLast, Padded("Smith", 20)},
                           {kPhone, Padded("2125550101", 20)},
                           {kTitle, Padded("Buyer", 30)}});
    // The contact without names: only the phone and the job title are left to tell it by.
    Change(all[1].number, {{kCompanyNumber, kCompany},
                           {189, Padded("", 10)},
                           {kFirst, Padded("", 15)},
                           {kMiddle, " "},
                           {kLast, Padded("", 20)},
                           {kPhone, Padded("2125550102", 20)},
                           {kTitle, Padded("Front desk", 30)}});
    Change(all[2].number, {{kCompanyNumber, kCompany},
                           {189, Padded("", 10)},
                           {kFirst, Padded("Ann", 15)},
                           {kMiddle, " "},
                           {kLast, Padded("Lee", 20)},
                           {kPhone, Padded("2125550103", 20)},
                           {kTitle, Padded("Owner", 30)}});
    // Newest first they print from 31 March back to 1 January: the April call is after the
    // period, the private one never prints, the December call is before the period and so
    // is the one of 1979 the walk never reaches.
    AddActivity(kCompany, all[0].number, "19791231", "CAL", 1, {"Never reached"});
    AddActivity(kCompany, all[0].number, "20251220", "CAL", 2, {"Before the period"});
    AddActivity(kCompany, all[0].number, "20260105", "CAL", 10, {"First call"});
    // The two empty comment lines lie between filled ones, so they cannot pass for unused lines at
    // the end.
    AddActivity(kCompany, all[1].number, "20260210", "MTG", 20, {"a", "", "", "b"});
    AddActivity(kCompany, all[1].number, "20260214", "PRI", 99, {"Private: never printed"});
    // No contact has this number, so the report has an activity to print but no name to go with
    // it.
    AddActivity(kCompany, kMissingContact, "20260301", "QUO", -250.5, {"Its contact is gone"});
    AddActivity(kCompany, all[2].number, "20260331", "QUO", 12345678, {"Too wide"});
    AddActivity(kCompany, all[0].number, "20260401", "CAL", 40, {"After the period"});
    // The lone company's one activity names the missing contact too, so this company has an
    // activity and no contacts.
    AddActivity(kLoneCompany, kMissingContact, "20260115", "CAL", 5, {"Lone call"});
    SetPeriod("20260101", "20260331", {});
  }
  void TearDown() override {
    console::TEST_SetClock({});
    // -1 stands for no period entered yet, so a later report starts from the default period and
    // not from this test's.
    TheSession().report_codes = -1;
    SelectionTest::TearDown();
  }

  void WriteParm(const std::string& key, const std::vector<Byte>& record) {
    store::Handle parm = 0;
    std::string path = "PARM.SYS";
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &parm), 0);
    ASSERT_EQ(store::WriteRecord(parm, key, record), 0);
    ASSERT_EQ(store::CloseFile(parm), 0);
  }

  // Writing a name again replaces the form, which is how the page test changes the length of SHORT
  // on each pass.
  void WriteForm(const std::string& name, int lines) {
    std::vector<Byte> form(records::kFormRecordSize, 0);
    EncodeFixed16(form, records::kFormRecordSize);
    layout::PutText(form, records::FormField("key"), records::FormKey(name));
    layout::PutWord(form, records::FormField("labels across"), 1);
    layout::PutWord(form, records::FormField("lines per page"), lines);
    layout::PutWord(form, records::FormField("width"), 80);
    layout::PutByte(form, records::FormField("continuous"), 'Y');
    WriteParm(records::FormKey(name), form);
  }

  // A copy of the demo's company 1 under `number` and `name`.
  void MakeCompany(const std::string& number, const std::string& name) {
    std::string path = "SALES\\P2.DAT";
    store::Handle p2 = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &p2), 0);
    std::vector<Byte> record(records::kCompanyBufferSize);
    ASSERT_EQ(store::ReadRecord(p2, "         1", record), 0);
    // A record's first word is its length. The buffer is cut to it so that the copy is stored at
    // its own size and not at the buffer's.
    record.resize(DecodeFixed16(record));
    // The number in the record must equal the key it is written under.
    layout::PutText(record, records::company::kNumber, number);
    layout::PutText(record, records::company::kCompanyName, name);
    ASSERT_EQ(store::WriteRecord(p2, number, record), 0);
    ASSERT_EQ(store::CloseFile(p2), 0);
  }

  // Returns the whole buffer, not cut to the record's length, and the report is handed it in that
  // form.
  static std::vector<Byte> Company(const std::string& number) {
    std::string path = "SALES\\P2.DAT";
    store::Handle p2 = 0;
    EXPECT_EQ(store::OpenFile(path, store::kOpenReadOnly, &p2), 0);
    std::vector<Byte> record(records::kCompanyBufferSize);
    EXPECT_EQ(store::ReadRecord(p2, number, record), 0);
    (void)store::CloseFile(p2);
    return record;
  }

  // Fills the working form, converts it to the stored form and takes the key from that, so the key
  // agrees with the fields. Only as many bytes as ToStoredForm returns are written.
  void AddActivity(const std::string& company, const std::string& contact, const std::string& date,
                   const std::string& code, double amount,
                   const std::vector<std::string>& comments) {
    records::ActivityWorkingForm a = records::EmptyActivity();
    layout::PutText(a, records::activity::kContactNumber, contact);
    layout::PutText(a, records::activity::kCompanyNumber, company);
    layout::PutText(a, records::activity::kActivityDate, date);
    layout::PutByte(a, records::activity::kSequence, 'A');
    layout::PutText(a, records::activity::kActivityCode, code);
    layout::PutText(a, records::activity::kFollowUpDate, "20260501");
    layout::PutText(a, records::activity::kAccountRep, "JSM");
    layout::PutDouble(a, records::activity::kAmount, amount);
    for (std::size_t i = 0; i < comments.size(); ++i) {
      records::PutCommentLine(a, static_cast<int>(i), comments[i]);
    }
    records::ActivityStoredForm stored{};
    const std::size_t length = records::ToStoredForm(a, {}, stored);
    std::string path = "SALES\\P4.DAT";
    store::Handle p4 = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &p4), 0);
    ASSERT_EQ(store::WriteRecord(p4, activities::ActivityKey(stored),
                                 ConstByteSpan(stored).first(length)),
              0);
    ASSERT_EQ(store::CloseFile(p4), 0);
  }

  // The period is one blank-filled string with the dates at 0 and 10 and three-character codes
  // from 20. The count includes empty codes: {"CA", "", "Q"} puts CA at 20, leaves 23 blank, puts
  // Q at 26 and sets the count to 3.
  static void SetPeriod(const std::string& from, const std::string& to,
                        const std::vector<std::string>& codes) {
    Session& s = TheSession();
    s.report_period.fill(' ');
    std::copy(from.begin(), from.end(), s.report_period.begin());
    std::copy(to.begin(), to.end(), s.report_period.begin() + 10);
    for (std::size_t i = 0; i < codes.size(); ++i) {
      std::copy(codes[i].begin(), codes[i].end(), s.report_period.begin() + 20 + 3 * i);
    }
    s.report_codes = static_cast<int>(codes.size());
  }

  // The company report's definition: `settings` and `layout` after "report MASTER".
  void DefineReport(const std::string& settings, const std::string& layout = kLayout) {
    const std::string dir = dir_ / "company-report";
    std::filesystem::create_directories(dir);
    // The text goes through the setup compiler, which returns an error text, empty on success. All
    // files are closed and the store is started again first, so no handle from an earlier step is
    // open while the report is replaced.
    ov::testing::WriteFile(dir + "/master.txt", "report MASTER\n" + settings + layout);
    (void)store::CloseAll();
    ASSERT_EQ(store::Initialise(), 0);
    ASSERT_EQ(setup::CompileReports(dir, "SALES", setup::kCompanyReportFiles), "");
  }

  // Prints the report of `company` with these keys (F9 on the period screen first).
  void Print(const std::string& company, std::vector<console::KeyCode> keys = {}) {
    keys.insert(keys.begin(), console::FunctionKey(9));
    AnswerKeys answers(std::move(keys));
    ui::SetKeySource(&answers);
    PrintWithKeysGiven(company);
    // The answers are a local object, so the key source must be cleared before this returns, or it
    // would point at a destroyed object.
    ui::SetKeySource(nullptr);
  }
  // Prints with the key source installed.
  void PrintWithKeysGiven(const std::string& company) {
    store::Handle volume = 0;
    std::string path = records::kVolumeFileName;
    const std::string name = TheSession().database_name;
    // The key table is loaded with SALES, padded to ten characters, as the session's database. The
    // former name is put back before the report prints.
    TheSession().database_name = "SALES     ";
    ASSERT_EQ(store::OpenFile(path, store::kOpenReadOnly, &volume), 0);
    const int company_key = find::LoadKeyTable(volume, find::Target::kContacts).company_key;
    ASSERT_EQ(store::CloseFile(volume), 0);
    TheSession().database_name = name;
    // 0 stands for no key by company, and the report is given this key to reach the company's
    // contacts.
    ASSERT_NE(company_key, 0);
    const std::vector<Byte> record = Company(company);
    PrintCompanyReport(record, company_key);
  }

  // The message line of the one question asked after F9 on the period screen.
  void ExpectAsked(const std::string& company, const std::string& message) {
    // The period is set afresh because a report can change it: the codes gather forward and their
    // count falls. Each refusal thus starts alike.
    SetPeriod("20260101", "20260331", {});
    MessageKeys keys;
    ui::SetKeySource(&keys);
    PrintWithKeysGiven(company);
    ui::SetKeySource(nullptr);
    // Exactly one question is expected: a refusal must neither stay silent nor lead on to further
    // prompts.
    ASSERT_EQ(keys.asked.size(), 1u) << message << ": " << ::testing::PrintToString(keys.asked);
    EXPECT_NE(keys.asked[0].find(message), std::string::npos) << keys.asked[0];
    EXPECT_FALSE(std::filesystem::exists("CO.TXT"));
  }

  static void ExpectGolden(const std::string& output, const std::string& name) {
    const std::string path = OV_SOURCE_DIR "/tests/reports/golden/" + name;
    // With the variable set, even to an empty value, the golden files are rewritten and nothing is
    // compared, so such a run proves nothing about the output.
    if (std::getenv("OV_UPDATE_GOLDEN") != nullptr) {
      ov::testing::WriteFile(path, output);
    } else {
      EXPECT_EQ(output, ov::testing::ReadFile(path)) << "golden output " << path;
    }
  }

  // Numbers of the three contacts SetUp gave to kCompany, in the order it changed them; the second
  // is the one without names.
  std::vector<std::string> contacts_of_;
};

TEST_F(CompanyReportTest, CompaniesMatchTheirGoldenOutputs) {
  DefineReport("form REPORT\nform-feed-before\noutput F printer SHOW file CO.TXT\n");
  // The report prints with SHOW, not with the user's printer. This copy is compared afterwards to
  // prove that the session's definition is unchanged.
  const auto before = TheSession().printer_definition;
  Print(kCompany);
  ExpectGolden(ov::testing::ReadFile("CO.TXT"), "company.txt");
  // The user's printer settings are as they were.
  EXPECT_TRUE(TheSession().printer_definition == before);
  Print(kLoneCompany);
  ExpectGolden(ov::testing::ReadFile("CO.TXT"), "lone_company.txt");
}

TEST_F(CompanyReportTest, TheFirstReportOffersTheDefaultPeriodAndCodesGatherForward) {
  DefineReport("form REPORT\noutput F printer SHOW file CO.TXT\n");
  // -1 makes the period screen offer its default, and the F9 that Print sends first accepts it.
  TheSession().report_codes = -1;
  Print(kCompany);
  const Session& s = TheSession();
  // Eight characters of date, two blanks and eight more make 18. The end is the fixed clock's day,
  // and the start in 1980 leaves out the activity of 1979.
  EXPECT_EQ(std::string(s.report_period.begin(), s.report_period.begin() + 18),
            "19800101  20260401");
  EXPECT_EQ(s.report_codes, 0);
  std::string output = ov::testing::ReadFile("CO.TXT");
  // From 1 January 1980 to today, 1 April 2026.
  for (const char* seen : {"Before the period", "First call", "Too wide", "After the period"}) {
    EXPECT_NE(output.find(seen), std::string::npos) << seen;
  }
  EXPECT_EQ(output.find("Never reached"), std::string::npos);
  EXPECT_EQ(output.find("Private"), std::string::npos);

  // Codes in the first and third fields: both select, and they move together.
  SetPeriod("20260101", "20260331", {"CA", "", "Q"});
  Print(kCompany);
  output = ov::testing::ReadFile("CO.TXT");
  // Codes select by their beginning: CA takes CAL, Q takes QUO, and MTG fits neither. The blank
  // field between them selects nothing, or MTG would print as well.
  EXPECT_NE(output.find("First call"), std::string::npos);
  EXPECT_NE(output.find("Too wide"), std::string::npos);
  EXPECT_EQ(output.find("MTG"), std::string::npos);
  EXPECT_EQ(s.report_codes, 2);
  // CA stays at 20 and Q moves from 26 to 23, while the count falls from 3 to 2.
  EXPECT_EQ(std::string(s.report_period.begin() + 20, s.report_period.begin() + 29), "CA Q     ");
}

// The prompts the layout uses are asked on their own screen; Up goes back to the one before.
TEST_F(CompanyReportTest, PromptsAreAskedOnTheirScreen) {
  DefineReport("form REPORT\noutput F printer SHOW file CO.TXT\n",
               "|[COMPANY]\n|[P1:Region] [P3:Year]\n|[HEADER]\n|Heading\n");
  // Enter leads from P1 straight to P3, since the layout has no P2. Up returns to P1, where East
  // takes the place of West, and 2026 must survive the move.
  Print(kCompany, {'W', 'e', 's', 't', console::kKeyEnter, '2', '0', '2', '6', console::kKeyUp, 'E',
                   'a', 's', 't', console::FunctionKey(9)});
  const std::string output = ov::testing::ReadFile("CO.TXT");
  EXPECT_NE(output.find("East        2026<1>\nHeading<1>\n"), std::string::npos) << output;
}

// Every page holds at most the form's lines, but where the heading and an activity's block
// leave no room: such a page still takes one comment line, and the report ends.
TEST_F(CompanyReportTest, PagesAreRightAtEveryFormLength) {
  // Eight comment lines cannot fit beside the heading and the activity's block on the shorter
  // forms, so this activity has to run over pages.
  AddActivity(kCompany, contacts_of_[0], "20260120", "CAL", 1,
              {"one", "two", "three", "four", "five", "six", "seven", "eight"});
  for (int lines : {2, 3, 8, 9, 10, 13, 60}) {
    WriteForm("SHORT", lines);
    DefineReport("form SHORT\noutput F printer SHOW file CO.TXT\n");
    Print(kCompany);
    std::string output = ov::testing::ReadFile("CO.TXT");
    // The output's opening and closing codes apart.
    ASSERT_EQ(output.rfind("<23><5><9>", 0), 0u);
    ASSERT_TRUE(output.ends_with("<0>\n<23>"));
    // The opening codes take 10 characters and the last <23> takes 4, hence 14. The <0> and
    // newline closing the last page stay, so the loop finds the end of each page in the same way.
    output = output.substr(10, output.size() - 14);
    std::size_t at = 0;
    int pages = 0;
    while (at < output.size()) {
      std::size_t end = output.find("<0>\n", at);
      if (end == std::string::npos) end = output.size();
      const std::string page = output.substr(at, end - at);
      // Steps over the four characters of <0> and its newline. If no page end was found, this
      // lands past the output and ends the loop.
      at = end + 4;
      ++pages;
      const long count = std::count(page.begin(), page.end(), '\n');
      // Two heading lines, five of an activity's block and one comment line make 8. Forms of 2 and
      // 3 lines may overflow, so for them only the headings, the last comment line and the number
      // of pages are checked.
      if (lines >= 2 + 5 + 1) {
        EXPECT_LE(count, lines) << lines << " lines, page " << pages << ":\n" << page;
      }
      // The first page begins with the company section and has no heading.
      if (pages > 1) {
        EXPECT_EQ(page.rfind("Heading page", 0), 0u) << page;
      }
    }
    EXPECT_NE(output.find("eight"), std::string::npos) << lines;
    // The cap catches a report that hardly moves forward from page to page on a very short form.
    EXPECT_LT(pages, 60) << lines;
  }
}

TEST_F(CompanyReportTest, WhatCannotPrintIsRefused) {
  // No header, a form of one line, an output file that cannot be made: each is told.
  {
    store::Handle cp5 = 0;
    std::string path = "SALES\\CP5.DAT";
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &cp5), 0);
    // Only the report's header record is removed. The next DefineReport puts it back, so the later
    // cases get past this refusal.
    ASSERT_EQ(store::DeleteRecord(cp5, records::ReportKey(kCompanyReport)), 0);
    ASSERT_EQ(store::CloseFile(cp5), 0);
  }
  ExpectAsked(kCompany, "The report header is missing");
  // The page test prints on a form of 2 lines, so 1 is the largest length refused.
  WriteForm("ONE", 1);
  DefineReport("form ONE\noutput F printer SHOW file CO.TXT\n");
  ExpectAsked(kCompany, "Form ONE has fewer than 2 lines");
  DefineReport("form REPORT\noutput F printer SHOW file NODIR\\CO.TXT\n");
  ExpectAsked(kCompany, "The output cannot be written");
  // A printer selection left with Esc cancels, and the screen goes on.
  DefineReport("form REPORT\n");
  // Without an output line in the definition the report asks for a printer, and this Esc answers
  // that question. The abort flag stays 0, so the cancel ends the report alone.
  Print(kCompany, {console::kKeyEsc});
  EXPECT_EQ(TheSession().abort_flag, 0);
  // Esc on the period screen prints nothing.
  DefineReport("form REPORT\noutput F printer SHOW file CO.TXT\n");
  // Print would send F9 first, so the key source is set by hand here. The company key of 1 is
  // arbitrary, as nothing gets as far as printing.
  AnswerKeys esc({console::kKeyEsc});
  ui::SetKeySource(&esc);
  PrintCompanyReport(Company(kCompany), 1);
  ui::SetKeySource(nullptr);
  // This also covers the refusals and the cancel above: none of them may leave a file.
  EXPECT_FALSE(std::filesystem::exists("CO.TXT"));

  // Sections: what the company report takes.
  const struct {
    const char* layout;
    // 0 means that the layout compiles. ACTIVITY and ACT-SUBTOTAL are not sections here and are
    // looked up as fields, hence their different message.
    int message;
  } cases[] = {
      {"[HEADER]\n[COMPANY]\n[DETAIL]\n[CYCLE]\n[SUBHEAD1]\n[BRK1]\n[NO BREAK]\n[PAGE=1]", 0},
      {"[TOTAL]", kMessageSectionRefused},
      {"[SUBTOTAL1]", kMessageSectionRefused},
      {"[SUBHEAD2]", kMessageSectionRefused},
      {"[ASUM]", kMessageSectionRefused},
      {"[ACTIVITY]", kMessageNoField},
      {"[ACT-SUBTOTAL]", kMessageNoField},
  };
  for (const auto& c : cases) {
    CompileSetup setup;
    // The company dictionary takes the contacts' place, so plain field numbers in a company
    // layout, such as [22(20)], mean company fields.
    setup.contacts = &companies_;
    setup.company = true;
    CompiledLayout layout;
    CompileError error;
    std::vector<std::string> lines;
    std::string text = c.layout;
    // Splits at newlines. The start may equal the size, so the piece after the last newline is
    // kept: for [TOTAL] the end is 7, the next start is 8, and the loop stops after one line.
    for (std::size_t at = 0, end; at <= text.size(); at = end + 1) {
      end = std::min(text.find('\n', at), text.size());
      lines.push_back(text.substr(at, end - at));
    }
    EXPECT_EQ(CompileLayout(lines, setup, &layout, &error), c.message == 0) << c.layout;
    EXPECT_EQ(error.message, c.message) << c.layout;
    // NO BREAK is accepted without setting no_break, and SUBHEAD1 and BRK1 leave the level's break
    // field at 0.
    if (c.message == 0) {
      EXPECT_FALSE(layout.no_break);
      EXPECT_EQ(layout.breaks[0].field, 0);
    }
  }
}

}  // namespace
}  // namespace ov::reports
