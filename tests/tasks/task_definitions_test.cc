// Task definitions: the text form compiled into P7.DAT records at their offsets, written back
// out unchanged, and the mistakes the compiler names.

#include "tools/ovsetup/task_definitions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "store/record_manager.h"
#include "tasks/task_records.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "tools/ovsetup/installation.h"

namespace ov::setup {
namespace {

using namespace ov::tasks;

constexpr char kDefinitions[] = R"(
task BYDATE
description Follow-ups by date
selection F
maximum 500
sort 14 D
sort 23 A
range GE 2 M\xE9 x
next DAILY
unattended
criteria %10.10s01\x01\x02
step 1 LETTER LTR001
step 3 WAIT UNTIL 8:30
step 12 DELETE ACT
detail 1 \x00\x01 letter details
detail 12 A\\B

task DAILY
description Daily work with the contacts
selection A
no-selection-file
step 1 CONTACT

task SAMPLE
selection S
sample 3 2 10
step 2 PAUSE
detail 2 Press a key
)";

// The text form without the comment lines at its top.
std::string Body(const std::string& text) {
  std::size_t at = 0;
  while (text.compare(at, 1, "#") == 0) at = text.find('\n', at) + 1;
  return text.substr(at);
}

class TaskDefinitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    const auto table = UpperCollatingTable();
    ov::testing::WriteFile("UPPER.ALT", std::string(table.begin(), table.end()));
    (void)store::Initialise();
  }
  void TearDown() override { (void)store::CloseAll(); }

  ov::testing::TempDir dir_;
};

TEST_F(TaskDefinitionsTest, CompiledIntoP7DatAndWrittenBackTheSame) {
  TaskRecords records;
  ASSERT_EQ(ParseTaskDefinitions(kDefinitions, &records), "");
  ASSERT_EQ(WriteTaskFile(".", records), "");
  TaskRecords read;
  ASSERT_EQ(ReadTaskFile(".", &read), "");
  EXPECT_EQ(read, records);
  std::string error;
  const std::string text = TaskDefinitionsText(read, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(Body(text), kDefinitions);

  // Through the files: data/tasks/ to P7.DAT to a text file.
  ov::testing::WriteFile("in.txt", kDefinitions);
  ASSERT_EQ(CompileTasks(dir_.path().string(), "."), "");
  ASSERT_EQ(DecompileTasks(".", "out.txt"), "");
  EXPECT_EQ(Body(ov::testing::ReadFile("out.txt")), kDefinitions);
}

TEST_F(TaskDefinitionsTest, RecordsHoldTheSettingsAtTheirOffsets) {
  TaskRecords records;
  ASSERT_EQ(ParseTaskDefinitions(kDefinitions, &records), "");
  const std::string header_key("BYDATE    \0\0", 12);
  ASSERT_EQ(records.count(header_key), 1u);
  const std::vector<Byte>& h = records[header_key];
  ASSERT_EQ(h.size(), kTaskHeaderSize);
  EXPECT_EQ(DecodeFixed16(h), kTaskHeaderSize);
  EXPECT_EQ(std::string(h.begin() + 2, h.begin() + 14), header_key);
  EXPECT_EQ(std::string(h.begin() + 14, h.begin() + 32), "Follow-ups by date");
  EXPECT_EQ(h[44], 'F');
  EXPECT_EQ(DecodeFixed32(ConstByteSpan(h).subspan(46, 4)), 500u);
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(h).subspan(52, 2)), 14);
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(h).subspan(54, 2)), 23);
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(h).subspan(56, 2)), 0);
  EXPECT_EQ(h[72], 'D');
  EXPECT_EQ(std::string(h.begin() + 82, h.begin() + 93), "DAILY     Y");
  EXPECT_EQ(h[93], 5);  // GE
  EXPECT_EQ(h[94], '2');
  EXPECT_EQ(std::string(h.begin() + 95, h.begin() + 99), "M\xE9 x");
  EXPECT_TRUE(SortsByActivity(h));
  EXPECT_TRUE(IsUnattended(h));

  const std::vector<Byte>& daily = records[std::string("DAILY     \0\0", 12)];
  EXPECT_TRUE(WorksWithoutSelection(daily));
  EXPECT_EQ(daily[96], 254);
  EXPECT_EQ(daily[92], 'N');

  const std::vector<Byte>& steps = records["BYDATE    02"];
  ASSERT_EQ(steps.size(), kStepListSize);
  const auto entry = [&](int n) {
    return std::string(steps.begin() + 14 + (n - 1) * 16, steps.begin() + 14 + n * 16);
  };
  EXPECT_EQ(entry(1), "LETTER    LTR001");
  EXPECT_EQ(entry(2), std::string(16, ' '));
  EXPECT_EQ(entry(3), "WAIT UNTIL8:30  ");
  EXPECT_EQ(entry(12), "DELETE ACT      ");

  const std::vector<Byte>& detail = records["BYDATE    21"];  // step 12: "%2d" of 21
  ASSERT_EQ(detail.size(), 256u);
  EXPECT_EQ(std::string(detail.begin() + 14, detail.begin() + 18), std::string("A\\B\0", 4));
  EXPECT_EQ(records.count("SAMPLE    11"), 1u);  // step 2
  const std::vector<Byte>& criteria = records["BYDATE    01"];
  ASSERT_EQ(criteria.size(), kCriteriaSize);
  EXPECT_EQ(std::string(criteria.begin() + 14, criteria.begin() + 25), "%10.10s01\x01\x02");
}

TEST_F(TaskDefinitionsTest, MistakesAreNamedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"description x\n", "line 1: a task begins with \"task ID\""},
      {"task ELEVENCHARS\n", "line 1: a task id has 1 to 10 characters"},
      {"task T\ncolour red\n", "line 2: unknown setting: colour"},
      {"task T\nselection X\n", "line 2: the selection is A, F, S or R"},
      {"task T\nstep 13 PAUSE\n",
       "line 2: step takes a step number 1-12, a step kind and its "
       "argument"},
      {"task T\nstep 1 PAUSED\n", "line 2: no step kind of that name: PAUSED"},
      {"task T\nstep 1 PAUSE\nstep 1 DOS\n", "line 3: step 1 is given twice"},
      {"task T\nstep 1 REPORT TOOLONG\n", "line 2: a step argument has at most 6 characters"},
      {"task T\nselection F\nno-selection-file\n", "task T: no-selection-file needs selection A"},
      {"task T\ntask T\n", "line 2: task T is defined twice"},
      {"task T\nrange XX 0\n",
       "line 2: range takes an operator (PM NE LT GT LE GE EQ NF SF), a key number 0-9 and a "
       "value of at most 41 characters"},
      {"task T\ndetail 1 \\q\n",
       "line 2: detail takes a step number 1-12 and at most 4792 bytes, written as text"},
  };
  for (const Case& c : cases) {
    TaskRecords records;
    EXPECT_EQ(ParseTaskDefinitions(c.text, &records), c.error) << c.text;
  }
}

}  // namespace
}  // namespace ov::setup
