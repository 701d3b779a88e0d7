// A demo installation for the utilities' tests, the programs run on it headless through ov,
// and the records they leave read back through the engine.

#ifndef OV_TESTS_UTILITIES_UTILITIES_FIXTURE_H_
#define OV_TESTS_UTILITIES_UTILITIES_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/recman/engine.h"
#include "store/record_manager.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"

namespace ov::testing {

inline std::string UtilityPath(const std::string& name) {
  return OV_BINARY_DIR "/src/utilities/" + name + "/" + name;
}

// "%10ld": a record number as the demo's are.
inline std::string Number(long number) {
  char key[16];
  std::snprintf(key, sizeof key, "%10ld", number);
  return key;
}

class UtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override { NewDemo(); }

  // A fresh demo installation in a directory of its own.
  void NewDemo() {
    dir_ = std::make_unique<TempDir>();
    ASSERT_EQ(MakeDemo(Sys()), 0);
  }

  std::string Sys() const { return *dir_ / "demo"; }
  std::string Data(const std::string& file) const { return Sys() + "/SALES/" + file; }
  std::string Out() const { return *dir_ / "out"; }

  // Runs `program` through ov with the keys; its exit code. The screens are in Out().
  int Run(const std::string& program, const std::string& keys,
          const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv = {OvPath(), "--system", Sys()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(UtilityPath(program));
    return RunProgram(
        argv, {dir_->path().string(), {"OV_CONSOLE=headless", "OV_SCREEN_DUMP="}, Out()}, keys);
  }

  std::unique_ptr<recman::File> Open(const std::string& path) {
    std::unique_ptr<recman::File> f;
    EXPECT_EQ(store::EngineFor(path).Open(path, recman::kOpenNormal, &f), 0) << path;
    return f;
  }

  // The record of the file at `path` whose key 0 is `key`; "" when there is none.
  std::string Get(const std::string& path, const std::string& key) {
    std::unique_ptr<recman::File> f = Open(path);
    if (f == nullptr) return "";
    std::vector<std::uint8_t> key_buffer(recman::kMaxKeyLength, 0), data(65535, 0);
    std::copy(key.begin(), key.end(), key_buffer.begin());
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    if (f->GetEqual(0, key_buffer.data(), data.data(), &length) != 0) return "";
    return std::string(data.begin(), data.begin() + length);
  }

  // Every record of the file at `path` in the order of key 0.
  std::vector<std::string> All(const std::string& path) {
    std::vector<std::string> records;
    std::unique_ptr<recman::File> f = Open(path);
    if (f == nullptr) return records;
    std::vector<std::uint8_t> key_buffer(recman::kMaxKeyLength, 0), data(65535, 0);
    std::uint16_t length = static_cast<std::uint16_t>(data.size());
    for (recman::Status s = f->GetFirst(0, key_buffer.data(), data.data(), &length); s == 0;
         s = f->GetNext(0, key_buffer.data(), data.data(), &length)) {
      records.emplace_back(data.begin(), data.begin() + length);
      length = static_cast<std::uint16_t>(data.size());
    }
    return records;
  }

  std::unique_ptr<TempDir> dir_;
};

}  // namespace ov::testing

#endif  // OV_TESTS_UTILITIES_UTILITIES_FIXTURE_H_
