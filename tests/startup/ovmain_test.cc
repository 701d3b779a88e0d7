// ovmain as a program: the comm file read at start-up and written back at shutdown, and
// Ctrl-C, on a demo installation, headless.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "platform/console/console.h"
#include "session/session.h"
#include "startup/comm_file.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::startup {
namespace {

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
  EXPECT_EQ(Run({comm}, "<ENTER>"), 0);
  EXPECT_NE(Errors().find("comm file is not right size"), std::string::npos);
  EXPECT_EQ(ReadFile(comm), short_file);

  // A missing comm file is created empty, which is too short as well.
  const std::string missing = Path("missing");
  EXPECT_EQ(Run({missing}, "<ENTER>"), 0);
  EXPECT_NE(Errors().find("comm file is not right size"), std::string::npos);
  EXPECT_EQ(ReadFile(missing), "");
}

TEST_F(OvMainTest, NoArgumentOrUnopenableCommFileEndsShowingNothing) {
  EXPECT_EQ(Run({}, "<ENTER>"), 0);
  EXPECT_EQ(ReadFile(Path("out")), "");
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(Run({work_.path().string()}, "<ENTER>"), 0);  // a directory
  EXPECT_EQ(ReadFile(Path("out")), "");
}

TEST_F(OvMainTest, LongerCommFileIsAcceptedAndOnlyItsFirst2752BytesAreWritten) {
  const std::string comm = Path("comm");
  WriteFile(comm, CommFile() + "!");
  EXPECT_EQ(Run({comm}, "<ENTER>"), 0) << Errors();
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
  // The task to run must be there; these fields are not written back either.
  constexpr const CommField& kDefinitions = CommFileField("definitions directory");
  constexpr const CommField& kTask = CommFileField("task key");
  std::string definitions = "SALES", task = "DAILY";
  definitions.resize(kDefinitions.width, ' ');
  task.resize(kTask.width, ' ');
  pattern.replace(kDefinitions.offset, kDefinitions.width, definitions);
  pattern.replace(kTask.offset, kTask.width, task);
  const std::string comm = Path("comm");
  WriteFile(comm, pattern);
  ASSERT_EQ(Run({comm}, "<ENTER>"), 0) << Errors();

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
  // The working phase takes one key: "a" of "abc" is typed, "bc" are handed back.
  const std::string comm = Path("comm");
  WriteFile(comm, CommFile({'a', 'b', 'c'}));
  ASSERT_EQ(Run({comm}), 0) << Errors();
  std::string after = ReadFile(comm);
  std::vector<Byte> image(after.begin(), after.end());
  EXPECT_EQ(PendingKeys(image), (std::vector<console::KeyCode>{'b', 'c'}));

  // A run that types them all hands back 1024 zero bytes.
  WriteFile(comm, CommFile({'a'}));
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

// Ctrl-C: the signal is answered by the next key the program reads.
class CtrlCTest : public OvMainTest {
 protected:
  // Starts ovmain on a fresh comm file and waits until it shows the frame and waits for a key.
  void Start() {
    comm_ = Path("comm");
    WriteFile(comm_, CommFile());
    program_ =
        std::make_unique<ChildProcess>(std::vector<std::string>{ov::testing::OvMainPath(), comm_},
                                       ov::testing::ChildOptions{Sys(), kHeadless, Path("out")});
    program_->Write("<SNAP>");
    ASSERT_TRUE(program_->WaitForDumps(1));
    ASSERT_NE(program_->Dumps()[0].find("DAILY"), std::string::npos);
  }

  std::string comm_;
  std::unique_ptr<ChildProcess> program_;
};

TEST_F(CtrlCTest, YesLeavesWithoutWritingTheCommFile) {
  Start();
  program_->Signal(SIGINT);
  program_->Write("y");
  EXPECT_EQ(program_->Wait(), 0);
  EXPECT_EQ(ReadFile(comm_), CommFile());  // not written back: the 'Z' is still there
}

TEST_F(CtrlCTest, AnyOtherKeyGoesOn) {
  Start();
  program_->Signal(SIGINT);
  program_->Write("n<SNAP>");
  ASSERT_TRUE(program_->WaitForDumps(2));  // still reading keys after the answer
  EXPECT_NE(program_->Dumps()[1].find("DAILY"), std::string::npos);  // the frame is back

  // A second Ctrl-C asks again.
  program_->Signal(SIGINT);
  program_->Write("x<ENTER>");
  EXPECT_EQ(program_->Wait(), 0);
  const std::string after = ReadFile(comm_);
  EXPECT_EQ(after[kFormIdEnd], '\0');  // this time shutdown wrote it back
}

}  // namespace
}  // namespace ov::startup
