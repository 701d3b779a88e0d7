// The record engine opening the input as a record file, read-only and then normally. When it
// opens, Stat, a walk along each key and a few gets direct must return statuses; once a file
// is of the current format, a read-only open and walk must leave its bytes as they were.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/recman/engine.h"
#include "testing/temp_dir.h"

namespace {

namespace recman = ov::recman;

// Steps of a walk along one key; a seed file has a few records, a mutated one may have more.
constexpr int kMaxSteps = 1000;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The input as the record file, with nothing of an earlier run beside it.
void WriteInput(const std::string& path, std::string_view input) {
  for (const char* suffix : {"-wal", "-shm", "-journal", ".lck"}) {
    std::filesystem::remove(path + suffix);
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(input.data(), input.size());
}

void Exercise(recman::File& file, bool read_only) {
  std::vector<std::uint8_t> data(65535);
  std::uint8_t key[recman::kMaxKeyLength];
  std::uint16_t length = 0;

  std::uint8_t stat[recman::File::kStatSize];
  file.Stat(stat);

  const int keys = static_cast<int>(file.spec().keys.size());
  recman::Position first = 0;
  for (int k = 0; k < keys; ++k) {
    length = static_cast<std::uint16_t>(data.size());
    recman::Status status = file.GetFirst(k, key, data.data(), &length);
    if (k == 0 && status == recman::kOk) file.GetPosition(&first);
    for (int step = 0;
         step < kMaxSteps && (status == recman::kOk || status == recman::kDataBufferTooShort);
         ++step) {
      length = static_cast<std::uint16_t>(data.size());
      status = file.GetNext(k, key, data.data(), &length);
    }
  }
  length = static_cast<std::uint16_t>(data.size());
  OV_FUZZ_CHECK(file.GetFirst(keys, key, data.data(), &length) != recman::kOk);

  for (recman::Position position : {first, recman::Position{0}, recman::Position{1},
                                    recman::Position{2}, recman::Position{0xffffffff}}) {
    length = static_cast<std::uint16_t>(data.size());
    file.GetDirect(position, 0, key, data.data(), &length);
  }
  if (read_only) {
    const std::vector<std::uint8_t> record(file.spec().record_length);
    OV_FUZZ_CHECK(file.Insert(record.data(), static_cast<std::uint16_t>(record.size()), 0, key) !=
                  recman::kOk);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ov::testing::TempDir scratch;
  const std::string path = scratch / "input.dat";
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  recman::Engine& engine = recman::SqliteEngine();

  // The first read-only open may upgrade a file of the previous format in place; from then
  // on a read-only open and walk leave the bytes as they are.
  WriteInput(path, input);
  const auto read_only_pass = [&] {
    std::unique_ptr<recman::File> file;
    if (engine.Open(path, recman::kOpenReadOnly, &file) == recman::kOk) Exercise(*file, true);
  };
  read_only_pass();
  const std::string settled = ReadBytes(path);
  read_only_pass();
  OV_FUZZ_CHECK(ReadBytes(path) == settled);

  WriteInput(path, input);
  std::unique_ptr<recman::File> file;
  if (engine.Open(path, recman::kOpenNormal, &file) == recman::kOk) Exercise(*file, false);
  return 0;
}
