/*
 * Lays the progress key and the pending group into the bytes of a restart record, reads them back,
 * and hashes contact records. The setters change the caller's buffer and nothing more: what they
 * set lasts only once WriteRestart has put the record in the file. A caller can therefore set
 * several fields and let them take effect together in one write. The key and the pending fields
 * occupy separate byte ranges, so changing one leaves the other alone.
 */
#include "selection/batch_progress.h"

#include <signal.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/layout.h"
#include "selection/task_records.h"

namespace ov::selection {
namespace {

using layout::Named;

inline constexpr layout::Field kPendingLayout[] = {
    {"mark", 120, 1, layout::Kind::kByte},   {"entries", 121, 2, layout::Kind::kWord},
    {"probe", 123, 10, layout::Kind::kText}, {"before", 133, 8, layout::Kind::kBytes},
    {"after", 141, 8, layout::Kind::kBytes},
};
static_assert(layout::IsValidLayout(kPendingLayout, kRestartSize));
// The key field ends at 16 + 101 = 117, below the mark at 120, so a full-length key cannot
// overwrite the mark.
static_assert(Named(kRestartLayout, "progress").End() <= Named(kPendingLayout, "mark").offset);

constexpr Byte kPendingMark = 'P';

// The low half comes first. The high half is widened before the shift, because shifting a 32-bit
// value by 32 is undefined.
std::uint64_t Get64(ConstByteSpan bytes) {
  return DecodeFixed32(bytes) | static_cast<std::uint64_t>(DecodeFixed32(bytes.subspan(4))) << 32;
}
void Put64(ByteSpan bytes, std::uint64_t v) {
  EncodeFixed32(bytes, static_cast<std::uint32_t>(v));
  EncodeFixed32(bytes.subspan(4), static_cast<std::uint32_t>(v >> 32));
}

}  // namespace

// Without a NUL the key is the whole field; a zeroed field gives an empty key.
std::string ProgressKey(ConstByteSpan restart) {
  const ConstByteSpan bytes = layout::Bytes(restart, Named(kRestartLayout, "progress"));
  const auto end = std::find(bytes.begin(), bytes.end(), 0);
  return std::string(bytes.begin(), end);
}

void SetProgressKey(ByteSpan restart, std::string_view key) {
  const ByteSpan bytes = layout::Bytes(restart, Named(kRestartLayout, "progress"));
  // Clearing first removes the tail of a longer old key. Copying at most one byte less than the
  // field keeps a closing NUL: a key of 120 bytes is stored as its first 100.
  std::fill(bytes.begin(), bytes.end(), 0);
  std::copy_n(key.begin(), std::min(key.size(), bytes.size() - 1), bytes.begin());
}

bool GetPendingGroup(ConstByteSpan restart, PendingGroup* group) {
  // Without the mark, `group` is left as the caller had it.
  if (layout::GetByte(restart, Named(kPendingLayout, "mark")) != kPendingMark) return false;
  group->entries = layout::GetWord(restart, Named(kPendingLayout, "entries"));
  group->probe = layout::GetText(restart, Named(kPendingLayout, "probe"));
  if (group->probe.find_first_not_of(' ') == std::string::npos) group->probe.clear();
  group->before = Get64(layout::Bytes(restart, Named(kPendingLayout, "before")));
  group->after = Get64(layout::Bytes(restart, Named(kPendingLayout, "after")));
  return true;
}

void SetPendingGroup(ByteSpan restart, const PendingGroup& group) {
  layout::PutByte(restart, Named(kPendingLayout, "mark"), kPendingMark);
  // Two bytes hold the count, so a group may have at most 65535 entries.
  layout::PutWord(restart, Named(kPendingLayout, "entries"),
                  static_cast<std::uint16_t>(group.entries));
  layout::PutText(restart, Named(kPendingLayout, "probe"), group.probe);
  Put64(layout::Bytes(restart, Named(kPendingLayout, "before")), group.before);
  Put64(layout::Bytes(restart, Named(kPendingLayout, "after")), group.after);
}

void ClearPendingGroup(ByteSpan restart) {
  for (const layout::Field& f : kPendingLayout) {
    const ByteSpan bytes = layout::Bytes(restart, f);
    std::fill(bytes.begin(), bytes.end(), 0);
  }
}

std::uint64_t Fingerprint(ConstByteSpan record) {
  // The record's first two bytes give its length, themselves included. A count of 300 in a
  // 1024-byte buffer hashes bytes 0 to 299, so leftovers behind the record do not matter. A buffer
  // too short for the count hashes as length 0.
  std::size_t length = record.size() >= 2 ? DecodeFixed16(record) : 0;
  length = std::min(length, record.size());
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (std::size_t i = 0; i < length; ++i) {
    // The XOR must stay before the multiplication: the other order gives different values, and
    // stored fingerprints would no longer match.
    hash ^= record[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

std::uint64_t RecordDigest(ConstByteSpan record) {
  std::size_t length = record.size() >= 2 ? DecodeFixed16(record) : 0;
  length = std::min(length, record.size());
  // Four lanes of eight bytes a step, so that their multiplications overlap: a byte at a
  // time costs more than the read of the record.
  constexpr std::uint64_t kPrime1 = 0x9e3779b185ebca87ull, kPrime2 = 0xc2b2ae3d27d4eb4full;
  const auto mix = [](std::uint64_t lane, std::uint64_t word) {
    return std::rotl(lane + word * kPrime2, 31) * kPrime1;
  };
  const auto word_at = [&](std::size_t i) {
    std::uint64_t word;
    // Copied rather than read through a pointer, since the address may not be aligned for eight
    // bytes.
    std::memcpy(&word, record.data() + i, sizeof word);
    return word;
  };
  std::uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  std::size_t i = 0;
  for (; i + 32 <= length; i += 32) {
    for (int k = 0; k < 4; ++k) lanes[k] = mix(lanes[k], word_at(i + 8 * k));
  }
  // For 77 bytes the lanes take 64, the next loop takes the 8 at offset 64, and the last loop
  // takes the remaining 5 singly.
  std::uint64_t hash = length;
  for (std::uint64_t lane : lanes) hash = mix(hash, lane);
  for (; i + 8 <= length; i += 8) hash = mix(hash, word_at(i));
  for (; i < length; ++i) hash = mix(hash, record[i]);
  // The last bytes reach every bit.
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  return hash;
}

void WriteRestart(store::Handle restarts, ConstByteSpan header, ConstByteSpan restart) {
  if (restarts == 0) return;
  const std::string id = TaskHeader(header).Id();
  store::ReportIfFailed("write restart", restarts,
                        store::WriteRecord(restarts, RestartKey(id), restart));
}

void TEST_KillInCommit(const char* point, int group) {
  const char* setting = std::getenv("OV_TEST_KILL_IN_COMMIT");
  if (setting == nullptr) return;
  char wanted[16] = {};
  int wanted_group = 0;
  if (std::sscanf(setting, "%15s %d", wanted, &wanted_group) == 2 &&
      std::strcmp(wanted, point) == 0 && wanted_group == group) {
    // SIGKILL cannot be caught, so no destructor or exit handler runs, just as in a real crash.
    raise(SIGKILL);
  }
}

}  // namespace ov::selection
