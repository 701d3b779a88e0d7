// What every program does on its command line, as users of Linux programs expect: --help and
// --version answer on standard output with exit code 0, a bad option gives one line on
// standard error and exit code 2, and the manual page lists the options --help lists.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::testing {
namespace {

struct Program {
  std::string name;
  std::string path;
};

const Program kPrograms[] = {{"ov", OvPath()},           {"ovmain", OvMainPath()},
                             {"ovsetup", OvSetupPath()}, {"ovfile", OvFilePath()},
                             {"ovkeys", OvKeysPath()},   {"ovimport", OvImportPath()},
                             {"ovtrash", OvTrashPath()}};

struct Outcome {
  int code;
  std::string out, err;
};

Outcome RunIt(const TempDir& dir, const std::string& path, const std::string& argument) {
  const int code = RunProgram({path, argument}, {dir.path().string(), {}, dir / "out"});
  return {code, ReadFile(dir / "out"), ReadFile(dir / "out.err")};
}

// The long options ("--name") a text mentions, less those it gives to another of the
// programs ("ov --system", "*ovsetup --demo*").
std::set<std::string> LongOptions(const std::string& text, const std::string& program) {
  static const std::regex option("([a-z]*)[ *]*(--[a-z][a-z-]*[a-z])");
  std::set<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
    const std::string before = (*it)[1];
    bool other = false;
    for (const Program& p : kPrograms) other = other || (before == p.name && p.name != program);
    if (!other) found.insert((*it)[2]);
  }
  return found;
}

TEST(CommandLineTest, HelpVersionAndBadOptionFollowTheConventions) {
  TempDir dir;
  for (const Program& p : kPrograms) {
    Outcome version = RunIt(dir, p.path, "--version");
    EXPECT_EQ(version.code, 0) << p.name;
    EXPECT_EQ(version.out, p.name + " " OV_VERSION "\n");
    EXPECT_EQ(version.err, "") << p.name;

    Outcome help = RunIt(dir, p.path, "--help");
    EXPECT_EQ(help.code, 0) << p.name;
    EXPECT_EQ(help.out.rfind("usage: " + p.name + " ", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "") << p.name;

    Outcome bad = RunIt(dir, p.path, "--no-such-option");
    EXPECT_EQ(bad.code, 2) << p.name;
    EXPECT_EQ(bad.out, "") << p.name;
    EXPECT_EQ(bad.err.rfind(p.name + ": ", 0), 0u) << bad.err;
    EXPECT_NE(bad.err.find("--no-such-option"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1) << "not one line: " << bad.err;
  }
}

TEST(CommandLineTest, ManualPageListsTheOptionsOfHelp) {
  TempDir dir;
  for (const Program& p : kPrograms) {
    const std::string page = ReadFile(OV_SOURCE_DIR "/man/" + p.name + ".1.scd");
    ASSERT_FALSE(page.empty()) << "no manual page for " << p.name;
    Outcome help = RunIt(dir, p.path, "--help");
    EXPECT_EQ(LongOptions(help.out, p.name), LongOptions(page, p.name)) << p.name;
  }
}

}  // namespace
}  // namespace ov::testing
