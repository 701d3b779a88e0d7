// Runs every file of fuzz/corpus/<target>/ through the fuzz target of that name, one test per
// file: the seeds keep each target working, and the inputs that once found a bug stay fixed.
// A target aborts on a failed check; under the sanitizer build a memory error fails too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(OV_SOURCE_DIR) / "fuzz" / "corpus";

struct CorpusInput {
  const FuzzTarget* target;
  fs::path file;
};

void PrintTo(const CorpusInput& input, std::ostream* out) {
  *out << fs::relative(input.file, kCorpus).string();
}

std::vector<CorpusInput> CorpusInputs() {
  std::vector<CorpusInput> inputs;
  for (const FuzzTarget& target : kFuzzTargets) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(kCorpus / target.name, error)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) inputs.push_back({&target, file});
  }
  return inputs;
}

std::string TestName(const ::testing::TestParamInfo<CorpusInput>& info) {
  std::string name =
      std::string(info.param.target->name) + "_" + info.param.file.filename().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class FuzzCorpusTest : public ::testing::TestWithParam<CorpusInput> {};

TEST_P(FuzzCorpusTest, RunsClean) {
  std::ifstream in(GetParam().file, std::ios::binary);
  ASSERT_TRUE(in) << GetParam().file;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  EXPECT_EQ(
      GetParam().target->run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, FuzzCorpusTest, ::testing::ValuesIn(CorpusInputs()), TestName);

// Every target has seeds, and every corpus directory belongs to a target.
TEST(FuzzCorpus, MatchesTheTargets) {
  std::vector<std::string> targets, directories;
  for (const FuzzTarget& target : kFuzzTargets) {
    targets.push_back(target.name);
    EXPECT_TRUE(fs::is_directory(kCorpus / target.name) && !fs::is_empty(kCorpus / target.name))
        << target.name;
  }
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    directories.push_back(entry.path().filename().string());
  }
  std::sort(targets.begin(), targets.end());
  std::sort(directories.begin(), directories.end());
  EXPECT_EQ(directories, targets);
}

}  // namespace
