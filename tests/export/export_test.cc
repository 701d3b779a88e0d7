// Exports in process on the demo database: the delimited, fixed-field and untagged lines of
// the fixture contact against golden files; REMOTE's marks and the activities it bounds;
// the activity criteria; a stopped export, a full disk and an append leaving the file as
// they should; an export by e-mail; a file on a drive whose directory is a long path.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "criteria/criteria_block.h"
#include "export/export_fixture.h"
#include "export/export_run.h"
#include "export/vcard_text.h"
#include "merge/csv_text.h"
#include "tasks/delete_activities_step.h"

namespace ov::exporting {
namespace {

namespace fs = std::filesystem;

// Runs exports on a demo installation and checks the files, contact records and mail log they
// leave. The first test calls the text functions directly; each later one passes definition text
// to DefineExports, creates a task with DefineTask, runs it with Export and reads the output back.
// Contacts() reads the records afresh, so a test that changes contacts takes the copy it compares
// with after its own Change calls. Resource limits, signal handling and environment variables are
// put back before the export's result is asserted.
constexpr char kFields[] = "  fields 4 5 6 12 13 21 22 27 29 31 33 39 41 52 55 56 57 58 59\n";
constexpr char kAllTags[] =
    "  tag description D\n  tag code C\n  tag contact P\n  tag activity A\n  tag comment M\n"
    "  tag end E\n";

// The settings must bring their own indentation and end in a newline, since tests join several
// definitions into one text and the next export line has to start a new line.
std::string Definition(const std::string& name, const std::string& settings) {
  return "export " + name + "\n" + settings;
}

std::string Golden(const std::string& file, const std::string& output) {
  const std::string path = OV_SOURCE_DIR "/tests/export/golden/" + file;
  // The variable only has to exist, even empty. The golden file is then overwritten with this very
  // output before it is read back, so the comparison passes whatever the export wrote.
  if (std::getenv("OV_UPDATE_GOLDEN") != nullptr) ov::testing::WriteFile(path, output);
  return ov::testing::ReadFile(path);
}

// The files of the current directory whose names begin with `prefix`.
int FilesBeginningWith(const std::string& prefix) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(".")) {
    n += entry.path().filename().string().starts_with(prefix);
  }
  return n;
}

// Lines folded at 75 octets, a UTF-8 character never split; text values escaped; CSV fields
// quoted when they must be.
TEST(ExportTextTest, FoldsEscapesAndQuotes) {
  const std::string a74(74, 'a');
  // A continuation line starts with a blank that counts towards its 75 octets, so it holds 74
  // more: 150 octets fold into 75, 74 and 1. A two-octet character after 74 others would end at
  // octet 76, so it moves whole to the next line.
  const struct {
    std::string line, folded;
  } folds[] = {
      {"", "\r\n"},
      {std::string(75, 'a'), std::string(75, 'a') + "\r\n"},
      {std::string(76, 'a'), std::string(75, 'a') + "\r\n a\r\n"},
      {a74 + "\xc3\xbc", a74 + "\r\n \xc3\xbc\r\n"},            // ü would pass octet 75
      {a74 + "b\xe2\x82\xac", a74 + "b\r\n \xe2\x82\xac\r\n"},  // so would €
      {std::string(75 + 74 + 1, 'a'),
       std::string(75, 'a') + "\r\n " + std::string(74, 'a') + "\r\n a\r\n"},
  };
  for (const auto& f : folds) EXPECT_EQ(FoldVCardLine(f.line), f.folded) << f.line;
  EXPECT_EQ(EscapeVCardText("a\\b,c;d\ne"), "a\\\\b\\,c\\;d\\ne");

  const struct {
    const char* field;
    const char* written;
  } fields[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {" padded", "\" padded\""},
  };
  for (const auto& f : fields) {
    std::string record;
    merge::AppendCsvField(&record, f.field, true);
    EXPECT_EQ(record, f.written) << f.field;
  }
  EXPECT_EQ(merge::CsvRecord({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

TEST_F(ExportTest, LinesOfEachLayoutMatchTheirGoldenFiles) {
  const struct {
    const char* name;
    std::string settings;
    const char* golden;
  } cases[] = {
      {"GOLDA",
       "  format ACD\n  file GOLDA.TXT\n  codes\n  activities\n  comments\n" +
           std::string(kFields) + kAllTags,
       "delimited.txt"},
      {"GOLDF",
       "  format FFF\n  file GOLDF.TXT\n  codes\n  activities\n  comments\n" +
           std::string(kFields) + kAllTags,
       "fixed.txt"},
      {"PLAIN",
       "  format ACD\n  file PLAIN.TXT\n  code-descriptions\n  activities\n" + std::string(kFields),
       "untagged.txt"},
  };
  std::string text;
  for (const auto& c : cases) text += Definition(c.name, c.settings);
  DefineExports(text);
  DefineTask("GOLDEN");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Export("GOLDEN", c.name), selection::kStepDone);
    const std::string output = ov::testing::ReadFile(std::string(c.name) + ".TXT");
    EXPECT_EQ(output, Golden(c.golden, output));
    // Kept apart from the golden comparison, which cannot fail while the golden files are being
    // rewritten; this check still can.
    EXPECT_EQ(output.find("secret"), std::string::npos) << "a private activity went out";
  }
  // The fixed-field contact line is as long as its description lines say.
  const std::string fixed = ov::testing::ReadFile("GOLDF.TXT");
  std::size_t width = 0, at = 0;
  std::string contact_line;
  for (std::size_t end; (end = fixed.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = fixed.substr(at, end - at);
    // Tag, name, type, width, decimals, code kind, start column.
    if (line.starts_with("D") && line.size() == 1 + 15 + 1 + 2 + 1 + 1 + 4) {
      // The width follows the tag (1), the name (15) and the type (1), hence position 17. stoi
      // skips a leading blank, so a blank and an 8 count as 8.
      width += static_cast<std::size_t>(std::stoi(line.substr(17, 2)));
    }
    if (line.starts_with("P")) contact_line = line;
  }
  // The extra 1 is the tag letter: fields of widths 10 and 20 would make a line of 31.
  EXPECT_EQ(contact_line.size(), 1 + width);
  // Exported: today's date; the change mark is left to REMOTE.
  const selection::Contact after = Contacts().front();
  EXPECT_EQ(after.Text(kLastExport, 8), "20240315");
  EXPECT_EQ(after.Text(kChangeMark, 1), "Y");
}

TEST_F(ExportTest, RemoteTakesMarkedContactsAndActivitiesSinceTheirLastExport) {
  DefineExports(Definition("REMOTE",
                           "  format ACD\n  file REMOTE.TXT\n  activities\n"
                           "  fields 21\n  tag contact P\n  tag activity A\n"));
  DefineTask("REMOTE", true);
  std::vector<selection::Contact> before = Contacts();
  ASSERT_GE(before.size(), 3u);
  for (const selection::Contact& c : before) {
    // The fixture contact keeps its mark and all others lose theirs, so that after the next Change
    // exactly two contacts are known to be marked.
    if (c.number != number_) Change(c.number, {{kChangeMark, "N"}});
  }
  const std::string other = before[2].number;
  Change(other, {{kChangeMark, "Y"}});
  // The date is that of the meeting itself, 1 March 2024, so the test also shows that the bound
  // includes its own day.
  Change(number_, {{kLastExport, "20240301"}});
  // Read again after the changes, because the dates of unsent contacts are compared with this
  // copy.
  before = Contacts();

  ASSERT_EQ(Export("REMOTE", "REMOTE", true), selection::kStepDone);
  const std::string output = ov::testing::ReadFile("REMOTE.TXT");
  // The fixture's activities of 1 March 2024 on: the meeting, not the older call.
  EXPECT_NE(output.find("P,\"" + number_ + "\"\nA,\"03012024\",\"MTG\""), std::string::npos)
      << output;
  EXPECT_EQ(output.find("\"01051994\""), std::string::npos) << "older than the last export";
  EXPECT_NE(output.find("P,\"" + other + "\""), std::string::npos);
  const std::vector<selection::Contact> after = Contacts();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    const bool sent = after[i].number == number_ || after[i].number == other;
    EXPECT_EQ(output.find(after[i].number) != std::string::npos, sent) << after[i].number;
    EXPECT_EQ(after[i].Text(kChangeMark, 1), "N");
    EXPECT_EQ(after[i].Text(kLastExport, 8), sent ? "20240315" : before[i].Text(kLastExport, 8));
  }
  // Nothing is marked now: the next REMOTE writes no contact.
  ASSERT_EQ(Export("REMOTE", "REMOTE", true), selection::kStepDone);
  // An export without contacts still replaces the earlier file rather than leaving its lines in
  // place.
  EXPECT_EQ(ov::testing::ReadFile("REMOTE.TXT"), "");
}

TEST_F(ExportTest, TheStepsActivityCriteriaChooseTheActivities) {
  DefineExports(Definition("CRIT",
                           "  format ACD\n  file CRIT.TXT\n  activities\n  fields 21\n"
                           "  tag contact P\n  tag activity A\n"));
  DefineTask("CRIT");
  std::vector<Byte> detail(tasks::kActivityCriteriaOffset + criteria::kCriteriaBlockSize, 0);
  // The expression A names the first condition in the list, here field 13 equal to MTG.
  const std::vector<Byte> record = CriteriaRecord("CRIT", "A", {{13, "EQ", "MTG"}});
  // Only the criteria block is taken out of the task's criteria record; the rest of the step
  // detail stays zero.
  std::copy_n(record.begin() + criteria::kTaskCriteriaOffset, criteria::kCriteriaBlockSize,
              detail.begin() + kExportCriteriaOffset);
  ASSERT_EQ(Export("CRIT", "CRIT", false, detail), selection::kStepDone);
  const std::string output = ov::testing::ReadFile("CRIT.TXT");
  EXPECT_NE(output.find("A,\"03012024\",\"MTG\""), std::string::npos) << output;
  EXPECT_EQ(output.find("CAL"), std::string::npos) << output;
}

TEST_F(ExportTest, AStoppedOrFailedExportLeavesTheFileAndTheContactsAsTheyWere) {
  DefineExports(Definition("ALL", "  format FFF\n  file ALL.TXT\n") +
                Definition("APPEND", "  format ACD\n  file >APPEND.TXT\n  fields 21\n"));
  DefineTask("ALL", true);
  ov::testing::WriteFile("ALL.TXT", "the old export\n");
  const std::vector<selection::Contact> before = Contacts();

  // Esc at message 256, after a key pressed while the contacts are written.
  ASSERT_EQ(Export("ALL", "ALL", false, {}, {'x', console::kKeyEsc}, 20), selection::kStepStopped);
  EXPECT_EQ(TheSession().abort_flag, 1);
  // The flag lives in the shared session and outlasts the stopped run, so it is cleared before the
  // next export.
  TheSession().abort_flag = 0;
  EXPECT_EQ(ov::testing::ReadFile("ALL.TXT"), "the old export\n");

  // A disk that fills up: files may not grow past 64 KiB, which the record files' opens keep
  // to and the export needs several times over.
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  struct rlimit small = old_limit;
  small.rlim_cur = 64 * 1024;
  // By default SIGXFSZ ends the process at the first write past the limit. Ignored, it lets that
  // write fail with an error that the export can handle.
  const auto old_signal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is only stored here; a failed assertion would leave the test with the small limit
  // and the ignored signal still in force.
  const int full = Export("ALL", "ALL");
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
  std::signal(SIGXFSZ, old_signal);
  // A full disk still ends the step as done, so the result alone does not tell that the file was
  // left unreplaced.
  EXPECT_EQ(full, selection::kStepDone);
  EXPECT_EQ(ov::testing::ReadFile("ALL.TXT"), "the old export\n");
  EXPECT_EQ(FilesBeginningWith(".ov-export-"), 0);
  const std::vector<selection::Contact> after = Contacts();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].record, before[i].record);

  // A name with '>' appends.
  ov::testing::WriteFile("APPEND.TXT", "line before\n");
  ASSERT_EQ(Export("ALL", "APPEND"), selection::kStepDone);
  const std::string appended = ov::testing::ReadFile("APPEND.TXT");
  EXPECT_TRUE(appended.starts_with("line before\n\"")) << appended;
  // The definition has no tags or activities, so each contact gives one line: 100 contacts would
  // make 101 newlines with the old line.
  EXPECT_EQ(std::count(appended.begin(), appended.end(), '\n'),
            1 + static_cast<long>(after.size()));
}

TEST_F(ExportTest, ByEmailTheMessageFileIsCompleteAndNamedInTheGatewayLog) {
  DefineExports(Definition("MAILED",
                           "  format ACD\n  file UNUSED.TXT\n  fields 21 33\n"
                           "  tag contact P\n  email-to RKLINE OFFICE\n"
                           "  email-subject Weekly contacts\n  email-line 2 Second line\n"));
  DefineTask("MAILED");
  ASSERT_EQ(Export("MAILED", "MAILED"), selection::kStepDone);
  // With email-to the lines go to a message file and the definition's own file name is not used.
  EXPECT_FALSE(fs::exists("UNUSED.TXT"));
  const std::string log = ov::testing::ReadFile("EMAIL.LOG");
  const std::size_t f = log.find('F'), end = log.find("\r\n");
  ASSERT_EQ(f, 0u) << log;
  // Takes what lies between the last backslash of the first line and its CRLF. In F\A\M.TXT the
  // backslash is at 3 and the CRLF at 9, so 5 characters from position 4 give M.TXT.
  const std::string named = log.substr(log.rfind('\\', end) + 1, end - log.rfind('\\', end) - 1);
  const std::string message = ov::testing::ReadFile(named);
  EXPECT_TRUE(message.ends_with("\nP,\"" + number_ + "\",\"Smith\"\n")) << message;
  EXPECT_EQ(log.substr(end + 2, 9), "TEXPORT\r\n");
  EXPECT_NE(log.find("SWeekly contacts"), std::string::npos);
  EXPECT_NE(log.find("M2Second line"), std::string::npos);
  EXPECT_NE(log.find("DRKLINE"), std::string::npos);
  EXPECT_NE(log.find("DOFFICE"), std::string::npos);
  EXPECT_TRUE(log.ends_with("ZTerminate\r\n")) << log;
}

TEST_F(ExportTest, AFileOnADriveKeepsTheDrivesWholePath) {
  const fs::path drive = fs::current_path() / "a directory whose path is longer than thirty bytes";
  fs::create_directories(drive / "OUT");
  setenv("OV_DRIVE_X", drive.c_str(), 1);
  DefineExports(
      Definition("DRIVE", "  format ACD\n  drive X\n  file \\OUT\\DRIVE.TXT\n  fields 21\n"));
  DefineTask("DRIVE");
  // Kept in a variable so that the environment is restored before an assertion can end the test.
  const int result = Export("DRIVE", "DRIVE");
  unsetenv("OV_DRIVE_X");
  ASSERT_EQ(result, selection::kStepDone);
  EXPECT_EQ(ov::testing::ReadFile(drive / "OUT" / "DRIVE.TXT"), "\"" + number_ + "\"\n");
}

}  // namespace
}  // namespace ov::exporting
