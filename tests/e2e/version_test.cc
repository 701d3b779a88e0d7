// Every program names itself and the one version of the system on --version.

#include <gtest/gtest.h>

#include <string>

#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::testing {
namespace {

TEST(VersionTest, EveryProgramAnswersVersion) {
  TempDir dir;
  const std::pair<std::string, std::string> programs[] = {{OvPath(), "ov"},
                                                          {OvSetupPath(), "ovsetup"},
                                                          {OvKeysPath(), "ovkeys"},
                                                          {OvMainPath(), "ovmain"}};
  for (const auto& [path, name] : programs) {
    EXPECT_EQ(RunProgram({path, "--version"}, {dir.path().string(), {}, dir / "out"}), 0) << name;
    EXPECT_EQ(ReadFile(dir / "out"), name + " " OV_VERSION "\n");
    EXPECT_EQ(ReadFile(dir / "out.err"), "") << name;
    EXPECT_EQ(RunProgram({path, "--help"}, {dir.path().string(), {}, dir / "out"}), 0) << name;
    EXPECT_NE(ReadFile(dir / "out").find("usage: " + name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace ov::testing
