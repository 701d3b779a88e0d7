// The file-error screen: statuses on the pass list come back; any other ends the program.

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/console/console.h"
#include "platform/dos/host_error.h"
#include "store/record_manager.h"
#include "store_fixture.h"
#include "testing/child_process.h"

namespace ov::store {
namespace {

using ov::testing::ChildProcess;

TEST_F(StoreTest, PassListStatusesComeBack) {
  Handle handle = CreateAndOpen("P1.DAT");
  for (Status status : {-1, 0, 4, 9, 84}) {
    dos::SetLastHostError(ENOENT);
    EXPECT_EQ(ReportFileError("read", handle, status), status);
    EXPECT_EQ(dos::LastHostError(), 0);  // forgotten
  }
  EXPECT_EQ(console::Video().RowText(22), std::string(80, ' '));  // nothing shown
}

class FileErrorScreenTest : public StoreTest {
 protected:
  // Runs the helper that reports `status`; returns the screen dumps and sets exit_code_.
  std::string Run(int status, const std::string& comm_path, int error, const std::string& keys,
                  const std::string& command = "error") {
    ChildProcess child({STORE_TEST_HELPER, command, dir_.path().string(), std::to_string(status),
                        comm_path, std::to_string(error)},
                       {"", {"OV_CONSOLE=headless"}, ""});
    child.Write(keys);
    child.CloseInput();
    std::string dump = child.ReadAll();
    exit_code_ = child.Wait();
    return dump;
  }
  int exit_code_ = -1;
};

TEST_F(FileErrorScreenTest, ShowsTheFailureAndEndsTheProgram) {
  std::ofstream("COMM.TMP") << "comm";
  std::string dump = Run(2, "COMM.TMP", ENOENT, "a<SNAP>x");
  EXPECT_EQ(exit_code_, 0);
  EXPECT_NE(dump.find(" File Error: 2 on file: P1.DAT on operation: read"), std::string::npos)
      << dump;
  EXPECT_NE(dump.find(" Last I/O Error: 2 No such file or directory"), std::string::npos) << dump;
  EXPECT_NE(dump.find("  Press Esc or X to Exit"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("returned"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("COMM.TMP"));  // an ordinary comm file is kept
}

TEST_F(FileErrorScreenTest, EscapeEndsItAndOviiCommFilesAreDeleted) {
  std::ofstream("OVII0001.TMP") << "comm";
  std::string dump = Run(85, "OVII0001.TMP", 0, "<SNAP><ESC>");
  EXPECT_EQ(exit_code_, 0);
  EXPECT_NE(dump.find("File Error: 85 on file: P1.DAT on operation: read"), std::string::npos);
  EXPECT_EQ(dump.find("Last I/O Error"), std::string::npos);  // no host error to show
  EXPECT_FALSE(std::filesystem::exists("OVII0001.TMP"));
}

TEST_F(FileErrorScreenTest, WithoutScreensTheFailureEndsTheProgramAllTheSame) {
  std::ofstream("OVII0002.TMP") << "comm";
  // The line goes to standard error: the screen stays empty and nothing waits for a key.
  std::string dump = Run(2, "OVII0002.TMP", 0, "", "plain-error");
  EXPECT_EQ(exit_code_, 0);
  EXPECT_EQ(dump.find("File Error"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("returned"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("OVII0002.TMP"));
}

}  // namespace
}  // namespace ov::store
