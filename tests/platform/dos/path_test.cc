#include "platform/dos/path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testing/temp_dir.h"

namespace ov::dos {
namespace {

namespace fs = std::filesystem;

// A directory tree with host names in mixed case, the current directory moved into it and
// drive C: mapped to it.
class PathTest : public ::testing::Test {
 protected:
  PathTest() : old_cwd_(fs::current_path()) {
    fs::create_directories(dir_.path() / "Data" / "sub");
    fs::create_directories(dir_.path() / "MIXED");
    fs::create_directories(dir_.path() / "mixed");
    std::ofstream(dir_.path() / "Data" / "p1.dat") << "x";
    std::ofstream(dir_.path() / "BTPARMS.SYS") << "x";
    fs::current_path(dir_.path());
    setenv("OV_DRIVE_C", root().c_str(), 1);
    unsetenv("OV_DRIVE_D");
  }
  ~PathTest() override {
    fs::current_path(old_cwd_);
    unsetenv("OV_DRIVE_C");
  }
  std::string root() const { return dir_.path().string(); }

  ov::testing::TempDir dir_;
  fs::path old_cwd_;
};

TEST_F(PathTest, MapsDosPaths) {
  const std::string r = root();
  struct Case {
    std::string dos;
    std::string host;
  } cases[] = {
      {"C:\\DATA\\P1.DAT", r + "/Data/p1.dat"},    // every component ignoring case
      {"c:\\data\\P1.dat", r + "/Data/p1.dat"},    // drive letters ignore case too
      {"C:DATA\\P1.DAT", r + "/Data/p1.dat"},      // no "\" after the drive: same root
      {"C:\\DATA\\NEW.DAT", r + "/Data/NEW.DAT"},  // a new file keeps its name as given
      {"C:\\NONE\\SUB\\X.DAT", r + "/NONE/SUB/X.DAT"},
      {"C:\\DATA\\SUB\\", r + "/Data/sub/"},  // a trailing "\" stays
      {"C:\\", r},
      {"C:\\MIXED", r + "/MIXED"},  // an exact match wins over other spellings
      {"C:\\mixed", r + "/mixed"},
      {"C:\\DATA\\\\P1.DAT", r + "/Data/p1.dat"},  // doubled separators collapse
      {"BTPARMS.SYS", "BTPARMS.SYS"},              // relative to the current directory
      {"btparms.sys", "BTPARMS.SYS"},
      {"DATA\\P1.DAT", "Data/p1.dat"},
      {".\\DATA\\..\\DATA\\P1.DAT", "./Data/../Data/p1.dat"},
      {"D:BTPARMS.SYS", "BTPARMS.SYS"},  // drive D: unset: the drive is dropped
      {"D:\\NOWHERE\\P1.DAT", "/NOWHERE/P1.DAT"},
      {r + "/Data/p1.dat", r + "/Data/p1.dat"},    // native paths pass through
      {r + "/DATA/P1.DAT", r + "/Data/p1.dat"},    // ... and are matched ignoring case
      {r + "\\DATA\\P1.DAT", r + "/Data/p1.dat"},  // a host directory joined with "\"
      // ".." at a mapped drive's root stays there, as on DOS.
      {"C:\\..\\..\\etc\\passwd", r + "/etc/passwd"},
      {"C:..\\BTPARMS.SYS", r + "/BTPARMS.SYS"},
      {"C:\\DATA\\..\\..\\..\\DATA\\P1.DAT", r + "/Data/p1.dat"},
      {"C:\\DATA\\SUB\\..\\.\\P1.DAT", r + "/Data/p1.dat"},
      {"C:/../../etc/passwd", r + "/etc/passwd"},
      {"C:\\..", r},
      {"C:\\DATA\\..\\", r},
      {"C:\\DATA\\SUB\\..\\", r + "/Data/"},
      // Without a mapping the drive is dropped: the host's own root, where ".." stays too, or
      // the current directory.
      {"D:\\..\\..\\NOWHERE", "/../../NOWHERE"},
      {"D:..\\X.DAT", "../X.DAT"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HostPath(c.dos), c.host) << c.dos;
}

TEST_F(PathTest, DriveRootWithTrailingSlash) {
  setenv("OV_DRIVE_C", (root() + "/").c_str(), 1);
  EXPECT_EQ(HostPath("C:\\DATA\\P1.DAT"), root() + "/Data/p1.dat");
  setenv("OV_DRIVE_C", "", 1);  // empty counts as unset
  EXPECT_EQ(HostPath("C:DATA\\P1.DAT"), "Data/p1.dat");
}

TEST_F(PathTest, CurrentDirectoryIsTheHostWorkingDirectory) {
  EXPECT_EQ(fs::path(CurrentDirectory()), fs::canonical(dir_.path()));
  // The system joins it with "\": the result must still name the file.
  EXPECT_EQ(fs::path(HostPath(CurrentDirectory() + "\\DATA\\P1.DAT")),
            fs::canonical(dir_.path()) / "Data" / "p1.dat");
}

}  // namespace
}  // namespace ov::dos
