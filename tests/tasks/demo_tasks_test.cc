// The batch tasks of the demo database through ov, headless: WELCOME writes a welcome
// letter for each New York contact into a file, FAXWELC faxes it to those with a fax number
// (the demo's fax command copies each fax into FAXSPOOL), QUALIFY changes the sales stage of
// the New York leads and nothing else, CALL-QL then gives each of them one phone call,
// PURGE-CALL deletes the phone calls before the date it asks and no other activity,
// STARTCHAIN and AUTOLTR send the first letter of a chain to each New York contact, the
// export tasks CSVALL, NYCARDS, ACDEXP and REMOTE write their files and REMOTE clears the
// change marks; and a DELETE task on a generated database removes the contacts of its key
// range with their activities.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "forms/dates.h"
#include "selection/selection_fixture.h"
#include "settings/options_record.h"
#include "store/scoped_file.h"
#include "tasks/screen_wait.h"
#include "testing/standins.h"

namespace ov::tasks {
namespace {

using namespace selection;  // the selection fixture

using ov::testing::ChildProcess;

// Byte positions in a contact record, handed to Contact::Text together with a width. The text
// comes back padded with spaces, so the three-character sales stage compares with "LD " and not
// "LD".
constexpr int kState = 152, kSalesStage = 452, kFirstName = 199, kNextLetter = 329,
              kChangeMark = 393;
// Start adds these to the environment of each run, so the tests can wait for text in the dumped
// screens and answer with keys.
const std::vector<std::string> kHeadless = {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="};

// Runs ov as a separate process on the test's own system directory, then reads the same data files
// from the test process. The two must take turns: Start closes the store's files here before it
// launches ov, and a test waits for the exit before it reads results.
class DemoTasksTest : public SelectionTest {
 protected:
  // Launches one task and returns at once; the caller drives the prompts and collects the exit
  // code. Entries in env come before the headless settings, and an empty user leaves out the
  // --user argument.
  std::unique_ptr<ChildProcess> Start(const std::string& task, const std::string& user = "",
                                      std::vector<std::string> env = {}) {
    (void)store::CloseAll();
    std::vector<std::string> args{ov::testing::OvPath(), "--system", dir_ / "sys", "--task", task};
    if (!user.empty()) args.insert(args.end(), {"--user", user});
    env.insert(env.end(), kHeadless.begin(), kHeadless.end());
    // The output file is named after the task, so a second run of the same task in one test uses
    // the same path.
    return std::make_unique<ChildProcess>(
        args, ov::testing::ChildOptions{dir_.path().string(), env, dir_ / (task + ".out")});
  }
  // Every activity: its key (contact, date, sequence) and code.
  std::map<std::string, std::string> Activities() {
    // The key is the 19 bytes from position 2: ten for the contact number, eight for the date and
    // one for the sequence. The tests therefore take substr(0, 10) for the contact and substr(10,
    // 8) for the date. The code is the three bytes that follow.
    std::map<std::string, std::string> all;
    std::string path = "SALES\\P4.DAT";
    store::Handle p4 = 0;
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_EQ(store::OpenFile(path, store::kOpenReadOnly, &p4), 0);
    std::vector<Byte> r(5000);
    (void)store::Start(p4, 0, "");
    // Any non-zero status ends the loop, the end of the file as well as a read error.
    while (store::ReadNext(p4, r) == 0)
      all[std::string(r.begin() + 2, r.begin() + 21)] = std::string(r.begin() + 21, r.begin() + 24);
    (void)store::CloseAll();
    return all;
  }
};

// Compares each contact after the run with its state before it, matched by number, so a change to
// a stage outside the New York leads fails as well as a missed lead.
TEST_F(DemoTasksTest, QualifyTurnsNewYorkLeadsIntoQualified) {
  const std::vector<Contact> before = Contacts();
  int leads = 0;
  for (const Contact& c : before)
    leads += c.Text(kState, 2) == "NY" && c.Text(kSalesStage, 3) == "LD ";
  // Without a lead in the data the comparison below would hold even if the task did nothing.
  ASSERT_GT(leads, 0);
  auto ov = Start("QUALIFY");
  // Each key is sent only once its prompt is on the screen; "-" then lets the task run on the
  // finished selection.
  ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
  ov->Write("-");
  ASSERT_TRUE(WaitForScreen(*ov, "The New York leads are qualified now"));
  ov->Write("x");
  ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection"));
  ov->Write("n");
  EXPECT_EQ(ov->Wait(), 0);

  // The pointers refer to elements of before, which is const and outlives the map.
  std::map<std::string, const Contact*> old;
  for (const Contact& c : before) old[c.number] = &c;
  const std::vector<Contact> after = Contacts();
  ASSERT_EQ(after.size(), before.size());
  for (const Contact& c : after) {
    // at() throws for a number that was not there before, so a new contact fails the test and is
    // not silently compared with an empty one.
    const Contact& was = *old.at(c.number);
    const bool lead = was.Text(kState, 2) == "NY" && was.Text(kSalesStage, 3) == "LD ";
    // A New York "LD " must become "QL "; a New York "QL " or an "LD " from another state must
    // stay as it was.
    EXPECT_EQ(c.Text(kSalesStage, 3), lead ? "QL " : was.Text(kSalesStage, 3)) << c.number;
  }
}

TEST_F(DemoTasksTest, WelcomeWritesTheWelcomeLetterOfEachNewYorkContactIntoAFile) {
  // A multiset, because two contacts may share a first name and each must have a letter of their
  // own.
  std::multiset<std::string> greetings;
  for (const Contact& c : Contacts()) {
    if (c.Text(kState, 2) != "NY") continue;
    std::string first = c.Text(kFirstName, 15);
    // Cuts the padding: for "Ann" and twelve spaces the last non-space is at 2, so erasing starts
    // at 3. A blank field gives npos, which wraps to 0 when one is added, and the name becomes
    // empty.
    first.erase(first.find_last_not_of(' ') + 1);
    greetings.insert("Dear " + first + ",");
  }
  ASSERT_GT(greetings.size(), 0u);
  auto ov = Start("WELCOME");
  ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
  ov->Write("-");
  ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection")) << ov->Dumps().back();
  ov->Write("n");
  EXPECT_EQ(ov->Wait(), 0);
  // Each letter's greeting: one letter a contact.
  std::multiset<std::string> printed;
  std::istringstream letters(ov::testing::ReadFile(dir_ / "sys/WELCOME.TXT"));
  for (std::string line; std::getline(letters, line);) {
    // Takes the text from "Dear " up to and including the comma. In "Dear Ann," the comma is at 8,
    // so 8 - 0 + 1 = 9 characters are kept.
    const std::size_t dear = line.find("Dear ");
    if (dear != std::string::npos)
      printed.insert(line.substr(dear, line.find(',', dear) - dear + 1));
  }
  EXPECT_EQ(printed, greetings);
}

TEST_F(DemoTasksTest, WelcomeInAWordProcessorIsOneMergeOfTheContactsInTheirOrder) {
  // WordPerfect 5.1 as the system's word processor, stand-ins for it and its helpers; the
  // welcome letter's document merges the first and the last name.
  {
    // The record is read, changed in two places and written back, so the other options keep their
    // values. The inner scope ends the file's use before ov starts.
    store::ScopedFile parm("PARM.SYS", store::kOpenNormal);
    std::array<Byte, settings::kOptionsRecordSize> options{};
    ASSERT_EQ(store::ReadRecord(parm.handle(), settings::kOptionsKey, options), 0);
    options[39] = '3';
    // A bare program name, found through PATH; the test puts its own bin directory first there.
    layout::PutText(options, settings::OptionsField("word processor path"), "wpstub");
    ASSERT_EQ(store::WriteRecord(parm.handle(), settings::kOptionsKey, options), 0);
  }
  const std::string sys = dir_ / "sys", kept = dir_ / "kept";
  std::filesystem::create_directories(dir_ / "bin");
  std::filesystem::create_directories(kept);
  ASSERT_TRUE(ov::testing::WriteScript(dir_ / "bin/run-wp", ov::testing::KeepNamedFiles(kept)));
  ASSERT_TRUE(ov::testing::WriteScript(dir_ / "bin/wpstub", "exit 0\n"));
  ASSERT_TRUE(ov::testing::WriteScript(sys + "/FREE-RUN", "exit 0\n"));
  ov::testing::WriteFile(sys + "/RUN-WP.MAC", "{%s}{%s}\r\n");
  // The length is given because the text holds zero bytes; without it the string would end at the
  // first of them.
  const std::string prefix("\xFFWPC\x10\0\0\0\x01\x0A\x00\x01\0\0\0\0", 16);
  // The literals are split after \xDE because a hex escape takes in every hex digit that follows,
  // and the F of FLD would become part of it.
  ov::testing::WriteFile(sys + "/DOCS/WELCOM.DOC", prefix +
                                                       "Dear \x36\xDE"
                                                       "FLD31~ \x36\xDE"
                                                       "FLD33~,");
  std::multiset<std::string> expected;
  for (const Contact& c : Contacts()) {
    if (c.Text(kState, 2) != "NY") continue;
    std::string first = c.Text(kFirstName, 15), last = c.Text(215, 20);
    first.erase(first.find_last_not_of(' ') + 1);
    last.erase(last.find_last_not_of(' ') + 1);
    expected.insert(first + " " + last);
  }
  auto ov = Start("WELCOME", "", {"PATH=" + (dir_ / "bin") + ":" + std::getenv("PATH")});
  ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
  ov->Write("-");
  ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection")) << ov->Dumps().back();
  ov->Write("n");
  EXPECT_EQ(ov->Wait(), 0);

  // One data file: the names, then a record a contact, sorted by last name.
  std::vector<std::string> data;
  for (const auto& f : std::filesystem::directory_iterator(kept)) {
    if (f.path().extension() == ".DAT") data.push_back(ov::testing::ReadFile(f.path()));
  }
  // A single data file shows that all the contacts went into one merge and not into one for each
  // letter.
  ASSERT_EQ(data.size(), 1u);
  // Both markers hold zero bytes, so their lengths, 9 and 11, are given explicitly.
  const std::string value_end("\xDE\x31\x04\x00\x04\x00\x31\xDE\x0A", 9);
  const std::string record_end("\xDE\x34\x06\x00\x09\x00\x06\x00\x34\xDE\x0A", 11);
  // The first record end closes the record of field names; the contacts begin right after it.
  std::size_t at = data[0].find(record_end);
  ASSERT_NE(at, std::string::npos);
  std::multiset<std::string> merged;
  std::string previous_last;
  // The body leaves at on the record's end marker and the step moves past it. With "Ann" and "Lee"
  // from 0, the first name ends at 3, the last name runs from 12 to 15, the record end is at 24
  // and the next record starts at 35.
  for (at += record_end.size(); at < data[0].size(); at += record_end.size()) {
    const std::size_t first_end = data[0].find(value_end, at);
    const std::size_t last_end = data[0].find(value_end, first_end + value_end.size());
    ASSERT_NE(last_end, std::string::npos);
    const std::string first = data[0].substr(at, first_end - at);
    const std::string last =
        data[0].substr(first_end + value_end.size(), last_end - first_end - value_end.size());
    // The empty starting value lets the first record pass; equal last names are allowed.
    EXPECT_LE(previous_last, last);
    previous_last = last;
    merged.insert(first + " " + last);
    at = last_end + value_end.size();
    // Stops the walk if a record holds more than the two names, since every later position would
    // be wrong.
    ASSERT_EQ(data[0].compare(at, record_end.size(), record_end), 0);
  }
  EXPECT_EQ(merged, expected);
  // In this mode the letters go to the word processor, so the step's text file must not appear.
  EXPECT_FALSE(std::filesystem::exists(sys + "/WELCOME.TXT"));
}

TEST_F(DemoTasksTest, WelcomeInOdtDocumentsIsOneDocumentAPageAContactWithItsDataFile) {
  // ODT and DOCX documents as the system's word processor: the welcome letter's document is
  // the demo's DOCS/WELCOM.ODT, and the step's output file gets the merged letters.
  {
    store::ScopedFile parm("PARM.SYS", store::kOpenNormal);
    std::array<Byte, settings::kOptionsRecordSize> options{};
    ASSERT_EQ(store::ReadRecord(parm.handle(), settings::kOptionsKey, options), 0);
    // This byte selects the kind of word processor; the extension set below then decides which
    // document is looked up.
    options[39] = '6';
    layout::PutText(options, settings::OptionsField("document extension"), "ODT");
    ASSERT_EQ(store::WriteRecord(parm.handle(), settings::kOptionsKey, options), 0);
  }
  std::multiset<std::string> expected;
  for (const Contact& c : Contacts()) {
    if (c.Text(kState, 2) != "NY") continue;
    std::string first = c.Text(kFirstName, 15);
    first.erase(first.find_last_not_of(' ') + 1);
    expected.insert(first);
  }
  // At least two letters are needed, or the count of page breaks would prove nothing.
  ASSERT_GT(expected.size(), 1u);
  auto ov = Start("WELCOME");
  ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
  ov->Write("-");
  ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection")) << ov->Dumps().back();
  ov->Write("n");
  EXPECT_EQ(ov->Wait(), 0);

  // The document as LibreOffice's own library reads it: a page for each contact after the
  // first, each greeting merged; the data file as Python's csv module reads it.
  const std::string document = dir_ / "welcome.odt";
  // The step's output keeps its .TXT name although it holds an ODT document; the copy gives the
  // reader the matching extension.
  std::filesystem::copy_file(dir_ / "sys/WELCOME.TXT", document);
  const std::string samples = OV_SOURCE_DIR "/tests/documents/document_samples.py";
  // Runs a program and returns what it printed. Both calls reuse read.out, which works because the
  // text is copied into a stream before the next call.
  const auto output = [this](const std::vector<std::string>& argv) {
    ov::testing::ChildOptions options;
    options.output_file = dir_ / "read.out";
    EXPECT_EQ(ov::testing::RunProgram(argv, options), 0)
        << ov::testing::ReadFile(dir_ / "read.out.err");
    return ov::testing::ReadFile(dir_ / "read.out");
  };
  std::istringstream read(output({"/usr/bin/python3", samples, "read", document}));
  std::multiset<std::string> greeted;
  std::size_t pages = 0;
  for (std::string line; std::getline(read, line);) {
    pages += line == "=== page ===";
    // Only the name is kept: in "Dear Ann," it starts at 5 and the comma is at 8, which leaves
    // three characters.
    if (line.starts_with("Dear ")) greeted.insert(line.substr(5, line.find(',') - 5));
    EXPECT_EQ(line.find('['), std::string::npos) << line;
  }
  EXPECT_EQ(greeted, expected);
  // Breaks stand between letters, so three contacts give two page lines.
  EXPECT_EQ(pages, expected.size() - 1);
  std::istringstream rows(output({"/usr/bin/python3", samples, "csv", dir_ / "sys/WELCOME.csv"}));
  std::vector<std::string> lines;
  for (std::string line; std::getline(rows, line);) lines.push_back(line);
  // One row of headings and one for each contact.
  ASSERT_EQ(lines.size(), expected.size() + 1);
  EXPECT_NE(lines[0].find("\"First Name\""), std::string::npos) << lines[0];
}

TEST_F(DemoTasksTest, FaxWelcomeFaxesTheWelcomeLetterToEachNewYorkContactWithAFax) {
  // Each fax's file name: the number dialled (long distance) and the company's name; the
  // faxes to one company are numbered copies beside the last.
  std::multiset<std::string> expected;
  for (const Contact& c : Contacts()) {
    std::string fax = c.Text(373, 10), company = c.Text(12, 30);
    // A fax field of ten spaces means the contact has no fax number and must get no fax.
    if (c.Text(kState, 2) != "NY" || fax == std::string(10, ' ')) continue;
    // Trimming has to come before the replacement, or the padding would turn into a row of dashes
    // at the end of the name.
    company.erase(company.find_last_not_of(' ') + 1);
    std::replace(company.begin(), company.end(), ' ', '-');
    std::string first = c.Text(kFirstName, 15);
    first.erase(first.find_last_not_of(' ') + 1);
    // For fax 2125551234, company "ACME INC" and first name Ann this is
    // "FAX-12125551234-ACME-INC.TXT Dear Ann,".
    expected.insert("FAX-1" + fax + "-" + company + ".TXT Dear " + first + ",");
  }
  ASSERT_GT(expected.size(), 0u);
  auto ov = Start("FAXWELC");
  ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
  ov->Write("-");
  ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection")) << ov->Dumps().back();
  ov->Write("n");
  EXPECT_EQ(ov->Wait(), 0);
  std::multiset<std::string> sent;
  // Every file in the spool is counted, so a fax to a contact who should have none fails the
  // comparison.
  for (const auto& file : std::filesystem::directory_iterator(dir_ / "sys/FAXSPOOL")) {
    const std::string text = ov::testing::ReadFile(file.path());
    const std::size_t dear = text.find("Dear ");
    ASSERT_NE(dear, std::string::npos) << file.path();
    std::string name = file.path().filename().string();
    // Drops whatever follows .TXT, so that the numbered copies count under the same name as the
    // last fax.
    name.erase(name.find(".TXT") + 4);
    sent.insert(name + " " + text.substr(dear, text.find(',', dear) - dear + 1));
  }
  EXPECT_EQ(sent, expected);
}

// STARTCHAIN puts the New York contacts on the letter chain, AUTOLTR sends each the chain's
// first letter and moves it on to the second; run again the same day it sends none.
TEST_F(DemoTasksTest, AutoLettersSendTheFirstLetterOfTheChainOnceToEachNewYorkContact) {
  std::multiset<std::string> greetings;
  for (const Contact& c : Contacts()) {
    if (c.Text(kState, 2) != "NY") continue;
    std::string first = c.Text(kFirstName, 15);
    first.erase(first.find_last_not_of(' ') + 1);
    greetings.insert("Dear " + first + ",");
  }
  ASSERT_GT(greetings.size(), 0u);
  // The order matters: the contacts must be on the chain before the first AUTOLTR, and the second
  // AUTOLTR repeats it on the state the first one left.
  for (const char* task : {"STARTCHAIN", "AUTOLTR", "AUTOLTR"}) {
    auto ov = Start(task);
    ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt)) << task;
    ov->Write("-");
    ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection")) << task << "\n" << ov->Dumps().back();
    ov->Write("n");
    ASSERT_EQ(ov->Wait(), 0) << task;
    std::multiset<std::string> printed;
    std::istringstream letters(ov::testing::ReadFile(dir_ / "sys/AUTOLTR.TXT"));
    for (std::string line; std::getline(letters, line);) {
      const std::size_t dear = line.find("Dear ");
      if (dear != std::string::npos)
        printed.insert(line.substr(dear, line.find(',', dear) - dear + 1));
    }
    // The conversion to std::string makes this a comparison of text; two char pointers would be
    // compared by address. The letters read after STARTCHAIN are not checked.
    if (task == std::string("AUTOLTR")) {
      // On the second run greetings is empty, so the output file must not still hold the letters
      // of the first run either.
      EXPECT_EQ(printed, greetings) << task;
      greetings.clear();  // the second run sends none
    }
  }
  for (const Contact& c : Contacts()) {
    // Contacts outside New York must keep six spaces here, which shows that they were never put on
    // the chain.
    EXPECT_EQ(c.Text(kNextLetter, 6), c.Text(kState, 2) == "NY" ? "CHAIN2" : "      ") << c.number;
  }
}

TEST_F(DemoTasksTest, CallQualifiedGivesEachQualifiedNewYorkLeadOneCall) {
  {
    // The block ends the first child process before the second task is started.
    auto ov = Start("QUALIFY");
    ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
    ov->Write("-");
    ASSERT_TRUE(WaitForScreen(*ov, "The New York leads are qualified now"));
    ov->Write("x");
    ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection"));
    ov->Write("n");
    ASSERT_EQ(ov->Wait(), 0);
  }
  // Read back after the run, so it also holds New York contacts that were already qualified before
  // it.
  std::set<std::string> qualified;
  for (const Contact& c : Contacts()) {
    if (c.Text(kState, 2) == "NY" && c.Text(kSalesStage, 3) == "QL ") qualified.insert(c.number);
  }
  ASSERT_GT(qualified.size(), 0u);
  // Taken after QUALIFY and before CALL-QL, so that the keys missing from it are the activities
  // CALL-QL added.
  const std::map<std::string, std::string> before = Activities();
  auto ov = Start("CALL-QL", "ABC");
  ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
  ov->Write("-");
  ASSERT_TRUE(WaitForScreen(*ov, "Enter the Activity Date"));
  // F5 fills in today's date, which the checks on the new activities rely on.
  ov->Write("<F5>");
  ASSERT_TRUE(WaitForScreen(*ov, "Enter the Follow-up Date"));
  ov->Write("<F5>");
  ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection")) << ov->Dumps().back();
  ov->Write("n");
  EXPECT_EQ(ov->Wait(), 0);

  const std::string today = forms::DateText(forms::Today());
  std::map<std::string, int> calls;
  for (const auto& [key, code] : Activities()) {
    if (before.count(key) != 0) continue;
    EXPECT_EQ(code, "CAL") << key;
    EXPECT_EQ(key.substr(10, 8), today) << key;
    ++calls[key.substr(0, 10)];
  }
  // This must come before the loop below, because calls[number] adds a zero entry for a contact
  // without a call and would change the size.
  EXPECT_EQ(calls.size(), qualified.size());
  for (const std::string& number : qualified) EXPECT_EQ(calls[number], 1) << number;
  for (const Contact& c : Contacts()) {
    if (qualified.count(c.number) == 0) continue;
    EXPECT_EQ(c.Text(303, 8), today) << c.number;  // the latest activity
    EXPECT_EQ(c.Text(311, 3), "CAL") << c.number;
  }
}

// Works out from the earlier activities which ones must go, then checks every earlier key. The
// total shows in addition that the task added no activity.
TEST_F(DemoTasksTest, PurgeCallDeletesThePhoneCallsBeforeTheDateAsked) {
  const std::map<std::string, std::string> before = Activities();
  const std::string today = forms::DateText(forms::Today());
  int old_calls = 0;
  // The dates are compared as text. A call dated today is not before the date asked and must
  // remain.
  for (const auto& [key, code] : before) old_calls += code == "CAL" && key.substr(10, 8) < today;
  ASSERT_GT(old_calls, 0);
  auto ov = Start("PURGE-CALL");
  ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
  ov->Write("-");
  // The date of condition B is asked: F5 gives today.
  ASSERT_TRUE(WaitForScreen(*ov, "Delete activity records if"));
  ov->Write("<F5>");
  ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection")) << ov->Dumps().back();
  ov->Write("n");
  EXPECT_EQ(ov->Wait(), 0);

  const std::map<std::string, std::string> after = Activities();
  EXPECT_EQ(after.size() + old_calls, before.size());
  for (const auto& [key, code] : before) {
    const bool gone = code == "CAL" && key.substr(10, 8) < today;
    EXPECT_EQ(after.count(key), gone ? 0u : 1u) << key;
  }
}

// The same helpers on a generated database in place of the demo's, since SetUp is replaced here.
class GeneratedTasksTest : public DemoTasksTest {
 protected:
  void SetUp() override { SetUpWith(400); }
};

TEST_F(DemoTasksTest, TheExportTasksWriteTheirFilesAndRemoteClearsTheMarks) {
  const std::vector<Contact> contacts = Contacts();
  int ny = 0;
  for (const Contact& c : contacts) ny += c.Text(kState, 2) == "NY";
  ASSERT_GT(ny, 0);
  // Three contacts changed since the last remote export.
  std::set<std::string> marked;
  // Marks contacts 0, 7 and 14 of the list, so the data must hold at least fifteen contacts.
  for (std::size_t i = 0; i < 3; ++i) {
    Change(contacts[i * 7].number, {{kChangeMark, "Y"}});
    marked.insert(contacts[i * 7].number);
  }
  // Each entry is the task, its file and the expected number of line ends, with -1 for no such
  // check. The cast to int gives all the tuples one type, which the braced list needs. CSVALL has
  // one line more than there are contacts.
  for (const auto& [task, file, lines] :
       {std::tuple{"CSVALL", "CONTACTS.CSV", static_cast<int>(contacts.size()) + 1},
        std::tuple{"NYCARDS", "NEWYORK.VCF", -1}, std::tuple{"ACDEXP", "EXPORT.ACD", -1},
        std::tuple{"REMOTE", "REMOTE.ACD", -1}}) {
    SCOPED_TRACE(task);
    auto ov = Start(task);
    ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
    ov->Write("-");
    ASSERT_TRUE(WaitForScreen(*ov, "The export is done"));
    ov->Write("x");
    ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection"));
    ov->Write("n");
    EXPECT_EQ(ov->Wait(), 0);
    const std::string text = ov::testing::ReadFile(dir_ / "sys" + "/" + file);
    if (lines > 0) {
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), lines);
    }
    if (std::string(task) == "NYCARDS") {
      int cards = 0;
      // The increment moves past the start of the match just found; without it the search would
      // find the same card forever.
      for (std::size_t at = 0; (at = text.find("BEGIN:VCARD", at)) != std::string::npos; ++at) {
        ++cards;
      }
      EXPECT_EQ(cards, ny);
    }
    if (std::string(task) == "REMOTE") {
      for (const Contact& c : contacts) {
        // Checks both ways: a marked contact must be in the file and an unmarked one must not.
        EXPECT_EQ(text.find("P,\"" + c.number + "\"") != std::string::npos,
                  marked.count(c.number) == 1)
            << c.number;
      }
    }
  }
  EXPECT_GT(ov::testing::ReadFile(dir_ / "sys/CONTACTS-ACT.CSV").size(), 0u);
  // Read again from the store, because contacts still holds the state from before the marks were
  // set.
  for (const Contact& c : Contacts()) EXPECT_NE(c.Text(kChangeMark, 1), "Y") << c.number;
}

TEST_F(GeneratedTasksTest, DeleteRemovesTheContactsOfItsKeyRangeWithTheirActivities) {
  // The task selects by a key range and has DELETE as its one step; the checks below expect the
  // range to cover the companies that begin with A.
  DefineTasks("task DROP\nselection A\nrange PM 1 A\nstep 1 DELETE\n");
  const std::vector<Contact> before = Contacts();
  const std::map<std::string, std::string> activities = Activities();
  std::set<std::string> doomed;
  for (const Contact& c : before) {
    // Case is ignored, so "acme" counts as well as "Acme". The cast is needed because toupper is
    // undefined for negative char values.
    if (std::toupper(static_cast<unsigned char>(c.Text(12, 1)[0])) == 'A') doomed.insert(c.number);
  }
  ASSERT_GT(doomed.size(), 0u);
  // Some contacts must lie outside the range, or a task that deleted everything would pass.
  ASSERT_LT(doomed.size(), before.size());
  auto ov = Start("DROP");
  ASSERT_TRUE(WaitForScreen(*ov, kSelectionBuilt));
  ov->Write("-");
  ASSERT_TRUE(WaitForScreen(*ov, "Delete every selected contact"));
  ov->Write("y");
  ASSERT_TRUE(WaitForScreen(*ov, "Keep the selection"));
  ov->Write("n");
  EXPECT_EQ(ov->Wait(), 0);

  std::set<std::string> left;
  for (const Contact& c : Contacts()) left.insert(c.number);
  for (const Contact& c : before) EXPECT_EQ(left.count(c.number), doomed.count(c.number) ? 0u : 1u);
  const std::map<std::string, std::string> after = Activities();
  for (const auto& [key, code] : activities) {
    // The first ten characters of an activity's key are its contact's number, so each activity
    // must share the fate of its contact.
    EXPECT_EQ(after.count(key), doomed.count(key.substr(0, 10)) ? 0u : 1u) << key;
  }
}

}  // namespace
}  // namespace ov::tasks
