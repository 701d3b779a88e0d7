// ov's --keys option: the input as the option's text. Whatever it holds, the parse ends with
// a message or with keys that fit the comm file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "program/comm_file.h"
#include "tools/ov/pending_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ov::console::KeyCode> keys;
  const std::string error = ov::launcher::ParsePendingKeys(text, &keys);
  if (error.empty()) OV_FUZZ_CHECK(keys.size() <= ov::program::kMaxPendingKeys);
  return 0;
}
