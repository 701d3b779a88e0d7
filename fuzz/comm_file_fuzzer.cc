// The comm file: the input, cut or padded with zero bytes to the comm file's size, read into
// a session with its pending keys and written back as shutdown does. Encoding what was decoded
// must reach a fixed point at once: decoding and encoding again changes no byte.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "program/comm_file.h"

namespace {

using ov::program::kCommFileSize;
using Image = std::array<ov::Byte, kCommFileSize>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Image image{};
  std::copy_n(data, std::min(size, kCommFileSize), image.begin());

  ov::Session session;
  ov::program::DecodeCommFile(image, &session);
  const std::vector<ov::console::KeyCode> keys = ov::program::PendingKeys(image);
  OV_FUZZ_CHECK(keys.size() <= ov::program::CommFileField("pending keys").count);

  Image once = image;
  ov::program::EncodeCommFile(session, once);
  ov::Session again;
  ov::program::DecodeCommFile(once, &again);
  Image twice = once;
  ov::program::EncodeCommFile(again, twice);
  OV_FUZZ_CHECK(once == twice);

  // Shutdown hands back the keys playback has not typed; at most kMaxPendingKeys fit.
  Image written = image;
  ov::program::WriteBack(session, keys, written);
  const std::vector<ov::console::KeyCode> kept = ov::program::PendingKeys(written);
  const std::size_t fit = std::min(keys.size(), ov::program::kMaxPendingKeys);
  OV_FUZZ_CHECK(std::equal(kept.begin(), kept.end(), keys.begin(), keys.begin() + fit) &&
                kept.size() == fit);
  return 0;
}
