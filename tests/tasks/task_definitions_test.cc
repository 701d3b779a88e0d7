// Task definitions: the text form compiled into P7.DAT records at their offsets, written back
// out unchanged, and the mistakes the compiler names.

#include "tools/ovsetup/task_definitions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "criteria/criteria_block.h"
#include "records/field_dictionary.h"
#include "selection/task_records.h"
#include "store/record_manager.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "tools/ovsetup/database_files.h"
#include "tools/ovsetup/dictionary_text.h"
#include "tools/ovsetup/installation.h"

namespace ov::setup {
namespace {

using namespace ov::selection;

// In the form the writer gives, with the fields of the demo's dictionaries: 12 activity
// date, 13 activity code, 27 State, 33 Last Name, 39 Follow-up Date, 44 Last Changed, 54 Sales
// Stage, 55 Expected Rev. (Dollar), 56 Probability (Percent), 57 Rating (Tiny), 58 Employees
// (Integer), 59 Best Call Time; of companies 38 Annual Revenue (Dollar).
constexpr char kDefinitions[] = R"(
task BLANK
selection F
criteria
step 1 PAUSE
  detail 1 A\\B

task BYDATE
description Follow-ups by date
selection F
maximum 500
sort 14 D
sort 23 A
range GE 2 M\xE9 x
next DAILY
unattended
criteria (27 EQ NY OR company 38 GE 1000000.00) AND 33 PM "O BRIEN" AND 12 EQ "?   1224" AND 56 LT 12.50
step 1 LETTER LTR001
  letter F copies 2 printer PLAIN no-form-check file C:\OUT\LETTERS.TXT
step 3 WAIT UNTIL 8:30
step 4 LETTER LTR002
  letter ask
step 5 UPDATE
  update 39 +00000107
  update 44
  update 54 QL
  update 55 +100.00
  update 56 =-2.50
  update 57 7
  update 58 -3
  update 59 0930
step 6 ACTIVITY
  activity 12 20240105
  activity 13 CAL
  activity 15 CAL
  activity 16 12.50
  activity 17 Call back about the offer
  activity 18 ~~~
step 12 DELETE ACT
  criteria 13 EQ CAL AND 12 LT 20200101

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

double DoubleAt(const std::vector<Byte>& record, std::size_t offset) {
  return layout::GetDouble(ConstByteSpan(record).subspan(offset, 8),
                           {"number", 0, 8, layout::Kind::kDouble});
}

std::string TextAt(const std::vector<Byte>& record, std::size_t offset, std::size_t width) {
  return std::string(record.begin() + offset, record.begin() + offset + width);
}

class TaskDefinitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    const auto table = UpperCollatingTable();
    ov::testing::WriteFile("UPPER.ALT", std::string(table.begin(), table.end()));
    (void)store::Initialise();
    // The demo's dictionaries, beside P7.DAT as in a database directory.
    std::string code_kinds;
    for (const char* name : {"DDB", "DCB"}) {
      ASSERT_EQ(
          CompileDictionary(OV_SOURCE_DIR "/data/dictionary/" + std::string(name) + ".txt", ".",
                            std::string(name) + ".SYS", kContactRecordLength, &code_kinds),
          "");
    }
    ASSERT_TRUE(records::ReadFieldDictionaryAt(records::kContactDictionaryFile, false, &contacts_));
    ASSERT_TRUE(records::ReadFieldDictionaryAt(records::kCompanyDictionaryFile, true, &companies_));
    records::ExtendDictionary(contacts_, true);
    records::ExtendDictionary(companies_, false);
  }
  void TearDown() override { (void)store::CloseAll(); }

  std::string Parse(const std::string& text, TaskRecords* records) {
    return ParseTaskDefinitions(text, records, {&contacts_, &companies_});
  }

  ov::testing::TempDir dir_;
  records::DictionaryBlock contacts_{};
  records::DictionaryBlock companies_{};
};

TEST_F(TaskDefinitionsTest, CompiledIntoP7DatAndWrittenBackTheSame) {
  TaskRecords records;
  ASSERT_EQ(Parse(kDefinitions, &records), "");
  ASSERT_EQ(WriteTaskFile(".", records), "");
  TaskRecords read;
  ASSERT_EQ(ReadTaskFile(".", &read), "");
  EXPECT_EQ(read, records);
  std::string error;
  const std::string text = TaskDefinitionsText(read, &error, {&contacts_, &companies_});
  EXPECT_EQ(error, "");
  EXPECT_EQ(Body(text), kDefinitions);

  // Through the files: data/tasks/ to P7.DAT to a text file, with the dictionaries beside.
  ov::testing::WriteFile("in.txt", kDefinitions);
  ASSERT_EQ(CompileTasks(dir_.path().string(), "."), "");
  ASSERT_EQ(DecompileTasks(".", "out.txt"), "");
  EXPECT_EQ(Body(ov::testing::ReadFile("out.txt")), kDefinitions);
}

TEST_F(TaskDefinitionsTest, RecordsHoldTheSettingsAtTheirOffsets) {
  TaskRecords records;
  ASSERT_EQ(Parse(kDefinitions, &records), "");
  const std::string header_key("BYDATE    \0\0", 12);
  ASSERT_EQ(records.count(header_key), 1u);
  const std::vector<Byte>& h = records[header_key];
  ASSERT_EQ(h.size(), selection::kTaskHeaderSize);
  EXPECT_EQ(DecodeFixed16(h), selection::kTaskHeaderSize);
  EXPECT_EQ(std::string(h.begin() + 2, h.begin() + 14), header_key);
  EXPECT_EQ(TextAt(h, 14, 18), "Follow-ups by date");
  EXPECT_EQ(h[44], 'F');
  EXPECT_EQ(DecodeFixed32(ConstByteSpan(h).subspan(46, 4)), 500u);
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(h).subspan(52, 2)), 14);
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(h).subspan(54, 2)), 23);
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(h).subspan(56, 2)), 0);
  EXPECT_EQ(h[72], 'D');
  EXPECT_EQ(TextAt(h, 82, 11), "DAILY     Y");
  EXPECT_EQ(h[93], 5);  // GE
  EXPECT_EQ(h[94], '2');
  EXPECT_EQ(TextAt(h, 95, 4), "M\xE9 x");
  EXPECT_TRUE(selection::TaskHeader(h).SortsByActivity());
  EXPECT_TRUE(selection::TaskHeader(h).Unattended());

  const std::vector<Byte>& daily = records[std::string("DAILY     \0\0", 12)];
  EXPECT_TRUE(selection::TaskHeader(daily).WorksWithoutSelection());
  EXPECT_EQ(daily[96], 254);
  EXPECT_EQ(daily[92], 'N');

  const std::vector<Byte>& steps = records["BYDATE    02"];
  ASSERT_EQ(steps.size(), selection::kStepListSize);
  EXPECT_EQ(TextAt(steps, 14, 16), "LETTER    LTR001");
  EXPECT_EQ(TextAt(steps, 30, 16), std::string(16, ' '));
  EXPECT_EQ(TextAt(steps, 46, 16), "WAIT UNTIL8:30  ");
  EXPECT_EQ(TextAt(steps, 14 + 11 * 16, 16), "DELETE ACT      ");
  EXPECT_EQ(TextAt(records["BLANK     10"], 14, 4), std::string("A\\B\0", 4));
  EXPECT_EQ(records.count("SAMPLE    11"), 1u);  // step 2: "%2d" of 11

  // The selection criteria: the conditions A to E in their order, the expression over them
  // and the field classes after the block.
  const std::vector<Byte>& c = records["BYDATE    01"];
  ASSERT_EQ(c.size(), selection::kCriteriaSize);
  EXPECT_EQ(TextAt(c, 14, 30), "(A OR B) AND C AND D AND E    ");
  const auto condition = [](std::size_t letter) { return 14 + 134 + 28 * letter; };
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(c).subspan(condition(0), 2)), 27);
  EXPECT_EQ(TextAt(c, condition(0) + 2, 26), "EQNY" + std::string(22, ' '));
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(c).subspan(condition(1), 2)), 38);
  EXPECT_EQ(DoubleAt(c, condition(1) + 4), 1000000.0);
  EXPECT_EQ(TextAt(c, condition(2) + 4, 8), "O BRIEN ");
  EXPECT_EQ(TextAt(c, condition(3) + 4, 8), "?   1224");
  EXPECT_EQ(DoubleAt(c, condition(4) + 4), 12.5);
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(c).subspan(condition(5), 2)), 0);
  EXPECT_EQ(TextAt(c, 876, 3), " 2 ");
  EXPECT_EQ(records["BLANK     01"].size(), selection::kCriteriaSize);

  // UPDATE: an action per field from offset 35, the values in a contact record from 212.
  const std::vector<Byte>& update = records["BYDATE    14"];
  ASSERT_EQ(update.size(), 2560u);
  const auto action = [&](int field) { return update[35 + field - 21]; };
  EXPECT_EQ(action(39), '+');
  EXPECT_EQ(action(44), 'Y');
  EXPECT_EQ(action(54), 'Y');
  EXPECT_EQ(action(55), '+');
  EXPECT_EQ(action(56), 'Y');
  EXPECT_EQ(action(58), '-');
  EXPECT_EQ(action(53), ' ');
  EXPECT_EQ(TextAt(update, 212 + 314, 8), "00000107");
  EXPECT_EQ(TextAt(update, 212 + 343, 8), std::string(8, ' '));
  EXPECT_EQ(TextAt(update, 212 + 452, 3), "QL ");
  EXPECT_EQ(DoubleAt(update, 212 + 455), 100.0);
  EXPECT_EQ(DoubleAt(update, 212 + 463), -2.5);
  EXPECT_EQ(update[212 + 471], 7);
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(update).subspan(212 + 472, 2)), 3);
  EXPECT_EQ(TextAt(update, 212 + 474, 4), "0930");

  // ACTIVITY: the activity from its date on, detail byte k the activity's byte k - 2.
  const std::vector<Byte>& activity = records["BYDATE    15"];
  ASSERT_EQ(activity.size(), 256u);
  EXPECT_EQ(DecodeFixed16(activity), 256);
  EXPECT_EQ(TextAt(activity, 2 + 12, 12), std::string("20240105\0CAL", 12));
  EXPECT_EQ(TextAt(activity, 2 + 24, 11), "        CAL");
  EXPECT_EQ(DoubleAt(activity, 2 + 35), 12.5);
  EXPECT_EQ(TextAt(activity, 2 + 43, 3), "~~~");
  EXPECT_EQ(TextAt(activity, 2 + 67, 79),
            "Call back about the offer" + std::string(53, ' ') + std::string(1, '\0'));

  // LETTER: destination 14, printer 15, file 22, copies 52, form check 54.
  const std::vector<Byte>& letter = records["BYDATE    10"];
  ASSERT_EQ(letter.size(), 256u);
  EXPECT_EQ(DecodeFixed16(letter), 256);
  EXPECT_EQ(TextAt(letter, 14, 38),
            "FPLAIN " + std::string(1, '\0') + "C:\\OUT\\LETTERS.TXT" + std::string(12, ' '));
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(letter).subspan(52, 2)), 2);
  EXPECT_EQ(letter[54], 'N');
  const std::vector<Byte>& ask = records["BYDATE    13"];
  EXPECT_EQ(ask[14], ' ');
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(ask).subspan(52, 2)), 1);
  EXPECT_EQ(ask[54], 'Y');

  // DELETE ACT: the criteria block at offset 54.
  const std::vector<Byte>& purge = records["BYDATE    21"];
  ASSERT_EQ(purge.size(), 54 + criteria::kCriteriaBlockSize);
  EXPECT_EQ(TextAt(purge, 54, 8), "A AND B ");
  EXPECT_EQ(DecodeFixed16(ConstByteSpan(purge).subspan(188, 2)), 13);
  EXPECT_EQ(TextAt(purge, 190, 5), "EQCAL");
  EXPECT_EQ(TextAt(purge, 190 + 28, 10), "LT20200101");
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
       "line 2: step takes a step number 1-12, a step kind and its argument"},
      {"task T\nstep 1 PAUSED\n", "line 2: no step kind of that name: PAUSED"},
      {"task T\nstep 1 PAUSE\nstep 1 DOS\n", "line 3: step 1 is given twice"},
      {"task T\nstep 1 REPORT TOOLONG\n", "line 2: a step argument has at most 6 characters"},
      {"task T\ntask T\n", "line 2: task T is defined twice"},
      {"task T\nrange XX 0\n",
       "line 2: range takes an operator (PM NE LT GT LE GE EQ NF SF), a key number 0-9 and a "
       "value of at most 41 characters"},
      {"task T\nstep 1 DOS\ndetail 1 \\q\n",
       "line 3: detail takes a step number 1-12 and at most 4792 bytes, written as text"},
      {"task T\nstep 1 PAUSE\nnext U\n",
       "line 3: the task's settings come before its steps; not a line of a step: next"},
      // Settings that contradict each other.
      {"task T\nselection A\nrange PM 1 M\nno-selection-file\n",
       "line 4: range and no-selection-file (lines 3 and 4) cannot go together: the mark of a "
       "task without a selection file lies in the range's value"},
      {"task T\nselection F\nno-selection-file\n",
       "line 3: no-selection-file needs selection A, not F (line 2)"},
      {"task T\ncriteria 27 EQ NY\n", "line 2: criteria needs selection F, not A (the default)"},
      {"task T\nmaximum 10\nselection S\n", "line 2: maximum needs selection F, not S (line 3)"},
      {"task T\nselection F\nsample 3 1 5\n", "line 3: sample needs selection S, not F (line 2)"},
      {"task T\nselection R\nrange GE 0 A\n",
       "line 3: a range does not go with selection R: contacts picked by hand take no key range"},
      {"task T\nstep 1 PAUSE\n  detail 1 "
       "This text is one character wider than what fits between column 2 and the frame.\n",
       "line 3: a PAUSE text has at most 77 characters: it is shown inside the frame"},
      {"task T\nstep 1 UPDATE\ndetail 1 Y\n",
       "line 3: step 1 is an UPDATE step: its detail is given by the lines after its step line"},
      // Criteria.
      {"task T\nselection F\ncriteria 99 EQ X\n",
       "line 3: no field 99 in the contact fields for criteria (12 to 64)"},
      {"task T\nselection F\ncriteria company 12 EQ X\n",
       "line 3: no field 12 in the company fields for criteria (21 to 40)"},
      {"task T\nselection F\ncriteria 55 PM 10\n",
       "line 3: field 55 (Expected Rev.) takes the operators EQ NE GT LT GE LE, not PM"},
      {"task T\nselection F\ncriteria 55 GE ten\n",
       "line 3: field 55 (Expected Rev.) takes a number"},
      {"task T\nselection F\ncriteria 36 GE 20241301\n",
       "line 3: field 36 (First Activity) takes a date YYYYMMDD, ? and 3 characters and MMDD "
       "(any year), or nothing"},
      {"task T\nselection F\ncriteria 27 EQ NEW\n",
       "line 3: field 27 (State) takes at most 2 characters (\\\\ for a backslash, \\xHH for a "
       "byte)"},
      {"task T\nselection F\ncriteria 27 EQ AND 33 PM A\n",
       "line 3: field 27 (State) EQ has no value (\"AND\" in double quotes is one)"},
      {"task T\nselection F\ncriteria (27 EQ NY OR 27 EQ NJ\n", "line 3: a ( is not closed"},
      {"task T\nselection F\ncriteria 27 EQ NY AND\n",
       "line 3: the criteria end without their last condition"},
      {"task T\nselection F\ncriteria 27 EQ NY 33 PM A\n",
       "line 3: AND, OR or ) comes after a condition, not 33"},
      {"task T\nstep 1 DELETE ACT\ncriteria company 38 GE 1\n",
       "line 3: company fields belong to the criteria of a task's selection"},
      // Steps.
      {"task T\nstep 1 PAUSE\nupdate 54 QL\n",
       "line 3: update lines belong to an UPDATE step: step 1 is a PAUSE step"},
      {"task T\nstep 1 UPDATE\nupdate 13 CAL\n",
       "line 3: update takes a field number of the contact dictionary (21 to 64) and its value, "
       "not 13"},
      {"task T\nstep 1 UPDATE\nupdate 54 QL\nupdate 54 LD\n",
       "line 4: field 54 (Sales Stage) is given twice"},
      {"task T\nstep 1 UPDATE\nupdate 39 +7\n",
       "line 3: field 39 (Follow-up Date) is moved by a count YYYYMMDD of years, months and days"},
      {"task T\nstep 1 UPDATE\nupdate 57 300\n",
       "line 3: field 57 (Rating) takes a whole number from 0 to 255"},
      {"task T\nstep 1 ACTIVITY\nactivity 21 X\n",
       "line 3: activity takes an activity field number (12 to 20) and its value"},
      {"task T\nstep 1 ACTIVITY\nactivity 16 much\n", "line 3: field 16 (Amount) takes a number"},
      {"task T\nstep 1 LETTER\nletter S\n", "line 2: a LETTER step names its letter"},
      {"task T\nstep 1 LETTER WELCOM\n",
       "line 2: a LETTER step needs a letter line: where its letters go"},
      {"task T\nstep 1 LETTER WELCOM\ndetail 1 F\n",
       "line 3: step 1 is a LETTER step: its detail is given by the lines after its step line"},
      {"task T\nstep 1 PAUSE\nletter S\n",
       "line 3: letter lines belong to a LETTER or AUTO LTR step: step 1 is a PAUSE step"},
      {"task T\nstep 1 LETTER WELCOM\nletter X\n",
       "line 3: letter takes the destination (1 2 3 F S E P or ask), then copies N, printer ID, "
       "no-form-check and file NAME as needed"},
      {"task T\nstep 1 LETTER WELCOM\nletter S\nletter E\n",
       "line 4: a LETTER step has one letter line"},
      {"task T\nstep 1 LETTER WELCOM\nletter S copies 0\n",
       "line 3: copies takes a number 1-32767"},
      {"task T\nstep 1 LETTER WELCOM\nletter 1 file LPT.TXT\n",
       "line 3: destination 1 needs printer"},
      {"task T\nstep 1 LETTER WELCOM\nletter E printer PLAIN\n",
       "line 3: destination E takes no printer"},
      {"task T\nstep 1 LETTER WELCOM\nletter F printer PLAIN\n",
       "line 3: destination F needs file"},
      {"task T\nstep 1 LETTER WELCOM\nletter ask file X.TXT\n",
       "line 3: destination ask takes no file"},
      {"task T\nstep 1 LETTER WELCOM\nletter P file A-FILE-NAME-OF-31-CHARACTERS.PD\n",
       "line 3: a file name has at most 30 characters"},
  };
  for (const Case& c : cases) {
    TaskRecords records;
    EXPECT_EQ(Parse(c.text, &records), c.error) << c.text;
  }

  // Without dictionaries, the lines that name fields cannot be read.
  TaskRecords records;
  EXPECT_EQ(ParseTaskDefinitions("task T\nstep 1 UPDATE\nupdate 54 QL\n", &records),
            "line 3: update lines need the contact dictionary (DDB.SYS)");

  // Compiling the files names the file too.
  ov::testing::WriteFile("bad.txt", "task T\nstep 1 PAUSE\nupdate 54 QL\n");
  EXPECT_EQ(CompileTasks(dir_.path().string(), "."),
            (dir_ / "bad.txt") +
                ", line 3: update lines belong to an UPDATE step: step 1 is a PAUSE step");
}

}  // namespace
}  // namespace ov::setup
