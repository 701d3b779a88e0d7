// A system directory shared by the members of a group, set up as the README says: a member
// who plants a symbolic link under the name of a file that another user's run writes there
// must not get that user's own files elsewhere emptied or overwritten. The two users are
// programs run through setpriv, so the test needs root.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov {
namespace {

namespace fs = std::filesystem;
using ov::testing::ReadFile;
using ov::testing::WriteFile;

constexpr gid_t kGroup = 65532;
struct User {
  uid_t uid;
  gid_t gid;
};
constexpr User kIntruder{65533, 65533};
constexpr User kVictim{65534, 65534};

class SharedDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
    ASSERT_EQ(ov::testing::MakeDemo(sys_), 0);
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    Share(sys_);
    for (const auto& item : fs::recursive_directory_iterator(sys_)) Share(item.path());
    // A file of the victim's own, out of everyone else's reach.
    const std::string home = dir_ / "home";
    fs::create_directory(home);
    WriteFile(private_, "");
    ASSERT_EQ(chown(home.c_str(), kVictim.uid, kVictim.gid), 0);
    ASSERT_EQ(chown(private_.c_str(), kVictim.uid, kVictim.gid), 0);
    ASSERT_EQ(chmod(home.c_str(), 0700), 0);
    ASSERT_EQ(chmod(private_.c_str(), 0600), 0);
  }

  // Group-owned, group-writable, and setgid for a directory.
  static void Share(const fs::path& path) {
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    ASSERT_EQ(chown(path.c_str(), 0, kGroup), 0);
    const mode_t mode = (st.st_mode & 07777) | S_IRGRP | S_IWGRP;
    ASSERT_EQ(chmod(path.c_str(), S_ISDIR(st.st_mode) ? mode | S_IXGRP | S_ISGID : mode), 0);
  }

  // Runs argv as a member of the group in the system directory: its exit code, standard
  // error in *err.
  int RunAs(const User& user, std::vector<std::string> argv, std::string* err = nullptr) {
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=" + std::to_string(user.uid),
                               "--regid=" + std::to_string(user.gid),
                               "--groups=" + std::to_string(kGroup), "--"});
    const std::string out = dir_ / "out";
    const int code =
        ov::testing::RunProgram(argv, {sys_, {"OV_CONSOLE=headless", "OV_SCREEN_DUMP"}, out});
    if (err != nullptr) *err = ReadFile(out + ".err");
    return code;
  }

  ov::testing::TempDir dir_;
  const std::string sys_ = dir_ / "sys";
  const std::string private_ = dir_ / "home/private";
};

TEST_F(SharedDirectoryTest, ALinkPlantedByAnotherMemberIsNeverWrittenThrough) {
  // Longer than a comm file, so that ovmain would take it for one.
  std::string secret;
  while (secret.size() < 3000) secret += "a private line of the victim's\n";
  const std::string log = sys_ + "/EMAILVIC.LOG";
  struct Case {
    const char* what;
    std::string link;  // planted by the intruder, to the victim's private file
    std::vector<std::string> run;
    std::string log;  // the victim's gateway log before the run
    int code;
    std::string says;
  } cases[] = {
      {"ov writes the user's comm file",
       sys_ + "/OVCOMM.VIC",
       {ov::testing::OvPath(), "--system", sys_, "--user", "VIC"},
       "",
       1,
       "OVCOMM.VIC: is a symbolic link"},
      {"ovmain writes its comm file back",
       sys_ + "/RUN.VIC",
       {ov::testing::OvMainPath(), sys_ + "/RUN.VIC"},
       "",
       0,
       "cannot open the comm file: is a symbolic link"},
      {"ovmailgate empties the gateway log",
       log,
       {ov::testing::OvMailGatePath(), "--sendmail", "/bin/true", sys_},
       "",
       1,
       "cannot open the log: is a symbolic link"},
      {"ovmailgate sets a bad entry aside",
       sys_ + "/EMAILVIC.BAD",
       {ov::testing::OvMailGatePath(), "--sendmail", "/bin/true", sys_},
       "Fno such entry\r\nZTerminate\r\n",
       1,
       "cannot set an entry aside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(private_, secret);
    if (!c.log.empty()) {
      WriteFile(log, c.log);
      ASSERT_EQ(chown(log.c_str(), kVictim.uid, kGroup), 0);
    }
    ASSERT_EQ(RunAs(kIntruder, {"/bin/ln", "-s", private_, c.link}), 0);
    std::string err;
    EXPECT_EQ(RunAs(kVictim, c.run, &err), c.code) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_TRUE(ReadFile(private_) == secret) << "the victim's file was written";
    for (const auto& item : fs::directory_iterator(sys_)) {
      if (item.path().filename().string().starts_with("EMAILVIC")) fs::remove(item.path());
    }
    fs::remove(c.link);
  }
}

}  // namespace
}  // namespace ov
