// Message formatting: a message text as MESSAGES.SYS may hold it, with typed arguments. The
// input is the format up to the first NUL byte, then up to five arguments: a byte whose low
// bit is 0 for a number (the 8 bytes after it, little-endian) or 1 for a text (a length byte,
// then the text).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "messages/messages.h"

namespace {

using ov::messages::MessageArg;

constexpr std::size_t kMaxArgs = 5;

std::vector<MessageArg> Args(std::string_view bytes) {
  std::vector<MessageArg> args;
  while (!bytes.empty() && args.size() < kMaxArgs) {
    const bool text = (bytes[0] & 1) != 0;
    bytes.remove_prefix(1);
    if (text) {
      const std::size_t length =
          bytes.empty()
              ? 0
              : std::min<std::size_t>(static_cast<std::uint8_t>(bytes[0]), bytes.size() - 1);
      args.emplace_back(bytes.substr(bytes.empty() ? 0 : 1, length));
      bytes.remove_prefix(bytes.empty() ? 0 : 1 + length);
    } else {
      std::uint64_t number = 0;
      for (std::size_t i = 0; i < 8 && i < bytes.size(); ++i) {
        number |= std::uint64_t{static_cast<std::uint8_t>(bytes[i])} << (8 * i);
      }
      args.emplace_back(static_cast<long long>(number));
      bytes.remove_prefix(std::min<std::size_t>(8, bytes.size()));
    }
  }
  return args;
}

// FormatText takes its arguments as a braced list.
std::string Format(std::string_view format, const std::vector<MessageArg>& a) {
  switch (a.size()) {
    case 0:
      return ov::messages::FormatText(format, {});
    case 1:
      return ov::messages::FormatText(format, {a[0]});
    case 2:
      return ov::messages::FormatText(format, {a[0], a[1]});
    case 3:
      return ov::messages::FormatText(format, {a[0], a[1], a[2]});
    case 4:
      return ov::messages::FormatText(format, {a[0], a[1], a[2], a[3]});
    default:
      return ov::messages::FormatText(format, {a[0], a[1], a[2], a[3], a[4]});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t format_end = std::min(input.find('\0'), input.size());
  const std::vector<MessageArg> args = Args(input.substr(std::min(format_end + 1, input.size())));
  const std::string text = Format(input.substr(0, format_end), args);
  OV_FUZZ_CHECK(text.size() <= ov::messages::kMessageMax);
  return 0;
}
