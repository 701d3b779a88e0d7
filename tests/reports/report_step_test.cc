// The REPORT step in process on the demo database, over six contacts of the tests' own: the
// demo reports written to a file with a printer whose codes are visible and compared with
// golden files (two break levels with subtotals and totals and a computed column divided by
// zero, an activity report with its code totals, labels three across); the activity kinds
// A, D and L over three dated activities; a report stopped and resumed; CSV read back with
// Python's csv module and PDF with pdftotext.

#include <gtest/gtest.h>

#include <cstdlib>

#include "activities/activity_files.h"
#include "platform/console/clock.h"
#include "records/activity_record.h"
#include "records/form_record.h"
#include "records/report_records.h"
#include "reports/report_run.h"
#include "selection/batch_progress.h"
#include "selection/selection_fixture.h"
#include "testing/child_process.h"
#include "testing/test_clock.h"
#include "tools/ovsetup/report_definitions.h"
#include "tools/ovsetup/step_detail_text.h"

namespace ov::reports {
namespace {

using namespace selection;  // the selection fixture

// These are byte offsets into the stored contact record, which Change() writes to directly. They
// are not the field numbers used in sort lines, criteria and report text: the company name is at
// offset 12 here but is field 22 there.
constexpr int kCompany = 12, kAddress1 = 42, kCity = 132, kState = 152, kZip = 154;
constexpr int kFirst = 199, kLast = 215, kRep = 325, kCountry = 363, kStage = 452;
// SetUp writes GOLDEN at kReferredBy into its six contacts, and DefineTask selects on field 63
// equal to GOLDEN. That mark is what keeps the demo's other contacts out of the selections.
constexpr int kExpected = 455, kProbability = 463, kRating = 471, kReferredBy = 878;

// The golden files and the expected strings in the tests depend on these values, so a change to
// any person must be followed through names, counts and sums there.
struct Person {
  const char* company;
  const char* state;
  const char* first;
  const char* last;
  const char* rep;
  const char* stage;
  // The probability is a percentage. The pipeline report's T1 is expected * probability / 100, so
  // Baker's 3000 at 10 gives 300.00.
  double expected, probability;
  // Stored as a single raw byte, not as a digit. T2 is expected / rating: 1000 / 2 gives Acme
  // 500.00, while Baker's rating of 0 is the division by zero, printed as 0.00.
  int rating;
};

// Two states with three and two contacts and one with one; two stages with two reps.
constexpr Person kPeople[] = {
    {"Acme Tools", "NY", "John", "Smith", "JSM", "LD", 1000, 50, 2},
    {"Baker Inc", "NY", "Mary", "Jones", "JSM", "LD", 3000, 10, 0},
    {"Cole Corp", "NY", "Ann", "Lee", "RKL", "LD", 500, 100, 5},
    {"Dune LLC", "MA", "Bob", "Ray", "RKL", "QL", 2000, 25, 4},
    {"Echo Co", "MA", "Eve", "Fox", "RKL", "QL", 0, 0, 1},
    {"Fig Ltd", "TX", "Dan", "Oak", "JSM", "WN", 700, 80, 7},
};

// Each test gets its own demo installation with six contacts overwritten by kPeople and their
// activities replaced. The usual order in a test is DefineReports if it needs its own report,
// DefineTask to build the selection, FreshRestart, then Run.
class ReportStepTest : public SelectionTest {
 protected:
  // The base SetUp must come first: it creates the installation, makes it the current directory
  // and opens the store, and the relative paths used below depend on that.
  void SetUp() override {
    SelectionTest::SetUp();
    // The clock stands still at 1 April 2026, 10:00, so whatever a report takes from the clock is
    // the same on every run.
    const double now = ov::testing::LocalTime(2026, 4, 1, 10, 0, 0);
    console::TEST_SetClock([now] { return now; });
    StoreVisiblePrinter();
    // The demo must hold at least as many contacts as kPeople, since all[i] is not checked against
    // the size.
    const std::vector<Contact> all = Contacts();
    for (std::size_t i = 0; i < std::size(kPeople); ++i) {
      const Person& p = kPeople[i];
      numbers_.push_back(all[i].number);
      // Change() overwrites just the bytes it is given, so text is padded to its field's width.
      // Otherwise the end of a longer demo value would remain after a shorter new one.
      Change(all[i].number, {{kCompany, Padded(p.company, 30)},
                             {kAddress1, Padded(std::to_string(i + 1) + " Main Street", 30)},
                             {kCity, Padded("Springfield", 20)},
                             {kState, p.state},
                             {kZip, Padded("0100" + std::to_string(i), 10)},
                             {kFirst, Padded(p.first, 15)},
                             {kLast, Padded(p.last, 20)},
                             {kRep, p.rep},
                             {kCountry, "US"},
                             {kStage, Padded(p.stage, 3)},
                             {kExpected, Double(p.expected)},
                             {kProbability, Double(p.probability)},
                             {kRating, std::string(1, static_cast<char>(p.rating))},
                             {kReferredBy, Padded("GOLDEN", 30)}});
    }
    // The first contact's activities: three dated ones of the first quarter, one after it
    // and a private one; the fourth's one quote.
    ClearActivities();
    // AddActivity gives each activity the same sequence letter, so two activities of one contact
    // must differ in date to have different keys.
    AddActivity(numbers_[0], "20260105", "CAL", 10, "First call");
    AddActivity(numbers_[0], "20260210", "MTG", 20, "Meeting at the office");
    // The date lies inside the quarter on purpose: when this activity is missing from a report, it
    // is the code that kept it out and not a date condition.
    AddActivity(numbers_[0], "20260214", "PRI", 99, "Private: never printed");
    AddActivity(numbers_[0], "20260320", "CAL", 30, "Second call");
    // This one is excluded by the condition 12 LE 20260331 but still appears in a report without
    // criteria, such as EACH.
    AddActivity(numbers_[0], "20260415", "CAL", 40, "After the quarter");
    AddActivity(numbers_[3], "20260115", "QUO", 100, "Quote sent");
  }
  void TearDown() override {
    console::TEST_SetClock({});
    SelectionTest::TearDown();
  }

  // Removes the activities the demo came with for the contacts in numbers_, which must therefore
  // be filled first. Without this, demo activities would mix with the ones the tests expect.
  void ClearActivities() {
    std::string path = "SALES\\P4.DAT";
    store::Handle p4 = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &p4), 0);
    std::vector<Byte> r(records::kActivityStoredMax);
    for (const std::string& number : numbers_) {
      std::vector<std::string> keys;
      (void)store::Start(p4, 0, number);
      // Keys begin with the contact number, so a contact's activities stand together and the first
      // record of another contact ends the loop. A contact without activities simply leaves the
      // list empty.
      while (store::ReadNext(p4, r) == 0 &&
             layout::GetRaw(r, records::activity::kContactNumber) == number) {
        keys.push_back(activities::ActivityKey(r));
      }
      // Deletion waits until the scan is over, so that it cannot disturb the read position.
      for (const std::string& key : keys) ASSERT_EQ(store::DeleteRecord(p4, key), 0);
    }
    ASSERT_EQ(store::CloseFile(p4), 0);
  }

  // Adds one activity with a single comment line, building the working form and converting it to
  // the stored one. The date is text as YYYYMMDD.
  void AddActivity(const std::string& number, const std::string& date, const std::string& code,
                   double amount, const std::string& comment) {
    records::ActivityWorkingForm a = records::EmptyActivity();
    layout::PutText(a, records::activity::kContactNumber, number);
    layout::PutText(a, records::activity::kActivityDate, date);
    layout::PutByte(a, records::activity::kSequence, 'A');
    layout::PutText(a, records::activity::kActivityCode, code);
    layout::PutDouble(a, records::activity::kAmount, amount);
    records::PutCommentLine(a, 0, comment);
    records::ActivityStoredForm stored{};
    // The stored form varies in length. Only the returned number of bytes is written, not the
    // whole buffer.
    const std::size_t length = records::ToStoredForm(a, {}, stored);
    std::string path = "SALES\\P4.DAT";
    store::Handle p4 = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &p4), 0);
    ASSERT_EQ(store::WriteRecord(p4, activities::ActivityKey(stored),
                                 ConstByteSpan(stored).first(length)),
              0);
    ASSERT_EQ(store::CloseFile(p4), 0);
  }

  // Compiles the text into SALES, the directory the session names for its definitions. The
  // compiler returns an error text, and an empty one means success.
  void DefineReports(const std::string& text) {
    WriteDefinitions("reports", text);
    ASSERT_EQ(setup::CompileReports(dir_ / "reports", "SALES"), "");
  }

  // Task `id` over the six contacts with these sort lines, and its selection built.
  void DefineTask(const std::string& id, const std::string& sorts, bool unattended = false) {
    // Each line in `sorts` must end with a newline, because the next line is appended directly.
    // The step line is there to complete the task: Run hands the report's name and its own detail
    // straight to the step.
    DefineTasks("task " + id + "\nselection F\n" + sorts + (unattended ? "unattended\n" : "") +
                    "step 1 REPORT X\n  report options\n",
                {CriteriaRecord(id, "A", {{63, "EQ", "GOLDEN"}})});
    // Build leaves the selection's path in path_, where RunStep later picks it up, so a task must
    // be defined before a report is run on it.
    ASSERT_EQ(Build(id, {'-'}), 0);
    // One entry a contact, or one an activity when sorted by an activity field.
    if (sorts.find("sort 12") == std::string::npos) {
      ASSERT_EQ(Selection().size(), std::size(kPeople));
    }
  }

  // Turns an output line into the step's detail with the same parser that ovsetup uses. EXPECT is
  // used because gtest's ASSERT macros work only in functions returning void.
  static std::vector<Byte> Detail(const std::string& line) {
    std::vector<Byte> detail;
    EXPECT_EQ(setup::ParseReportDetail("report", line, nullptr, std::string(12, ' '), &detail), "");
    return detail;
  }

  // Runs the REPORT step and returns its result code. The restart record belongs to the caller:
  // passing the same one again resumes a report, and a fresh one starts it over. Once `keys` is
  // used up, every further question is answered with Esc.
  int Run(const std::string& id, const std::string& report, const std::string& output,
          std::vector<Byte>* restart, std::vector<console::KeyCode> keys = {}, int typed_at = 0) {
    const std::vector<Byte> detail = Detail(output);
    return RunStep(PerformReport, id, detail, restart, std::move(keys), typed_at, report);
  }

  // Runs a demo report into a file with the visible printer and compares it with its golden
  // file.
  // Unattended: nothing is asked, the criteria's dates are those stored.
  void ExpectGolden(const std::string& report, const std::string& sorts, const std::string& name) {
    // The report's name also serves as the task id.
    DefineTask(report, sorts, true);
    std::vector<Byte> restart = FreshRestart(report);
    ASSERT_EQ(Run(report, report, "F printer SHOW file OUT.TXT", &restart), kStepDone);
    EXPECT_EQ(TheSession().abort_flag, 0);
    // The path starts from the source tree because the current directory is now the demo
    // installation, where OUT.TXT is written.
    const std::string path = OV_SOURCE_DIR "/tests/reports/golden/" + name;
    const std::string output = ov::testing::ReadFile("OUT.TXT");
    // Setting the variable to any value, even an empty one, rewrites the golden file and compares
    // nothing, so the new files must be read before they are kept.
    if (std::getenv("OV_UPDATE_GOLDEN") != nullptr) {
      ov::testing::WriteFile(path, output);
    } else {
      EXPECT_EQ(output, ov::testing::ReadFile(path)) << "golden output " << path;
    }
  }

  // Record numbers in the order of kPeople: numbers_[0] is Acme Tools and numbers_[3] is Dune LLC.
  std::vector<std::string> numbers_;
};

TEST_F(ReportStepTest, DemoReportsMatchTheirGoldenOutputs) {
  // The sort order has to agree with the report's break levels: stage (54), then rep (41), then
  // company (22). Unsorted contacts would split a group into several.
  ExpectGolden("PIPELN", "sort 54 A\nsort 41 A\nsort 22 A\n", "pipeline.txt");
  ExpectGolden("BYSTAT", "sort 27 A\nsort 33 A\n", "by_state.txt");
  ExpectGolden("ACTPER", "sort 22 A\n", "activities.txt");
  ExpectGolden("LABELS", "sort 22 A\n", "labels.txt");
}

TEST_F(ReportStepTest, ActivityKindsPrintOldestFirstNewestFirstOrTheNewestOnly) {
  std::string text;
  // Makes three reports, KINDA, KINDD and KINDL, that differ only in their kind line.
  for (const char kind : {'A', 'D', 'L'}) {
    text += std::string("report KIND") + kind + "\nform REPORT\nkind " + kind +
            "\ncriteria 12 LE 20260331\n|[CONTACT]\n|[22(10)]\n|[ACTIVITY]\n|  [12] [13]\n";
  }
  DefineReports(text);
  DefineTask("KINDS", "sort 22 A\n", true);
  const std::pair<char, const char*> cases[] = {
      {'A', "Acme Tools\n  01/05/26 CAL\n  02/10/26 MTG\n  03/20/26 CAL\n"},
      {'D', "Acme Tools\n  03/20/26 CAL\n  02/10/26 MTG\n  01/05/26 CAL\n"},
      {'L', "Acme Tools\n  03/20/26 CAL\nBaker Inc\n"},
  };
  for (const auto& [kind, expected] : cases) {
    std::vector<Byte> restart = FreshRestart("KINDS");
    ASSERT_EQ(Run("KINDS", std::string("KIND") + kind, "F printer PLAIN file KIND.TXT", &restart),
              kStepDone);
    std::string output = ov::testing::ReadFile("KIND.TXT");
    std::erase(output, '\r');
    // Only the start of the output is compared. For L the expected text runs on to Baker Inc,
    // which shows that no second activity followed the newest one.
    EXPECT_EQ(output.substr(0, std::string(expected).size()), expected) << kind << "\n" << output;
  }
}

TEST_F(ReportStepTest, ASelectionPerActivityPrintsTheActivityOfEachEntry) {
  DefineReports("report EACH\nform REPORT\n|[CONTACT]\n|[22(10)]\n|[ACTIVITY]\n|  [12] [13]\n");
  // Field 12 is the activity date, so the selection has one entry for each activity: four of
  // Acme's and Dune's quote, five in all.
  DefineTask("EACH", "sort 12 A\n");
  std::vector<Byte> restart = FreshRestart("EACH");
  ASSERT_EQ(Run("EACH", "EACH", "F printer PLAIN file EACH.TXT", &restart), kStepDone);
  std::string output = ov::testing::ReadFile("EACH.TXT");
  std::erase(output, '\r');
  // In date order, each entry's own activity; the private one is left out.
  std::string activities;
  // Activity lines start with two blanks and the month. Every date used lies in January to April,
  // so searching for two blanks and a zero finds them; "  01/05/26 CAL" yields "01/05/26 CAL;".
  for (std::size_t at = output.find("  0"); at != std::string::npos;
       at = output.find("  0", at + 1)) {
    activities += output.substr(at + 2, output.find('\n', at) - at - 2) + ";";
  }
  EXPECT_EQ(activities, "01/05/26 CAL;01/15/26 QUO;02/10/26 MTG;03/20/26 CAL;04/15/26 CAL;")
      << output;
}

TEST_F(ReportStepTest, AStoppedReportResumesAfterItsLastContactWithItsTotalsRebuilt) {
  // Sorted by state and last name, the order is Fox, Ray, Jones, Lee, Smith, Oak. A stop after two
  // contacts therefore falls exactly between MA and NY.
  DefineTask("HALF", "sort 27 A\nsort 33 A\n");
  std::vector<Byte> restart = FreshRestart("HALF");
  // A key at the third contact: message 161, Esc stops after two.
  ASSERT_EQ(
      Run("HALF", "BYSTAT", "F printer PLAIN file HALF.TXT", &restart, {'x', console::kKeyEsc}, 3),
      kStepStopped);
  EXPECT_EQ(TheSession().abort_flag, 1);
  // The stop left the flag set in the session. It is cleared here so that the resumed run does not
  // start out as aborted.
  TheSession().abort_flag = 0;
  const auto entries = Selection();
  // The restart record holds the key of the last contact printed, here the second entry, and not
  // that of the one where the stop came.
  EXPECT_EQ(ProgressKey(restart), entries[1].second);
  const std::string first = ov::testing::ReadFile("HALF.TXT");
  EXPECT_EQ(first.find("All contacts"), std::string::npos) << first;

  // The same restart record and the same file are used, so the remaining four contacts are added
  // after the two already there.
  ASSERT_EQ(Run("HALF", "BYSTAT", "F printer PLAIN file HALF.TXT", &restart), kStepDone);
  const std::string output = ov::testing::ReadFile("HALF.TXT");
  // Each last name must appear exactly once, which shows that the resumed run neither skips a
  // contact nor prints one twice.
  for (const Person& p : kPeople) {
    const std::size_t at = output.find(p.last);
    ASSERT_NE(at, std::string::npos) << p.last << "\n" << output;
    EXPECT_EQ(output.find(p.last, at + 1), std::string::npos) << p.last << "\n" << output;
  }
  // MA's two were printed before the stop, NY's three after it: each count is whole.
  EXPECT_NE(output.find("Contacts in MA       2"), std::string::npos) << output;
  EXPECT_NE(output.find("Contacts in NY       3"), std::string::npos) << output;
  // The second run prints four contacts, so a total of 6 is reached only if the two from before
  // the stop are counted again.
  EXPECT_NE(output.find("All contacts     6"), std::string::npos) << output;

  // A progress key the selection no longer holds: the whole report, nothing left out.
  std::filesystem::remove("HALF.TXT");
  // The file was removed first because names left from the earlier runs would satisfy the searches
  // below.
  SetProgressKey(restart, "NO SUCH ENTRY");
  ASSERT_EQ(Run("HALF", "BYSTAT", "F printer PLAIN file HALF.TXT", &restart), kStepDone);
  const std::string again = ov::testing::ReadFile("HALF.TXT");
  for (const Person& p : kPeople) EXPECT_NE(again.find(p.last), std::string::npos) << again;
  EXPECT_NE(again.find("All contacts     6"), std::string::npos) << again;
}

TEST_F(ReportStepTest, CsvAndPdfReadBack) {
  DefineTask("FILES", "sort 54 A\nsort 41 A\nsort 22 A\n");
  std::vector<Byte> restart = FreshRestart("FILES");
  ASSERT_EQ(Run("FILES", "PIPELN", "C file PIPE.CSV", &restart), kStepDone);
  // Joining the parsed fields with bars shows where the csv module saw field borders. It needs
  // newline='' to handle line ends itself.
  const std::string script =
      "import csv,sys\n"
      "for row in csv.reader(open(sys.argv[1], newline='', encoding='utf-8')):\n"
      "    print('|'.join(row))\n";
  ov::testing::WriteFile("read.py", script);
  ASSERT_EQ(
      ov::testing::RunProgram({"/usr/bin/python3", "read.py", "PIPE.CSV"}, {"", {}, "rows.txt"}), 0)
      << ov::testing::ReadFile("rows.txt.err");
  const std::string rows = ov::testing::ReadFile("rows.txt");
  // A subtotal row gives its level, key, number of contacts and sums. For LD, T1 is 500 + 300 +
  // 500 = 1300; the grand total is 1300 + 500 + 560 = 2360. T2 is not summed.
  EXPECT_EQ(rows,
            "line|Company Name|Expected Rev.|T1|T2\n"
            "subhead 1|LD|Lead\n"
            "subhead 2|JSM|Jane Smith\n"
            "detail|Acme Tools|1000.00|500.00|500.00\n"
            "detail|Baker Inc|3000.00|300.00|0.00\n"
            "subtotal 2|JSM|2|4000.00|800.00\n"
            "subhead 2|RKL|Robert Kline\n"
            "detail|Cole Corp|500.00|500.00|100.00\n"
            "subtotal 2|RKL|1|500.00|500.00\n"
            "subtotal 1|LD|3|4500.00|1300.00\n"
            "subhead 1|QL|Qualified\n"
            "subhead 2|RKL|Robert Kline\n"
            "detail|Dune LLC|2000.00|500.00|500.00\n"
            "detail|Echo Co|0.00|0.00|0.00\n"
            "subtotal 2|RKL|2|2000.00|500.00\n"
            "subtotal 1|QL|2|2000.00|500.00\n"
            "subhead 1|WN|Won\n"
            "subhead 2|JSM|Jane Smith\n"
            "detail|Fig Ltd|700.00|560.00|100.00\n"
            "subtotal 2|JSM|1|700.00|560.00\n"
            "subtotal 1|WN|1|700.00|560.00\n"
            "total|6|7200.00|2360.00\n");

  restart = FreshRestart("FILES");
  ASSERT_EQ(Run("FILES", "PIPELN", "P file PIPE.PDF", &restart), kStepDone);
  // The -layout option keeps the columns in place, and the search for the total line below depends
  // on its spacing.
  ASSERT_EQ(ov::testing::RunProgram({"/usr/bin/pdftotext", "-layout", "PIPE.PDF", "pdf.txt"}, {}),
            0);
  const std::string text = ov::testing::ReadFile("pdf.txt");
  EXPECT_NE(text.find("Pipeline by sales stage and rep"), std::string::npos) << text;
  EXPECT_NE(text.find("Baker Inc"), std::string::npos) << text;
  EXPECT_NE(text.find("Pipeline    6   contacts"), std::string::npos) << text;
  EXPECT_NE(text.find("7200.00"), std::string::npos) << text;
}

TEST_F(ReportStepTest, PagesRepeatTheHeaderAndCopiesAreApartByAFormFeed) {
  // A form of 5 lines: the header and two contacts of two lines fill a page.
  std::vector<Byte> form(records::kFormRecordSize, 0);
  // A record starts with its own length in two bytes, as the fixture's records do.
  EncodeFixed16(form, records::kFormRecordSize);
  layout::PutText(form, records::FormField("key"), records::FormKey("TINY"));
  layout::PutWord(form, records::FormField("labels across"), 1);
  layout::PutWord(form, records::FormField("lines per page"), 5);
  layout::PutWord(form, records::FormField("width"), 40);
  layout::PutByte(form, records::FormField("continuous"), 'Y');
  store::Handle parm = 0;
  std::string path = "PARM.SYS";
  ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &parm), 0);
  ASSERT_EQ(store::WriteRecord(parm, records::FormKey("TINY"), form), 0);
  ASSERT_EQ(store::CloseFile(parm), 0);
  DefineReports(
      "report PAGES\nform TINY\nform-feed-before\nform-feed-after\n"
      "|[HEADER]\n|Page [2(2)]\n|[CONTACT]\n|[22(10)]\n|  [33(10)]\n"
      "|[TOTAL]\n|[3(2)] contacts\n");
  DefineTask("PAGES", "sort 22 A\n");
  std::vector<Byte> restart = FreshRestart("PAGES");
  ASSERT_EQ(Run("PAGES", "PAGES", "F copies 2 printer SHOW file PAGES.TXT", &restart), kStepDone);
  // The visible printer shows code 1 at each line end and code 0 at the page end. One header line
  // and two contacts of two lines make the five lines of the form.
  const std::string page1 =
      "Page  1<1>\nAcme Tools<1>\n  Smith<1>\nBaker Inc<1>\n  Jones<1>\n<0>\n";
  const std::string page2 = "Page  2<1>\nCole Corp<1>\n  Lee<1>\nDune LLC<1>\n  Ray<1>\n<0>\n";
  const std::string page3 = "Page  3<1>\nEcho Co<1>\n  Fox<1>\nFig Ltd<1>\n  Oak<1>\n<0>\n";
  const std::string page4 = "Page  4<1>\n 6     contacts<1>\n";
  const std::string copy = page1 + page2 + page3 + page4;
  // Both copies number their pages from 1, and a single code 0 stands between them.
  EXPECT_EQ(ov::testing::ReadFile("PAGES.TXT"),
            "<23><5><9><24>" + copy + "<0>\n" + copy + "<25><0>\n<23>");
  // Without the total the last page is full at the end: no page of the header alone follows.
  DefineReports(
      "report FULL\nform TINY\n|[HEADER]\n|Page [2(2)]\n|[CONTACT]\n|[22(10)]\n|  [33(10)]\n");
  restart = FreshRestart("PAGES");
  ASSERT_EQ(Run("PAGES", "FULL", "F printer SHOW file FULL.TXT", &restart), kStepDone);
  // The last four characters of page3 are its "<0>" and newline. They are cut off because the
  // report's end supplies that page's form feed, and there must be just one.
  EXPECT_EQ(ov::testing::ReadFile("FULL.TXT"),
            "<23><5><9>" + page1 + page2 + page3.substr(0, page3.size() - 4) + "<0>\n<23>");
}

TEST_F(ReportStepTest, TheOneContactReportPrintsItsContactAndRefusesOtherSections) {
  DefineReports(
      "report ONE\nform REPORT\noutput F printer PLAIN file ONE.TXT\n"
      "|[HEADER]\n|One contact [P1:Region]\n|[CONTACT]\n|[22(10)] [33(10)]\n|[ACTIVITY]\n|  [12] "
      "[13]\n"
      "report TWO\nform REPORT\noutput F printer PLAIN file TWO.TXT\n"
      "|[CONTACT]\n|[22]\n|[SUBTOTAL1 27]\n|[3]\n");
  // The prompt's answer, then a key for message 535.
  AnswerKeys keys({'E', 'a', 's', 't', console::kKeyEnter, 'x'});
  // This test calls PrintContactReport directly and not through RunStep, so it installs the key
  // source itself. The source is a local object and must be taken out again before the test
  // returns.
  ui::SetKeySource(&keys);
  std::vector<Byte> contact = Contacts()[3].record;
  // The record was read at its stored length, so it is extended with zeros to the full contact
  // buffer before being passed on.
  contact.resize(records::kContactBufferSize, 0);
  // The first five keys answer the Region prompt with "East" and Enter, leaving 'x' for the
  // message of the second report.
  EXPECT_EQ(PrintContactReport("ONE", contact, contacts_, &companies_), 0);
  std::string output = ov::testing::ReadFile("ONE.TXT");
  std::erase(output, '\r');
  EXPECT_NE(output.find("One contact East\nDune LLC  Ray\n  01/15/26 QUO\n"), std::string::npos)
      << output;
  // Message 535 asked (the key), and nothing printed.
  EXPECT_EQ(PrintContactReport("TWO", contact, contacts_, &companies_), 27);
  EXPECT_FALSE(std::filesystem::exists("TWO.TXT"));
  ui::SetKeySource(nullptr);
}

TEST_F(ReportStepTest, MissingPartsAreToldAndUnattendedRunsNeverWait) {
  DefineReports("report NOOUT\nform REPORT\n|[CONTACT]\n|[22]\n");
  DefineTask("ASKS", "sort 22 A\n");
  std::vector<Byte> restart = FreshRestart("ASKS");
  // No such report (message 150), and a file that cannot be made: told, and the step stops.
  EXPECT_EQ(Run("ASKS", "NOSUCH", "F printer PLAIN file X.TXT", &restart, {'x'}), kStepStop);
  EXPECT_EQ(Run("ASKS", "NOOUT", "F printer PLAIN file NODIR\\X.TXT", &restart, {'x'}),
            kStepStopped);
  // Without options or a step destination, attended, the printer selection screen asks: Esc.
  EXPECT_EQ(Run("ASKS", "NOOUT", "options", &restart, {console::kKeyEsc}), kStepStopped);
  // Esc at the printer selection set the flag, which must not carry over into the unattended run,
  // where it is expected to be 0.
  TheSession().abort_flag = 0;
  // Unattended, nothing is asked (the keys would stop it): message 232, and the task stops.
  DefineTask("QUIET", "sort 22 A\n", true);
  restart = FreshRestart("QUIET");
  // The Esc is a trap: a run that asked a question would take it and return kStepStopped instead
  // of kStepStop.
  EXPECT_EQ(Run("QUIET", "NOOUT", "options", &restart, {console::kKeyEsc}), kStepStop);
  EXPECT_EQ(TheSession().abort_flag, 0);
  EXPECT_FALSE(std::filesystem::exists("X.TXT"));
}

}  // namespace
}  // namespace ov::reports
