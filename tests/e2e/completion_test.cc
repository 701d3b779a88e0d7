// The shell completions name every option each program's --help gives, and the commands of
// the programs that take one, in both the bash and the zsh file; bash accepts its file.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::testing {
namespace {

const std::string kBash = OV_SOURCE_DIR "/completion/ov.bash";
const std::string kZsh = OV_SOURCE_DIR "/completion/_ov";

// The text of the part of `file` about `program`: from "program)" to the next ";;", or the
// part for every other program ("*)") when it has none of its own.
std::string Section(const std::string& file, const std::string& program) {
  const std::string text = ReadFile(file);
  std::size_t at = text.find("\n    " + program + ")");
  if (at == std::string::npos) at = text.find("\n  " + program + ")");
  if (at == std::string::npos) at = text.find("*)");
  return text.substr(at, text.find(";;", at) - at);
}

TEST(CompletionTest, EveryOptionOfHelpAndEveryCommandIsCompleted) {
  const struct {
    std::string name, path;
    std::set<std::string> commands;
  } programs[] = {
      {"ov", OvPath(), {"ovmain", "ovchange", "ovcounter", "ovkeep7"}},
      {"ovmain", OvMainPath(), {}},
      {"ovsetup", OvSetupPath(), {}},
      {"ovfile", OvFilePath(), {"stat", "dump", "get", "load", "check", "copy", "create"}},
      {"ovkeys", OvKeysPath(), {}},
      {"ovmailgate", OvMailGatePath(), {}},
      {"ovtrash", OvTrashPath(), {"list", "restore", "purge"}},
      {"ovdedupe", OvDedupePath(), {"merge"}},
      {"ovquery", OV_BINARY_DIR "/tools/ovquery/ovquery", {}},
      {"ovimport", OvImportPath(), {}},
      {"ovchange", OV_BINARY_DIR "/src/utilities/ovchange/ovchange", {}},
      {"ovcounter", OV_BINARY_DIR "/src/utilities/ovcounter/ovcounter", {}},
  };
  const TempDir dir;
  // Options --help mentions as another program's ("ov --system", "ovsetup --demo").
  const std::regex option("(ov[a-z0-9]*)? ?(--[a-z][a-z0-9-]*[a-z0-9])");
  for (const auto& p : programs) {
    ASSERT_EQ(RunProgram({p.path, "--help"}, {dir.path().string(), {}, dir / "help"}), 0) << p.name;
    const std::string help = ReadFile(dir / "help");
    std::set<std::string> wanted = p.commands;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option);
         it != std::sregex_iterator(); ++it) {
      if ((*it)[1].matched && (*it)[1].str() != p.name) continue;
      wanted.insert((*it)[2].str());
    }
    ASSERT_TRUE(wanted.count("--help")) << p.name;
    for (const std::string& file : {kBash, kZsh}) {
      std::string section = Section(file, p.name);
      // bash: the commands come in a case of their own; zsh: --help and --version are
      // every program's, given before the cases.
      const std::string text = ReadFile(file);
      const std::size_t at = text.find(file == kBash ? "_ov_commands() {" : "local -a common");
      section += text.substr(at, text.find(file == kBash ? "\n}" : "\n", at) - at);
      for (const std::string& word : wanted) {
        const bool found = section.find(word) != std::string::npos;
        EXPECT_TRUE(found) << file << " lacks " << word << " of " << p.name;
      }
    }
  }
  EXPECT_EQ(RunProgram({"/bin/bash", "-c", "source " + kBash + " && complete -p ovtrash"},
                       {dir.path().string(), {}, dir / "bash"}),
            0)
      << ReadFile(dir / "bash.err");
}

}  // namespace
}  // namespace ov::testing
