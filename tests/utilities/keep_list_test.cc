// The keep lists: the report's pages and groups, and the programs on a demo installation
// against golden reports.

#include "utilities/ovkeep/keep_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "utilities_fixture.h"

namespace ov::keep {
namespace {

using testing::ReadFile;

// A task header of P7.DAT: key at 2, description at 14.
std::vector<Byte> Task(const std::string& id, const std::string& description) {
  std::vector<Byte> record(146, 0);
  record[0] = 146;
  std::copy(id.begin(), id.end(), record.begin() + 2);
  std::copy(description.begin(), description.end(), record.begin() + 14);
  return record;
}

std::string Key(const std::vector<Byte>& record, std::size_t length) {
  return std::string(record.begin() + 2, record.begin() + 2 + length);
}

const std::string kHeading = "Circle those Contact Tasks you want kept";

TEST(KeepReportTest, PagesAndGroups) {
  const KeepProgram& tasks = *FindKeepProgram("ovkeeptask");
  struct Case {
    const char* name;
    std::vector<std::string> ids;  // task ids, each its own record
    std::string expected;
  } cases[] = {
      {"empty", {}, "\n" + kHeading + "\n\n\f"},
      {"groups by first character",
       {"AAAAAAAAAA", "ABBBBBBBBB", "BCCCCCCCCC"},
       "\n" + kHeading + "\n\n\nAAAAAAAAAA d\nABBBBBBBBB d\n\nBCCCCCCCCC d\n\f"},
      {"keys of other lengths left out",
       {"SHORT", "TENLETTERS", std::string("TENLETTERS") + "01"},
       "\n" + kHeading + "\n\n\nTENLETTERS d\n\f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeepReport report(tasks);
    for (const std::string& id : c.ids) {
      std::vector<Byte> record = Task(id.substr(0, 10), "d");
      report.Add(id, record);
    }
    std::string expected = c.expected;
    // Descriptions are "%30.30s": right-aligned in 30 columns.
    for (std::size_t at = 0; (at = expected.find(" d\n", at)) != std::string::npos; at += 32) {
      expected.replace(at, 3, " " + std::string(29, ' ') + "d\n");
    }
    EXPECT_EQ(report.Finished(), expected);
  }
}

TEST(KeepReportTest, APageHoldsFiftySixLinesBelowItsHeading) {
  KeepReport report(*FindKeepProgram("ovkeeptask"));
  for (int i = 0; i < 57; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "T%09d", i);
    std::vector<Byte> record = Task(id, "task");
    report.Add(Key(record, 10), record);
  }
  const std::string text = report.Finished();
  const std::size_t feed = text.find('\f');
  ASSERT_NE(feed, std::string::npos);
  // The heading block (3 lines), the group's empty line and 55 tasks fill the first page.
  const std::string first_page = text.substr(0, feed);
  EXPECT_EQ(std::count(first_page.begin(), first_page.end(), '\n'), 59);
  EXPECT_EQ(text.substr(feed), "\f" + kHeading + "\n\nT000000055" + std::string(27, ' ') +
                                   "task\nT000000056" + std::string(27, ' ') + "task\n\f");
}

class KeepProgramTest : public testing::UtilitiesTest {
 protected:
  // Adds definition headers to P5.DAT: kind letter, id, description at 9.
  void AddDefinitions(const std::vector<std::string>& definitions) {
    std::unique_ptr<recman::File> p5 = Open(Data("P5.DAT"));
    std::vector<std::uint8_t> key(recman::kMaxKeyLength);
    for (const std::string& d : definitions) {
      std::vector<std::uint8_t> record(704, ' ');
      record[0] = 704 & 0xFF;
      record[1] = 704 >> 8;
      std::copy(d.begin(), d.end(), record.begin() + 2);
      ASSERT_EQ(p5->Insert(record.data(), static_cast<std::uint16_t>(record.size()), 0, key.data()),
                0);
    }
  }
  // The golden report tests/utilities/golden/<name>; with OV_UPDATE_GOLDEN set `actual` is
  // written there first.
  std::string Golden(const std::string& name, const std::string& actual) {
    const std::string path = OV_SOURCE_DIR "/tests/utilities/golden/" + name;
    if (std::getenv("OV_UPDATE_GOLDEN") != nullptr) testing::WriteFile(path, actual);
    return ReadFile(path);
  }
};

TEST_F(KeepProgramTest, TheDemosTasksAndLetters) {
  AddDefinitions(
      {"LSALE01Thank you for your order", "LOFFER Special offer", "RMONTH1Monthly activities"});
  struct Case {
    const char* program;
    const char* report;
  } cases[] = {{"ovkeeptask", "REPORT-2"}, {"ovkeepltr", "REPORT-1"}, {"ovkeep5", "REPORT-1.CP5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ASSERT_EQ(Run(c.program, "nSALES<ENTER>"), 0);
    const std::string report = ReadFile(Sys() + "/" + c.report);
    EXPECT_EQ(report, Golden(std::string(c.program) + "." + c.report, report));
  }
}

TEST_F(KeepProgramTest, ANameNotThereIsAskedAgainAndAReportIsKeptUnlessAllowed) {
  testing::WriteFile(Sys() + "/REPORT-2", "an earlier report");
  ASSERT_EQ(Run("ovkeeptask", "nNOSUCH<ENTER><SNAP>SALES<ENTER>n"), 0);
  EXPECT_NE(ReadFile(Out()).find("The database 'NOSUCH' does not exist"), std::string::npos);
  EXPECT_EQ(ReadFile(Sys() + "/REPORT-2"), "an earlier report");

  ASSERT_EQ(Run("ovkeeptask", "nSALES<ENTER>y"), 0);
  const std::string report = ReadFile(Sys() + "/REPORT-2");
  EXPECT_EQ(report, Golden("ovkeeptask.REPORT-2", report));
}

}  // namespace
}  // namespace ov::keep
