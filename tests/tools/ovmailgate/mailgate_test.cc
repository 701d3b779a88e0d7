// ovmailgate against a real SMTP server: mail of several users, exactly once across runs that
// are killed, bad entries set aside, the spool's repair after a stopped move, and the command
// line.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "external/file_locks.h"
#include "tools/ovmailgate/mailgate_fixture.h"

namespace ov::mailgate {
namespace {

namespace fs = std::filesystem;

const Address kJane = {"JSMITH", "Jane Smith", "jane.smith@test.example"};
const Address kRobert = {"RKLINE", "Robert Kline", "robert.kline@test.example"};
const Address kOffice = {"OFFICE", "Sales office", "office@test.example"};

// What the server took for a mail: its envelope recipients line and whether it has a text.
bool Has(const std::string& mail, const std::string& text) {
  return mail.find(text) != std::string::npos;
}

class MailGateDeliveryTest : public MailGateTest {
 protected:
  // Three entries of two users.
  void WriteThree() {
    WriteEntry("ABC", 1, "Weekly figures", {kJane, kRobert, kJane}, "Sales\r\nup 5%\r\n\f");
    WriteEntry("ABC", 2, "Visit report", {kOffice}, "Visited Acme.\r\n");
    WriteEntry("XYZ", 3, "Caf\x82 order", {kRobert}, "Two boxes\r\n");
  }
};

TEST_F(MailGateDeliveryTest, EntriesOfTwoUsersReachTheirRecipientsWithSubjectsAndBodies) {
  WriteThree();
  std::string out;
  ASSERT_EQ(Send(&out), 0) << out;
  const std::vector<std::string> mails = Mails();
  ASSERT_EQ(mails.size(), 3u);
  EXPECT_TRUE(Has(mails[0], "X-Envelope-To: jane.smith@test.example, robert.kline@test.example\n"))
      << "each address once: " << mails[0];
  EXPECT_TRUE(Has(mails[0], "\nSubject: Weekly figures\n"));
  EXPECT_TRUE(Has(mails[0], "To: \"Jane Smith\" <jane.smith@test.example>,"));
  EXPECT_TRUE(Has(mails[0], "\n\nFigures for ABC\n\nSales\nup 5%\n"));
  EXPECT_TRUE(Has(mails[1], "X-Envelope-To: office@test.example\n"));
  EXPECT_TRUE(Has(mails[1], "\nSubject: Visit report\n"));
  EXPECT_TRUE(Has(mails[1], "Visited Acme.\n"));
  EXPECT_TRUE(Has(mails[2], "X-Envelope-To: robert.kline@test.example\n"));
  EXPECT_TRUE(Has(mails[2], "\nSubject: =?UTF-8?B?Q2Fmw6kgb3JkZXI=?=\n")) << "Caf\xC3\xA9 order";
  EXPECT_TRUE(Has(mails[2], "\n\nFigures for XYZ\n\nTwo boxes\n"));

  // The logs are empty, the message files gone; a second run sends nothing.
  EXPECT_EQ(fs::file_size(logs_ + "/EMAILABC.LOG"), 0u);
  EXPECT_EQ(fs::file_size(logs_ + "/EMAILXYZ.LOG"), 0u);
  EXPECT_FALSE(fs::exists(logs_ + "/e001mABC.txt"));
  EXPECT_EQ(Send(), 0);
  EXPECT_EQ(Mails().size(), 3u);

  // The next entry of a user goes out on the next run.
  WriteEntry("ABC", 4, "Another week", {kJane}, "More\r\n");
  EXPECT_EQ(Send(), 0);
  EXPECT_EQ(WithSubject("Another week"), 1);
  EXPECT_EQ(Mails().size(), 4u);
}

TEST_F(MailGateDeliveryTest, AGatewayKilledWhileSendingAndRunAgainSendsEachEntryOnce) {
  // The first mail waits at a gate (a FIFO) before the real command runs. The gate script
  // also tells which process sent it (the sender).
  struct Case {
    const char* what;
    bool kill_sender;  // the sender dies too: the mail still goes, so it must not go again
    int second_run;
  } cases[] = {{"the gateway alone is killed", false, 0},
               {"the gateway and its sender are killed", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& item : fs::directory_iterator(mails_)) fs::remove(item.path());
    for (const auto& item : fs::directory_iterator(logs_)) fs::remove(item.path());
    WriteThree();
    const std::string gate = dir_ / "gate", passed = dir_ / "passed", sender = dir_ / "sender";
    fs::remove(passed);
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    const std::string script = dir_ / "gated-sendmail";
    ov::testing::WriteFile(script, "if [ ! -e " + passed + " ]; then : > " + passed +
                                       "; echo $PPID > " + sender + "; cat " + gate +
                                       " > /dev/null; fi\nexec " + Sendmail() + "\n");
    ChildProcess first({OvMailGatePath(), "--sendmail", "/bin/sh " + script, logs_},
                       {"", {}, dir_ / "first.out"});
    const int gate_fd = open(gate.c_str(), O_WRONLY | O_CLOEXEC);  // the first mail waits
    ASSERT_GE(gate_fd, 0);
    first.Signal(SIGKILL);
    EXPECT_EQ(first.Wait(), 128 + SIGKILL);
    if (c.kill_sender) {
      const pid_t pid = std::stoi(ReadFile(sender));
      ASSERT_EQ(kill(pid, SIGKILL), 0);
      // The sender is gone once the journal it held locked is free.
      const int journal = open((logs_ + "/EMAILABC.GWJ").c_str(), O_RDONLY);
      ASSERT_EQ(::flock(journal, LOCK_EX), 0);
      close(journal);
    }
    // A dry run tells what the second run will do: wait for the sender, or set the entry
    // aside.
    std::string planned;
    EXPECT_EQ(Gateway({"--dry-run"}, &planned), 0);
    EXPECT_TRUE(Has(planned, c.kill_sender ? "would set aside an entry (it was being sent"
                                           : "would wait for the run or sender still at work"))
        << planned;
    // A second run waits for a sender still at work; the gate opens; the first mail goes.
    ChildProcess second({OvMailGatePath(), "--sendmail", Sendmail(), logs_},
                        {"", {}, dir_ / "second.out"});
    close(gate_fd);
    EXPECT_EQ(second.Wait(), c.second_run) << second.Errors();
    EXPECT_EQ(Send(), 0) << "a third run finds nothing left";
    if (c.kill_sender) {
      // The command the sender left may still deliver; the gateway cannot know whether it
      // did, so it sets the entry aside instead of sending it again.
      EXPECT_TRUE(Has(second.Errors(), "may have gone out")) << second.Errors();
      EXPECT_TRUE(Has(ReadFile(logs_ + "/EMAILABC.BAD"), "Weekly figures"));
    }
    for (const char* subject : {"Visit report", "=?UTF-8?B?Q2Fmw6kgb3JkZXI=?="}) {
      EXPECT_EQ(WithSubject(subject), 1) << subject;
    }
    EXPECT_EQ(WithSubject("Weekly figures"), c.kill_sender ? WithSubject("Weekly figures") : 1);
    EXPECT_LE(WithSubject("Weekly figures"), 1);
    // Every sent entry's message file is gone, the one the sender finished included; the
    // entry set aside keeps its own, to be sent again by hand.
    EXPECT_EQ(fs::exists(logs_ + "/e001mABC.txt"), c.kill_sender);
    EXPECT_FALSE(fs::exists(logs_ + "/e002mABC.txt"));
    EXPECT_FALSE(fs::exists(logs_ + "/e003mXYZ.txt"));
    fs::remove(gate);
  }
}

// The reasons in lines of `text` that hold `marker` followed by the reason up to `end`.
std::vector<std::string> Reasons(const std::string& text, const std::string& marker,
                                 const std::string& end) {
  std::vector<std::string> reasons;
  for (std::size_t at = 0; (at = text.find(marker, at)) != std::string::npos;) {
    at += marker.size();
    reasons.push_back(text.substr(at, text.find(end, at) - at));
  }
  std::sort(reasons.begin(), reasons.end());
  return reasons;
}

// Bad entries go to the .BAD file with their reasons, the good one goes; a dry run first
// tells exactly what the run then does.
TEST_F(MailGateTest, BadEntriesAreSetAsideAndReportedWhileTheGoodOnesGo) {
  const std::string outside = dir_ / "secret.txt";
  ov::testing::WriteFile(outside, "not for mail\r\n");
  WriteEntry("ABC", 1, "Good one", {kJane}, "fine\r\n");
  WriteEntry("ABC", 2, "No address", {{"NOBODY", "No Body", ""}}, "x\r\n");
  WriteEntry("ABC", 3, "Bad address", {{"EVIL", "Evil", "a@b.example,c@d.example"}}, "x\r\n");
  AppendLog("ABC", external::FileLine(dir_.path().string(), "secret.txt") + "\r\n" +
                       external::SubjectLine("Outside") + "\r\nM1\r\nM2\r\nM3\r\nM4\r\n" +
                       external::RecipientLine("JSMITH", "Jane", "jane@test.example") +
                       "\r\nZTerminate\r\n");
  WriteEntry("ABC", 5, "Missing file", {kJane}, "");
  fs::remove(logs_ + "/e005mABC.txt");
  AppendLog("ABC", "Fhalf an entry of a writer that died\r\nSCut");
  std::string planned, out, err;
  EXPECT_EQ(Gateway({"--dry-run"}, &planned), 0);
  EXPECT_EQ(Send(&out, &err), 1);
  EXPECT_EQ(Reasons(planned, "would send \"", "\""), std::vector<std::string>{"Good one"})
      << planned;
  EXPECT_EQ(Reasons(out, "sent \"", "\""), std::vector<std::string>{"Good one"}) << out;
  const std::vector<std::string> set_aside = Reasons(planned, "would set aside an entry (", ")\n");
  EXPECT_EQ(set_aside.size(), 5u) << planned;
  EXPECT_EQ(set_aside, Reasons(err, "set aside into EMAILABC.BAD: ", "\n")) << planned << err;
  EXPECT_EQ(Mails().size(), 1u);
  EXPECT_EQ(WithSubject("Good one"), 1);
  for (const char* reason :
       {"recipient NOBODY has no usable address", "recipient EVIL has no usable address",
        "not in the log's directory", "cannot be read", "message line 1 missing"}) {
    EXPECT_TRUE(Has(err, reason)) << reason << " in " << err;
  }
  const std::string bad = ReadFile(logs_ + "/EMAILABC.BAD");
  for (const char* kept : {"No address", "Bad address", "Outside", "Missing file", "SCut"}) {
    EXPECT_TRUE(Has(bad, kept)) << kept;
  }
  EXPECT_EQ(Send(), 0) << "what was set aside is not reported again";
}

TEST_F(MailGateTest, AMessageFileStillBeingWrittenWaitsForTheNextRun) {
  WriteEntry("ABC", 1, "Being written", {kJane}, "part");
  WriteEntry("ABC", 2, "After it", {kJane}, "done");
  const int writer = open((logs_ + "/e001mABC.txt").c_str(), O_WRONLY);
  ASSERT_TRUE(external::LockWholeFile(writer));
  std::string planned, err;
  EXPECT_EQ(Gateway({"--dry-run"}, &planned), 0);
  EXPECT_TRUE(Has(planned, "would leave \"Being written\" and what follows for the next run"))
      << planned;
  EXPECT_FALSE(Has(planned, "After it")) << planned;
  EXPECT_EQ(Send(nullptr, &err), 1);
  EXPECT_TRUE(Has(err, "still being written")) << err;
  EXPECT_TRUE(Mails().empty()) << "the entries keep their order";
  close(writer);
  EXPECT_EQ(Send(), 0);
  EXPECT_EQ(WithSubject("Being written"), 1);
  EXPECT_EQ(WithSubject("After it"), 1);
}

TEST_F(MailGateTest, AMoveIntoTheSpoolLeftHalfDoneIsFinishedWithoutLossOrDouble) {
  // A run stopped while moving the log into the spool leaves the take record; the next run
  // finishes the move. The cases are the three moments it can have stopped at.
  struct Case {
    const char* what;
    bool spool_complete;  // the moved bytes reached the spool
    bool log_emptied;     // the log was emptied afterwards
  } cases[] = {
      {"before the spool held the bytes", false, false},
      {"after the spool held them, before the log was emptied", true, false},
      {"after the log was emptied", true, true},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++round;
    const std::string first = "First " + std::to_string(round);
    const std::string second = "Second " + std::to_string(round);
    WriteEntry("ABC", 10 * round + 1, first, {kJane}, "one");
    const std::string log = logs_ + "/EMAILABC.LOG";
    const std::string moved = ReadFile(log);
    ov::testing::WriteFile(logs_ + "/EMAILABC.GWS",
                           c.spool_complete ? moved : moved.substr(0, moved.size() / 2));
    ov::testing::WriteFile(logs_ + "/EMAILABC.GWT", "0 0 " + std::to_string(moved.size()) + " " +
                                                        std::to_string(moved.size()) + "\n");
    if (c.log_emptied) ov::testing::WriteFile(log, "");
    WriteEntry("ABC", 10 * round + 2, second, {kJane}, "two");  // written after the stop
    EXPECT_EQ(Send(), 0);
    EXPECT_EQ(WithSubject(first), 1);
    EXPECT_EQ(WithSubject(second), 1);
    EXPECT_FALSE(fs::exists(logs_ + "/EMAILABC.GWT"));
  }
}

TEST_F(MailGateTest, ADryRunShowsWhatWouldGoAndChangesNothing) {
  WriteEntry("ABC", 1, "Weekly figures", {kJane, kRobert}, "x");
  const std::string log = ReadFile(logs_ + "/EMAILABC.LOG");
  std::string out;
  EXPECT_EQ(Gateway({"--dry-run"}, &out), 0);
  EXPECT_TRUE(Has(out,
                  "would send \"Weekly figures\" to jane.smith@test.example, "
                  "robert.kline@test.example"))
      << out;
  EXPECT_EQ(ReadFile(logs_ + "/EMAILABC.LOG"), log);
  EXPECT_FALSE(fs::exists(logs_ + "/EMAILABC.GWS"));
  EXPECT_TRUE(Mails().empty());
}

TEST_F(MailGateTest, ACommandThatFailsKeepsTheEntryForTheNextRun) {
  WriteEntry("ABC", 1, "Retry me", {kJane}, "x");
  std::string err;
  EXPECT_EQ(Gateway({"--sendmail", "/bin/false"}, nullptr, &err), 1);
  EXPECT_TRUE(Has(err, "tried again next run")) << err;
  EXPECT_EQ(Send(), 0);
  EXPECT_EQ(WithSubject("Retry me"), 1);
}

TEST(MailGateCommandLineTest, HelpVersionAndUnknownOptions) {
  ov::testing::TempDir dir;
  const std::string output = dir / "out";
  const std::string missing = dir / "missing", plain = dir / "plain";
  ov::testing::WriteFile(plain, "EMAIL.LOG is a directory, not this\n");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out_has, err;
  } cases[] = {
      {{"--help"}, 0, "usage: ovmailgate", ""},
      {{missing}, 1, "", "ovmailgate: " + missing + ": no such directory\n"},
      {{plain}, 1, "", "ovmailgate: " + plain + ": is not a directory\n"},
      {{"--version"}, 0, "ovmailgate " OV_VERSION "\n", ""},
      {{"--frobnicate"},
       2,
       "",
       "ovmailgate: unknown option --frobnicate (ovmailgate --help tells more)\n"},
      {{"--sendmail"},
       2,
       "",
       "ovmailgate: --sendmail needs a value (ovmailgate --help tells more)\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {OvMailGatePath()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(ov::testing::RunProgram(argv, {"", {}, output}), c.code) << c.args[0];
    EXPECT_TRUE(Has(ReadFile(output), c.out_has)) << c.args[0];
    EXPECT_EQ(ReadFile(output + ".err"), c.err) << c.args[0];
  }
}

}  // namespace
}  // namespace ov::mailgate
