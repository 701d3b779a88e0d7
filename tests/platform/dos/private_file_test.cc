// Private temporary files: made new and private, removed on every way out of the program.

#include "platform/dos/private_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "testing/temp_dir.h"

namespace ov::dos {
namespace {

class PrivateFileTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TMPDIR", dir_.path().c_str(), 1); }
  void TearDown() override { unsetenv("TMPDIR"); }

  static bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
  }
  static int Mode(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  }
  // Makes a private file in a child process that ends the way `end` says; the file's path.
  static std::string MadeByChild(void (*end)()) {
    int report[2];
    if (pipe(report) != 0) return "";
    const pid_t child = fork();
    if (child == 0) {
      PrivateFile file;
      if (file.Create("OVEX") != 0) _exit(1);
      if (write(report[1], file.path().data(), file.path().size()) < 0) _exit(1);
      close(report[1]);
      end();
      _exit(0);
    }
    close(report[1]);
    char path[4096];
    const ssize_t n = read(report[0], path, sizeof path);
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return n > 0 ? std::string(path, n) : "";
  }

  ov::testing::TempDir dir_;
};

TEST_F(PrivateFileTest, NewPrivateFilesGoWithTheirObject) {
  std::string path, other;
  {
    PrivateFile file, second;
    ASSERT_EQ(file.Create("OV;rm x"), 0);
    ASSERT_EQ(second.Create("OV;rm x"), 0);
    path = file.path();
    other = second.path();
    EXPECT_NE(path, other);
    EXPECT_EQ(path.rfind(dir_.path().string() + "/ov-" + std::to_string(getuid()) + "/OV_rm_x-", 0),
              0u)
        << path;
    EXPECT_EQ(Mode(path), 0600);
    EXPECT_EQ(Mode(dir_ / ("ov-" + std::to_string(getuid()))), 0700);
    EXPECT_GE(file.fd(), 0);
    second.Close();
    EXPECT_EQ(second.fd(), -1);
    EXPECT_TRUE(Exists(other));
  }
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(Exists(other));
}

TEST_F(PrivateFileTest, ADirectoryOthersMayEnterIsRefused) {
  const std::string directory = dir_ / ("ov-" + std::to_string(getuid()));
  ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
  PrivateFile file;
  EXPECT_EQ(file.Create("OVEX"), EPERM);
  EXPECT_EQ(file.path(), "");
  ASSERT_EQ(rmdir(directory.c_str()), 0);
  // A link in its place, even to a private directory of the user's, is refused too.
  ASSERT_EQ(mkdir((dir_ / "elsewhere").c_str(), 0700), 0);
  ASSERT_EQ(symlink((dir_ / "elsewhere").c_str(), directory.c_str()), 0);
  EXPECT_EQ(file.Create("OVEX"), EPERM);
}

// exit() removes what is left; a killed program's files go when another program makes one.
TEST_F(PrivateFileTest, FilesGoOnEveryWayOut) {
  EXPECT_FALSE(Exists(MadeByChild([] { exit(0); })));
  const std::string orphan = MadeByChild([] { _exit(0); });
  ASSERT_FALSE(orphan.empty());
  EXPECT_TRUE(Exists(orphan));
  PrivateFile file;
  ASSERT_EQ(file.Create("OVEX"), 0);
  EXPECT_FALSE(Exists(orphan));
  EXPECT_TRUE(Exists(file.path()));
}

}  // namespace
}  // namespace ov::dos
