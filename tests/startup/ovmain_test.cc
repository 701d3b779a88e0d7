// ovmain as a program: the comm file read at start-up and written back at shutdown, and
// Ctrl-C, on a demo installation, headless.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "platform/console/console.h"
#include "program/comm_file.h"
#include "session/session.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::startup {
namespace {

using namespace ov::program;

namespace fs = std::filesystem;
using ov::testing::ChildProcess;
using ov::testing::ReadFile;
using ov::testing::WriteFile;

constexpr std::size_t kFormId = CommFileField("loaded form id").offset;
constexpr std::size_t kFormIdEnd = CommFileField("loaded form id end").offset;
constexpr const CommField& kPendingKeys = CommFileField("pending keys");

const std::vector<std::string> kHeadless = {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="};

class OvMainTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    system_ = new ov::testing::TempDir;
    ASSERT_EQ(ov::testing::MakeDemo(Sys()), 0);
  }
  static void TearDownTestSuite() { delete system_; }

  static std::string Sys() { return *system_ / "sys"; }

  // A comm file for the demo database, its loaded form id followed by 'Z' instead of the NUL
  // that a written-back file has there.
  static std::string CommFile(const std::vector<console::KeyCode>& pending = {}) {
    Session s;
    s.database_name = "SALES     ";
    s.organisation_name = "Demo Sales Company";
    s.database_dir = s.activity_dir = s.definitions_dir = "SALES";
    s.multi_contact = 'Y';
    s.task_key = "DAILY";
    s.user_id = "NNN";
    s.loaded_form_id = "FORM12";
    std::vector<Byte> image(kCommFileSize, 0);
    EncodeCommFile(s, image);
    image[kFormIdEnd] = 'Z';
    EncodePendingKeys(pending, image);
    return std::string(image.begin(), image.end());
  }

  std::string Path(const std::string& name) const { return work_ / name; }

  // Runs ovmain on the comm file `comm` with `keys` as its input; the exit code.
  int Run(const std::vector<std::string>& args, const std::string& keys = "") {
    std::vector<std::string> argv = {ov::testing::OvMainPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return ov::testing::RunProgram(argv, {Sys(), kHeadless, Path("out")}, keys);
  }
  std::string Errors() const { return ReadFile(Path("out.err")); }

  static ov::testing::TempDir* system_;
  ov::testing::TempDir work_;
};

ov::testing::TempDir* OvMainTest::system_ = nullptr;

TEST_F(OvMainTest, ShortCommFileIsReportedAndLeftAlone) {
  const std::string comm = Path("comm");
  const std::string short_file = CommFile().substr(0, kCommFileSize - 1);
  WriteFile(comm, short_file);
  EXPECT_EQ(Run({comm}, "<ESC>"), 0);
  EXPECT_NE(Errors().find("comm file is not right size"), std::string::npos);
  EXPECT_EQ(ReadFile(comm), short_file);

  // A missing comm file is created empty, which is too short as well.
  const std::string missing = Path("missing");
  EXPECT_EQ(Run({missing}, "<ESC>"), 0);
  EXPECT_NE(Errors().find("comm file is not right size"), std::string::npos);
  EXPECT_EQ(ReadFile(missing), "");
}

// A blank screen: the one dump a headless run ends with.
std::string BlankDump() {
  std::string dump;
  for (int row = 0; row < console::kRows; ++row) dump += std::string(console::kColumns, ' ') + "\n";
  return dump + "\n";
}

TEST_F(OvMainTest, NoArgumentOrUnopenableCommFileEndsShowingNothing) {
  EXPECT_EQ(Run({}, "<ESC>"), 0);
  EXPECT_EQ(ReadFile(Path("out")), BlankDump());
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(Run({work_.path().string()}, "<ESC>"), 0);  // a directory
  EXPECT_EQ(ReadFile(Path("out")), BlankDump());
  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Run({fifo}, "<ESC>"), 0);  // refused at once, never waited on
  EXPECT_EQ(ReadFile(Path("out")), BlankDump());
}

TEST_F(OvMainTest, LongerCommFileIsAcceptedAndOnlyItsFirst2752BytesAreWritten) {
  const std::string comm = Path("comm");
  WriteFile(comm, CommFile() + "!");
  EXPECT_EQ(Run({comm}, "<ESC>"), 0) << Errors();
  const std::string after = ReadFile(comm);
  ASSERT_EQ(after.size(), kCommFileSize + 1);
  EXPECT_EQ(after.back(), '!');
  // The loaded form id comes back as its 6 characters and a NUL.
  EXPECT_EQ(after.substr(kFormId, 7), std::string("FORM12\0", 7));
}

TEST_F(OvMainTest, BytesTheProgramDoesNotWriteBackArePreserved) {
  std::string pattern(kCommFileSize, '\0');
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>(i * 7 + 3);
  std::fill(pattern.begin() + kPendingKeys.offset, pattern.end(), '\0');  // no pending keys
  // The task to run and the database its contact screen opens must be there; these fields
  // are not written back either.
  const auto put = [&pattern](const CommField& field, std::string text) {
    text.resize(field.width, ' ');
    pattern.replace(field.offset, field.width, text);
  };
  put(CommFileField("definitions directory"), "SALES");
  put(CommFileField("database directory"), "SALES");
  put(CommFileField("activity directory"), "SALES");
  put(CommFileField("database name"), "SALES");
  put(CommFileField("task key"), "DAILY");
  const std::string comm = Path("comm");
  WriteFile(comm, pattern);
  ASSERT_EQ(Run({comm}, "<ESC>"), 0) << Errors() << ReadFile(Path("out"));

  const std::string after = ReadFile(comm);
  ASSERT_EQ(after.size(), kCommFileSize);
  for (std::size_t i = 0; i < kCommFileSize; ++i) {
    if (i == kFormIdEnd) continue;  // the NUL after the form id
    // Written-back fields get the values read, so the whole file is as it was.
    ASSERT_EQ(after[i], pattern[i]) << "offset " << i;
  }
  EXPECT_EQ(after[kFormIdEnd], '\0');
}

TEST_F(OvMainTest, PendingKeysComeBackOnlyWhilePlaybackRuns) {
  // The working phase takes one key: Esc of "Esc b c" leaves the contact screen, "bc" are
  // handed back.
  const std::string comm = Path("comm");
  WriteFile(comm, CommFile({console::kKeyEsc, 'b', 'c'}));
  ASSERT_EQ(Run({comm}), 0) << Errors();
  std::string after = ReadFile(comm);
  std::vector<Byte> image(after.begin(), after.end());
  EXPECT_EQ(PendingKeys(image), (std::vector<console::KeyCode>{'b', 'c'}));

  // A run that types them all hands back 1024 zero bytes.
  WriteFile(comm, CommFile({console::kKeyEsc}));
  ASSERT_EQ(Run({comm}), 0) << Errors();
  after = ReadFile(comm);
  EXPECT_EQ(after.substr(kPendingKeys.offset), std::string(kPendingKeys.Size(), '\0'));
}

TEST_F(OvMainTest, MissingParmSysGoesToTheFileErrorScreen) {
  ov::testing::TempDir empty;
  const std::string comm = Path("comm");
  WriteFile(comm, CommFile());
  const int code = ov::testing::RunProgram({ov::testing::OvMainPath(), comm},
                                           {empty.path().string(), kHeadless, Path("out")});
  EXPECT_EQ(code, console::kExitInputExhausted);
  EXPECT_NE(ReadFile(Path("out")).find("on operation: open parm.sys"), std::string::npos);
  EXPECT_EQ(ReadFile(comm), CommFile());
}

// The pending keys play from the reading of the comm file on: they can answer the file-error
// screen of PARM.SYS, and a trigger key among them plays its macro (Alt+D of the demo's
// OV3.MAC types a blank and the date).
TEST_F(OvMainTest, PendingKeysPlayFromTheCommFileOn) {
  ov::testing::TempDir empty;
  const std::string comm = Path("comm");
  const std::string image = CommFile({'x'});
  WriteFile(comm, image);
  EXPECT_EQ(ov::testing::RunProgram({ov::testing::OvMainPath(), comm},
                                    {empty.path().string(), kHeadless, Path("out")}),
            0);
  EXPECT_NE(ReadFile(Path("out")).find("on operation: open parm.sys"), std::string::npos);
  EXPECT_EQ(ReadFile(comm), image);

  // The pause of WEEKLY-3 takes the blank; the task ends without a question, so the date
  // "MM/DD/YYYY" is left for the menu program.
  std::string pausing = CommFile({0x2000});
  const CommField& task = CommFileField("task key");
  pausing.replace(task.offset, task.width, "WEEKLY-3  ");
  WriteFile(comm, pausing);
  ASSERT_EQ(Run({comm}), 0) << Errors();
  const std::string after = ReadFile(comm);
  const std::vector<console::KeyCode> rest =
      PendingKeys(std::vector<Byte>(after.begin(), after.end()));
  ASSERT_EQ(rest.size(), 10u);
  EXPECT_EQ(rest[2], '/');
  EXPECT_EQ(rest[5], '/');
}

// However the program ends, a headless run's last screen is dumped exactly once.
TEST_F(OvMainTest, EveryWayOutDumpsTheLastScreenOnce) {
  ov::testing::TempDir empty;
  struct Case {
    const char* what;
    std::string comm;
    std::string directory;
    std::string keys;
    int exit_code;
    const char* shown;
  };
  const Case cases[] = {
      {"short comm file", CommFile().substr(1), Sys(), "", 0, "comm file is not right size"},
      {"file error", CommFile(), empty.path().string(), "x", 0, "open parm.sys"},
      {"shutdown", CommFile(), Sys(), "<ESC>", 0, "DAILY"},
      {"end of input", CommFile(), Sys(), "", console::kExitInputExhausted, "DAILY"},
  };
  for (const Case& c : cases) {
    const std::string comm = Path("comm");
    WriteFile(comm, c.comm);
    ChildProcess program({ov::testing::OvMainPath(), comm}, {c.directory, kHeadless, Path("out")});
    program.Write(c.keys);
    program.CloseInput();
    EXPECT_EQ(program.Wait(), c.exit_code) << c.what;
    const std::vector<std::string> dumps = program.Dumps();
    ASSERT_EQ(dumps.size(), 1u) << c.what;
    EXPECT_NE(dumps[0].find(c.shown), std::string::npos) << c.what << "\n" << dumps[0];
  }
}

// Ctrl-C: the signal is answered by the next key the program reads. Each test has an
// installation of its own: a Y leaves DAILY interrupted, and the next run would ask about it.
class CtrlCTest : public OvMainTest {
 protected:
  void SetUp() override { ASSERT_EQ(ov::testing::MakeDemo(sys_), 0); }

  // Starts ovmain on a fresh comm file and waits until it shows the frame and waits for a key.
  void Start() {
    comm_ = Path("comm");
    WriteFile(comm_, CommFile());
    program_ =
        std::make_unique<ChildProcess>(std::vector<std::string>{ov::testing::OvMainPath(), comm_},
                                       ov::testing::ChildOptions{sys_, kHeadless, Path("out")});
    program_->Write("<SNAP>");
    ASSERT_TRUE(program_->WaitForDumps(1));
    ASSERT_NE(program_->Dumps()[0].find("DAILY"), std::string::npos);
  }

  ov::testing::TempDir installation_;
  const std::string sys_ = installation_ / "sys";
  std::string comm_;
  std::unique_ptr<ChildProcess> program_;
};

TEST_F(CtrlCTest, YesLeavesWithoutWritingTheCommFile) {
  Start();
  program_->Signal(SIGINT);
  program_->Write("y");
  EXPECT_EQ(program_->Wait(), 0);
  EXPECT_EQ(ReadFile(comm_), CommFile());   // not written back: the 'Z' is still there
  EXPECT_EQ(program_->Dumps().size(), 2u);  // the <SNAP> and the last screen
}

// Ctrl-C while a macro pause waits for the user asks the question too, and the pause goes on
// after the answer: the user's next key is the one the CHAR pause lets through.
TEST_F(CtrlCTest, InAMacroPauseAsksAndThePauseGoesOn) {
  comm_ = Path("comm");
  WriteFile(comm_, CommFile({console::kKeyMacroChar, 'b'}));
  program_ =
      std::make_unique<ChildProcess>(std::vector<std::string>{ov::testing::OvMainPath(), comm_},
                                     ov::testing::ChildOptions{sys_, kHeadless, Path("out")});
  program_->Write("<SNAP>");
  // The snapshot is taken by the pause's read, which then waits; the signal is seen before
  // the input that follows it.
  ASSERT_TRUE(program_->WaitForDumps(1));
  program_->Signal(SIGINT);
  program_->Write("<SNAP>n");
  ASSERT_TRUE(program_->WaitForDumps(2));
  EXPECT_NE(program_->Dumps()[1].find("Leave the program?"), std::string::npos)
      << program_->Dumps()[1];
  program_->Write("<ESC>");  // let through by the pause, it leaves the contact screen
  program_->CloseInput();
  EXPECT_EQ(program_->Wait(), 0);
  // Shutdown wrote the comm file back, with the 'b' the pause held back still pending.
  const std::string after = ReadFile(comm_);
  EXPECT_EQ(after[CommFileField("loaded form id end").offset], '\0');
  EXPECT_EQ(PendingKeys(std::vector<Byte>(after.begin(), after.end())),
            (std::vector<console::KeyCode>{'b'}));
}

// A Ctrl-C that comes between the program's last look at the keyboard and its wait for a
// key (a test that signals as soon as a screen is dumped meets it) ends the wait all the same.
TEST(InterruptTest, ACtrlCJustBeforeTheWaitForAKeyEndsTheWait) {
  ov::testing::TempDir dir;
  ChildProcess program({INTERRUPT_CHILD},
                       {"", {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="}, dir / "out"});
  EXPECT_EQ(program.Wait(10), 0);  // the input stays open: only the signal ends the wait
  EXPECT_EQ(program.Errors(), "0000\n");
}

TEST_F(CtrlCTest, AnyOtherKeyGoesOn) {
  Start();
  program_->Signal(SIGINT);
  program_->Write("n<SNAP>");
  ASSERT_TRUE(program_->WaitForDumps(2));  // still reading keys after the answer
  EXPECT_NE(program_->Dumps()[1].find("DAILY"), std::string::npos);  // the frame is back

  // A second Ctrl-C asks again.
  program_->Signal(SIGINT);
  program_->Write("x<ESC>");
  EXPECT_EQ(program_->Wait(), 0);
  const std::string after = ReadFile(comm_);
  EXPECT_EQ(after[kFormIdEnd], '\0');  // this time shutdown wrote it back
}

}  // namespace
}  // namespace ov::startup
