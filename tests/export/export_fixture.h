// A fixture for exports in process on a demo installation: one contact of the demo made the
// fixture contact (every kind of field set, its company too) with two activities of its own
// and a private one, a small code table, export definitions compiled from text, and the
// EXPORT and REMOTE steps run over a task that selects the fixture contact alone.

#ifndef OV_TESTS_EXPORT_EXPORT_FIXTURE_H_
#define OV_TESTS_EXPORT_EXPORT_FIXTURE_H_

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console/clock.h"
#include "records/activity_record.h"
#include "records/code_record.h"
#include "selection/selection_fixture.h"
#include "tasks/export_step.h"
#include "testing/child_process.h"
#include "tools/ovsetup/export_definitions.h"

namespace ov::exporting {

// Contact offsets of the demo dictionary.
constexpr int kCompany = 12, kAddress1 = 42, kAddress2 = 72, kCity = 132, kState = 152;
constexpr int kZip = 154, kPhone = 164, kPrefix = 189, kFirst = 199, kMiddle = 214;
// The widths are not stated here; they follow from the offsets and must match the lengths
// MakeFixture writes. City at 132 takes 20 bytes up to the state at 152, which takes 2 up to the
// zip at 154, which takes 10 up to the phone at 164.
constexpr int kLast = 215, kTitle = 265, kFollowUp = 314, kRep = 325, kLastChange = 343;
constexpr int kLastExport = 351, kCountry = 363, kFax = 373, kChangeMark = 393;
constexpr int kCompanyNumber = 396, kEmail = 406, kSource = 446, kExpected = 455;
constexpr int kProbability = 463, kRating = 471, kEmployees = 472, kCallTime = 474;
constexpr int kNotes = 518, kReferredBy = 878, kSuffix = 908;

// A test compiles its definitions with DefineExports, builds a selection with DefineTask and
// passes the same task id to Export. An ASSERT_ that fails in one of these helpers leaves only
// that helper, so the calling test runs on.
class ExportTest : public selection::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    // 15 March 2024, 10:00.
    std::tm day{};
    // tm counts years from 1900 and months from 0, so month 2 is March.
    day.tm_year = 2024 - 1900;
    day.tm_mon = 2;
    day.tm_mday = 15;
    day.tm_hour = 10;
    // timegm reads the fields as UTC, so the instant does not depend on the machine's time zone.
    const double now = static_cast<double>(timegm(&day));
    // The lambda holds its own copy of the time because it is called after SetUp has returned.
    console::TEST_SetClock([now] { return now; });
    MakeFixture();
  }
  void TearDown() override {
    // The clock is set through a free function, not a member, so it would outlast this fixture
    // object if it were not taken out here.
    console::TEST_SetClock({});
    SelectionTest::TearDown();
  }

  void MakeFixture() {
    const std::vector<selection::Contact> all = Contacts();
    // Both numbers are read before any change, and ReplaceActivities needs them as the key and the
    // company link of the activities it writes.
    number_ = all[0].number;
    company_ = all[0].Text(kCompanyNumber, 10);
    ASSERT_NE(company_, std::string(10, ' '));
    // Several values are picked to be awkward in an export: a comma and quotes in the company, a
    // semicolon in the address, byte 0x81 for ü as in code page 437, and 3e9, which is beyond a
    // signed 32-bit integer. The rating is the binary value 7, not a digit. The employee count is
    // two bytes, 250 with the low byte first; its explicit length keeps the zero byte. GOLDEN is
    // what DefineTask selects on, so the two must change together.
    Change(number_, {{kCompany, Padded("Acme Tools, \"East\"", 30)},
                     {kAddress1, Padded("12 Main Street", 30)},
                     {kAddress2, Padded("Suite 4; Floor 2", 30)},
                     {kCity, Padded("Albany", 20)},
                     {kState, "NY"},
                     {kZip, Padded("12207", 10)},
                     {kPhone, Padded("5185550123", 20)},
                     {kPrefix, Padded("Mr.", 10)},
                     {kFirst, Padded("J\x81rgen", 15)},  // Jürgen
                     {kMiddle, "Q"},
                     {kLast, Padded("Smith", 20)},
                     {kTitle, Padded("Buyer", 30)},
                     {kFollowUp, "19940105"},
                     {kRep, "JSM"},
                     {kLastChange, "20240310"},
                     {kLastExport, "        "},
                     {kCountry, "US"},
                     {kFax, Padded("5185550199", 20)},
                     {kChangeMark, "Y"},
                     {kEmail, Padded("jurgen.smith@acme.example", 40)},
                     {kSource, "ADV"},
                     {kExpected, Double(3e9)},
                     {kProbability, Double(12.5)},
                     {kRating, std::string(1, '\7')},
                     {kEmployees, std::string("\xFA\0", 2)},
                     {kCallTime, "0930"},
                     {kNotes, Padded("Prefers mail, not calls; long-standing customer whose "
                                     "notes run past one folded vCard line of 75 octets",
                                     240)},
                     {kReferredBy, Padded("GOLDEN", 30)},
                     {kSuffix, Padded("Jr.", 10)}});
    // The company's phone ends in 0100 and the contact's in 0123, so a test can tell which record
    // a number came from.
    Change(company_,
           {{kCompany, Padded("Acme Tools, \"East\"", 30)},
            {kCity, Padded("Albany", 20)},
            {kState, "NY"},
            {kZip, Padded("12207", 10)},
            {kPhone, Padded("5185550100", 20)}},
           "SALES\\P2.DAT");
    ReplaceActivities();
    ReplaceCodes();
  }

  // The fixture contact's activities: a phone call with comment lines, a meeting, and a
  // private note that no export shows.
  void ReplaceActivities() {
    std::string path = "SALES\\P4.DAT";
    store::Handle p4 = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &p4), 0);
    records::ActivityStoredForm stored{};
    // Each turn positions at the contact's number again and deletes the first record found there,
    // so no read position has to survive a delete. The loop ends when the read fails or when the
    // record belongs to another contact.
    for (;;) {
      (void)store::Start(p4, 0, number_);
      if (store::ReadNext(p4, stored) != 0 ||
          std::string(stored.begin() + 2, stored.begin() + 12) != number_)
        break;
      // The key is the 19 bytes after the two leading ones: contact number 10, date 8, sequence 1.
      ASSERT_EQ(store::DeleteRecord(p4, std::string(stored.begin() + 2, stored.begin() + 21)), 0);
    }
    Activity(p4, "19940105", "CAL", "19940112", "MTG", 1234.5, "JSM", "19940106", "RKL",
             {"", "Asked for a quote, \"urgent\"", "", "", "Call back Friday"});
    // Unset dates and codes are passed as blanks of the field's full width, eight and three.
    Activity(p4, "20240301", "MTG", "        ", "   ", 0, "RKL", "        ", "   ", {});
    Activity(p4, "20240302", "PRI", "        ", "   ", 0, "JSM", "        ", "   ", {"secret"});
    ASSERT_EQ(store::CloseFile(p4), 0);
  }
  void Activity(store::Handle p4, const std::string& date, const std::string& code,
                const std::string& follow_date, const std::string& follow_code, double amount,
                const std::string& rep, const std::string& done_on, const std::string& done_by,
                const std::vector<std::string>& comments) {
    records::ActivityWorkingForm a = records::EmptyActivity();
    namespace f = records::activity;
    layout::PutText(a, f::kContactNumber, number_);
    layout::PutText(a, f::kActivityDate, date);
    // The sequence is a binary zero and part of the key, so two activities of this contact on the
    // same date would get the same key. The calls above use three different dates.
    a[f::kSequence.offset] = 0;
    layout::PutText(a, f::kActivityCode, code);
    layout::PutText(a, f::kFollowUpDate, follow_date);
    layout::PutText(a, f::kFollowUpCode, follow_code);
    layout::PutDouble(a, f::kAmount, amount);
    layout::PutText(a, f::kAccountRep, rep);
    layout::PutText(a, f::kCompletedOn, done_on);
    layout::PutText(a, f::kCompletedBy, done_by);
    layout::PutText(a, f::kCompanyNumber, company_);
    for (std::size_t i = 0; i < comments.size(); ++i) {
      records::PutCommentLine(a, static_cast<int>(i), comments[i]);
    }
    records::ActivityStoredForm stored{};
    // The stored form can be shorter than its buffer; only the returned length is written.
    const std::size_t length = records::ToStoredForm(a, {}, stored);
    ASSERT_EQ(store::WriteRecord(p4, std::string(a.begin() + 2, a.begin() + 21),
                                 ConstByteSpan(stored).first(length)),
              0);
  }

  // A small code table in place of the demo's (its country templates kept).
  void ReplaceCodes() {
    std::string path = "SALES\\P3.DAT";
    store::Handle p3 = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &p3), 0);
    // Keys are gathered first and deleted after the walk, so that no delete happens while ReadNext
    // is stepping through the file.
    std::vector<std::string> doomed;
    std::vector<Byte> r(store::RecordLength(p3));
    (void)store::Start(p3, 0, "");
    while (store::ReadNext(p3, r) == 0) {
      if (r[2] != records::kCountries) doomed.emplace_back(r.begin() + 2, r.begin() + 12);
    }
    for (const std::string& key : doomed) ASSERT_EQ(store::DeleteRecord(p3, key), 0);
    // Each row is kind, code and description. MTG stands under kinds 0 and 1 with different texts,
    // "Meeting" and "Meet", so output shows which kind was looked up.
    const char* codes[][3] = {
        {"0", "CAL", "Phone call"},    {"0", "MTG", "Meeting"},   {"1", "MTG", "Meet"},
        {"2", "JSM", "Jane Smith"},    {"2", "RKL", "Robert K."}, {"3", "NY", "New York"},
        {"7", "BUY", "Buyer"},         {"9", "MR", "Mr."},        {"S", "ADV", "Advertisement"},
        {"I", "MFG", "Manufacturing"},
    };
    for (const auto& [kind, code, description] : codes) {
      std::vector<Byte> record(store::RecordLength(p3), 0);
      // The first two bytes hold the record's full length. The key follows at 2 and the
      // description at 12, which leaves ten bytes for the key.
      EncodeFixed16(record, static_cast<std::uint16_t>(record.size()));
      const std::string key = records::CodeKey(kind[0], code);
      std::copy(key.begin(), key.end(), record.begin() + 2);
      const std::string text = Padded(description, 20);
      std::copy(text.begin(), text.end(), record.begin() + 12);
      // Kind 2 also gets a longer name at 127, such as "Jane Smith (rep)", which differs from the
      // description so that a test can tell the two apart.
      if (kind[0] == '2') {
        const std::string name = Padded(std::string(description) + " (rep)", 30);
        std::copy(name.begin(), name.end(), record.begin() + 127);
      }
      ASSERT_EQ(store::WriteRecord(p3, key, record), 0);
    }
    ASSERT_EQ(store::CloseFile(p3), 0);
  }

  // Compiles export definitions of the text form into the demo's P5.DAT and P6.DAT.
  void DefineExports(const std::string& text) {
    const std::string dir = dir_ / "exports";
    std::filesystem::create_directories(dir);
    // Every call writes the same file name, so a second call replaces the earlier text before
    // compiling.
    ov::testing::WriteFile(dir + "/test.txt", text);
    (void)store::CloseAll();
    // The store is closed and initialised anew before the compile, so a handle opened earlier must
    // not be used after this call.
    ASSERT_EQ(store::Initialise(), 0);
    // CompileExports returns its error text; an empty string means success.
    ASSERT_EQ(setup::CompileExports(dir, "SALES"), "");
  }

  // Defines task `id` over the fixture contact alone (or, with `everyone`, over every
  // contact without a selection file) and builds its selection.
  void DefineTask(const std::string& id, bool everyone = false) {
    if (everyone) {
      // The X in the step line is only a placeholder: Export hands the name of the export to run
      // to RunStep itself.
      DefineTasks("task " + id + "\nselection A\nstep 1 EXPORT X\n");
      ASSERT_EQ(Build(id, {'-'}), 0);
      return;
    }
    DefineTasks("task " + id + "\nselection F\nstep 1 EXPORT X\n",
                {CriteriaRecord(id, "A", {{63, "EQ", "GOLDEN"}})});
    ASSERT_EQ(Build(id, {'-'}), 0);
    // Checks that the criterion matched this one contact, so a stray match in the demo data fails
    // here and not later in a test's expected output.
    ASSERT_EQ(SelectedNumbers(), std::vector<std::string>{number_});
  }

  // Runs the export `name` as EXPORT (REMOTE with `remote`) of task `id`.
  int Export(const std::string& id, const std::string& name, bool remote = false,
             std::vector<Byte> detail = {}, std::vector<console::KeyCode> keys = {},
             int typed_at = 0) {
    // Each call gets a new restart record, so an export does not pick up where an earlier one
    // stopped.
    std::vector<Byte> restart = FreshRestart(id);
    return RunStep(remote ? tasks::PerformRemote : tasks::PerformExport, id, detail, &restart,
                   std::move(keys), typed_at, name);
  }

  // Set by MakeFixture. number_ has to be the full ten characters, because ReplaceActivities
  // compares it with a ten-byte slice of each record.
  std::string number_, company_;
};

}  // namespace ov::exporting

#endif  // OV_TESTS_EXPORT_EXPORT_FIXTURE_H_
