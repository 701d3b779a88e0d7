// The AUTO LTR step in process on the demo database, with the day set by the test: a chain of
// three letters over several runs (each contact gets each letter once, on its day), a contact
// another process holds (not sent, told, sent by the next run), and, with a word processor,
// a run stopped while it moves the contacts on and resumed (no letter merged twice).

#include "tasks/auto_letter_step.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console/clock.h"
#include "platform/console/console.h"
#include "selection/batch_progress.h"
#include "tasks/letter_fixture.h"
#include "tasks/letter_step.h"
#include "tasks/word_processor_letters.h"
#include "testing/test_clock.h"

namespace ov::tasks {
namespace {

constexpr int kNextLetter = 329, kNextDate = 335;

// Each letter prints the contact's record number and which letter it is.
constexpr char kChain[] =
    "letter CHAIN1\ndescription First of three\nform LETTER\nnext CHAIN2 5\n"
    "page 1\n|[21] gets one\n"
    "letter CHAIN2\ndescription Second of three\nform LETTER\nnext CHAIN3 7\n"
    "page 1\n|[21] gets two\n"
    "letter CHAIN3\ndescription Last of three\nform LETTER\n"
    "page 1\n|[21] gets three\n";

constexpr char kTask[] =
    "task AUTO\nselection F\nunattended\nsort 42 A\nstep 1 AUTO LTR\n"
    "  letter F printer PLAIN file AUTO.TXT\n";

// The merge of the word-processor tests: a line for each run, the letter and its contacts.
int LogMerge(const selection::StepContext&, std::string_view letter,
             const std::vector<std::string>& numbers) {
  std::string line(letter);
  for (const std::string& n : numbers) line += " " + n;
  ov::testing::WriteFile("MERGES.TXT", ov::testing::ReadFile("MERGES.TXT") + line + "\n");
  return 0;
}

class AutoLetterStepTest : public LetterTest {
 protected:
  void SetUp() override {
    LetterTest::SetUp();
    DefineLetters(kChain);
    // The contacts on a chain, by their next letter.
    DefineTasks(kTask, {CriteriaRecord("AUTO", "A", {{42, "NE", ""}})});
    const std::vector<selection::Contact> all = Contacts();
    for (int i = 0; i < 3; ++i) numbers_.push_back(all[i].number);
    for (int i = 0; i < 3; ++i)
      printed_.push_back(numbers_[i].substr(numbers_[i].find_first_not_of(' ')));
  }
  void TearDown() override {
    console::TEST_SetClock({});
    SetWordProcessorMerge(nullptr);
    TheSession().word_processor = ' ';
    TheSession().users = 1;
    LetterTest::TearDown();
  }

  // Puts contact i on a chain at `letter`, due on `date` (8 blanks: at once).
  void Join(int i, const std::string& letter, const std::string& date) {
    Change(numbers_[i], {{kNextLetter, Padded(letter, 6)}, {kNextDate, date}});
  }
  static void SetDay(int year, int month, int day) {
    const double now = ov::testing::LocalTime(year, month, day, 9, 0, 0);
    console::TEST_SetClock([now] { return now; });
  }
  std::vector<Byte> Detail() {
    std::vector<Byte> detail(selection::kStepDetailSize);
    store::Handle p7 = OpenP7();
    EXPECT_EQ(store::ReadRecord(p7, selection::StepDetailKey("AUTO", 1), detail), 0);
    (void)store::CloseFile(p7);
    detail.resize(DecodeFixed16(detail));
    return detail;
  }
  // A fresh run of the task: the selection built, the step run; its result. With nobody on
  // a chain nothing is selected, and the runner runs no step.
  int RunDay(std::vector<console::KeyCode> keys = {}, int typed_at = 0) {
    if (Build("AUTO", {'-'}) != 0) return selection::kStepDone;
    restart_ = FreshRestart("AUTO");
    return Resume(std::move(keys), typed_at);
  }
  // The step run again with the restart record the last run left.
  int Resume(std::vector<console::KeyCode> keys = {}, int typed_at = 0) {
    const std::vector<Byte> detail = Detail();
    return RunStep(PerformAutoLetter, "AUTO", detail, &restart_, std::move(keys), typed_at);
  }
  // Contact i's next letter and date.
  std::string Next(int i) {
    for (const selection::Contact& c : Contacts()) {
      if (c.number == numbers_[i]) return c.Text(kNextLetter, 6) + " " + c.Text(kNextDate, 8);
    }
    return "gone";
  }
  // The lines of the letters written, in order, without the blanks that begin a record
  // number.
  static std::vector<std::string> Printed() {
    std::vector<std::string> lines;
    std::istringstream in(ov::testing::ReadFile("AUTO.TXT"));
    for (std::string line; std::getline(in, line);) {
      if (line.find(" gets ") == std::string::npos) continue;
      line.erase(0, line.find_first_not_of(" \f"));
      line.erase(line.find_last_not_of(" \r") + 1);
      lines.push_back(line);
    }
    return lines;
  }

  std::vector<std::string> numbers_;
  std::vector<std::string> printed_;  // the numbers as the letters print them
  std::vector<Byte> restart_;
};

TEST_F(AutoLetterStepTest, AChainOfThreeLettersGoesOutEachOnItsDay) {
  Join(0, "CHAIN1", "        ");  // at once
  Join(1, "CHAIN1", "20240314");
  Join(2, "CHAIN2", "20240312");
  const std::string a = printed_[0], b = printed_[1], c = printed_[2];
  const struct {
    int month, day;
    std::vector<std::string> printed;
  } runs[] = {
      // Tuesday: CHAIN1 for a, whose CHAIN2 is then due 5 days on, Sunday, so Monday 18th.
      {3, 12, {a + " gets one", c + " gets two"}},
      {3, 13, {}},
      {3, 14, {b + " gets one"}},
      {3, 18, {a + " gets two"}},
      // Two letters in one run; the same day again sends nothing.
      {3, 19, {b + " gets two", c + " gets three"}},
      {3, 19, {}},
      {3, 25, {a + " gets three"}},
      {3, 26, {b + " gets three"}},
      {4, 30, {}},
  };
  for (const auto& run : runs) {
    SetDay(2024, run.month, run.day);
    std::filesystem::remove("AUTO.TXT");
    ASSERT_EQ(RunDay(), selection::kStepDone) << run.day;
    EXPECT_EQ(Printed(), run.printed) << run.month << "/" << run.day;
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Next(i), "               ") << i;

  const std::multimap<std::string, std::string> sent = {
      {a,
       "20240312 Sent letter: CHAIN1 First of three / "
       "Next letter: CHAIN2 to be sent on 03/18/2024"},
      {a,
       "20240318 Sent letter: CHAIN2 Second of three / "
       "Next letter: CHAIN3 to be sent on 03/25/2024"},
      {a, "20240325 Sent letter: CHAIN3 Last of three"},
      {b,
       "20240314 Sent letter: CHAIN1 First of three / "
       "Next letter: CHAIN2 to be sent on 03/19/2024"},
      {b,
       "20240319 Sent letter: CHAIN2 Second of three / "
       "Next letter: CHAIN3 to be sent on 03/26/2024"},
      {b, "20240326 Sent letter: CHAIN3 Last of three"},
      {c,
       "20240312 Sent letter: CHAIN2 Second of three / "
       "Next letter: CHAIN3 to be sent on 03/19/2024"},
      {c, "20240319 Sent letter: CHAIN3 Last of three"},
  };
  std::multimap<std::string, std::string> logged;
  for (const auto& [number, text] : SentLetters("ALS")) {
    logged.emplace(number.substr(number.find_first_not_of(' ')), text);
  }
  EXPECT_EQ(logged, sent);
}

// A stop between a letter's activity and its contact's move on (the contact left at the
// letter it was sent): the next run moves it on and sends it nothing.
TEST_F(AutoLetterStepTest, ALetterLoggedButNotMovedOnIsNotSentAgain) {
  Join(0, "CHAIN1", "20240311");
  SetDay(2024, 3, 12);
  ASSERT_EQ(RunDay(), selection::kStepDone);
  ASSERT_EQ(Printed(), std::vector<std::string>{printed_[0] + " gets one"});
  Join(0, "CHAIN1", "20240311");
  ASSERT_EQ(RunDay(), selection::kStepDone);
  EXPECT_TRUE(Printed().empty());
  EXPECT_EQ(Next(0), "CHAIN2 20240318");
  EXPECT_EQ(SentLetters("ALS").size(), 1u);
}

// Into a PDF, one document: its contacts move on once it is written. A contact whose letter
// is missing is passed over and stays as it was.
TEST_F(AutoLetterStepTest, APdfMovesItsContactsOnAndAMissingLetterIsPassedOver) {
  DefineTasks(
      "task AUTO\nselection F\nunattended\nsort 42 A\nstep 1 AUTO LTR\n"
      "  letter P file AUTO.PDF\n",
      {CriteriaRecord("AUTO", "A", {{42, "NE", ""}})});
  Join(0, "CHAIN1", "        ");
  Join(1, "CHAIN3", "        ");
  Join(2, "NOSUCH", "        ");
  SetDay(2024, 3, 12);
  ASSERT_EQ(RunDay(), selection::kStepDone);
  ASSERT_EQ(ov::testing::RunProgram({"/usr/bin/pdftotext", "-layout", "AUTO.PDF", "AUTO.TXT"}, {}),
            0);
  EXPECT_EQ(Printed(),
            (std::vector<std::string>{printed_[0] + " gets one", printed_[1] + " gets three"}));
  EXPECT_EQ(Next(0), "CHAIN2 20240318");
  EXPECT_EQ(Next(1), "               ");
  EXPECT_EQ(Next(2), "NOSUCH         ");
  EXPECT_EQ(SentLetters("ALS").size(), 2u);
}

TEST_F(AutoLetterStepTest, AContactAnotherProcessHoldsIsSentByTheNextRun) {
  TheSession().users = 2;
  Join(0, "CHAIN1", "        ");
  Join(1, "CHAIN1", "        ");
  const std::string held = numbers_[0], free = numbers_[1];
  SetDay(2024, 3, 12);
  {
    const std::string sys = dir_ / "sys";
    ov::testing::ChildProcess holder({STORE_TEST_HELPER, "lock", sys, sys + "/SALES/P1.DAT", held});
    ASSERT_EQ(holder.ReadLine(), "0");
    ASSERT_EQ(RunDay(), selection::kStepDone);
    EXPECT_EQ(Printed(), std::vector<std::string>{printed_[1] + " gets one"});
    EXPECT_NE(console::Video().RowText(13).find(held + " is in use elsewhere"), std::string::npos)
        << console::Video().RowText(13);
    EXPECT_NE(console::Video().RowText(22).find("1 contacts in use elsewhere were not sent"),
              std::string::npos)
        << console::Video().RowText(22);
    EXPECT_EQ(Next(0), "CHAIN1         ");
    EXPECT_EQ(SentLetters("ALS").count(held), 0u);
    holder.Write("unlock\n");
    ASSERT_EQ(holder.ReadLine(), "0");
  }
  ASSERT_EQ(RunDay(), selection::kStepDone);
  EXPECT_EQ(Printed(), std::vector<std::string>{printed_[0] + " gets one"});
  EXPECT_EQ(Next(0), "CHAIN2 20240318");
  EXPECT_EQ(Next(1), "CHAIN2 20240318");
  EXPECT_EQ(SentLetters("ALS").count(held), 1u);
  EXPECT_EQ(SentLetters("ALS").count(free), 1u);
}

TEST_F(AutoLetterStepTest, WordProcessorRunStoppedWhileMovingOnMergesNoLetterTwice) {
  TheSession().word_processor = '1';
  SetWordProcessorMerge(LogMerge);
  Join(0, "CHAIN1", "        ");
  Join(1, "CHAIN1", "        ");
  Join(2, "CHAIN2", "        ");
  SetDay(2024, 3, 12);
  // A key at the second look at the keyboard: the second walk has moved the first contact on.
  ASSERT_EQ(RunDay({'x', console::kKeyEsc}, 2), selection::kStepStopped);
  EXPECT_EQ(TheSession().abort_flag, 1);
  TheSession().abort_flag = 0;
  const std::string merged =
      "CHAIN1 " + numbers_[0] + " " + numbers_[1] + "\nCHAIN2 " + numbers_[2] + "\n";
  EXPECT_EQ(ov::testing::ReadFile("MERGES.TXT"), merged);
  EXPECT_EQ(Next(0), "CHAIN2 20240318");
  EXPECT_EQ(Next(2), "CHAIN2         ");
  EXPECT_FALSE(selection::ProgressKey(restart_).empty());

  ASSERT_EQ(Resume(), selection::kStepDone);
  EXPECT_EQ(ov::testing::ReadFile("MERGES.TXT"), merged);
  EXPECT_EQ(Next(0), "CHAIN2 20240318");
  EXPECT_EQ(Next(1), "CHAIN2 20240318");
  EXPECT_EQ(Next(2), "CHAIN3 20240319");
  const auto sent = SentLetters("ALS");
  for (const std::string& number : numbers_) EXPECT_EQ(sent.count(number), 1u) << number;

  // The next run, the same day: nothing is due.
  ASSERT_EQ(RunDay(), selection::kStepDone);
  EXPECT_EQ(ov::testing::ReadFile("MERGES.TXT"), merged);
}

TEST_F(AutoLetterStepTest, WordProcessorLettersOfBothStepsGoThroughOneMerge) {
  TheSession().word_processor = '2';
  Join(0, "CHAIN1", "        ");
  SetDay(2024, 3, 12);
  // The word processor's own merge finds no document for the letter: nothing is merged,
  // and nobody is moved on.
  ASSERT_EQ(RunDay(), selection::kStepDone);
  EXPECT_EQ(Next(0), "CHAIN1         ");
  EXPECT_TRUE(SentLetters("ALS").empty());

  SetWordProcessorMerge(LogMerge);
  DefineTasks(
      "task LTR\nselection F\nunattended\nstep 1 LETTER CHAIN3\n"
      "  letter F printer PLAIN file LTR.TXT\n",
      {CriteriaRecord("LTR", "A", {{42, "EQ", "CHAIN1"}})});
  ASSERT_EQ(Build("LTR", {'-'}), 0);
  std::vector<Byte> restart = FreshRestart("LTR");
  const std::vector<Byte> detail = {};
  ASSERT_EQ(RunStep(PerformLetter, "LTR", detail, &restart, {}, 0, "CHAIN3"), selection::kStepDone);
  EXPECT_EQ(ov::testing::ReadFile("MERGES.TXT"), "CHAIN3 " + numbers_[0] + "\n");
  EXPECT_FALSE(std::filesystem::exists("LTR.TXT"));
}

}  // namespace
}  // namespace ov::tasks
