#include "records/record_number.h"

#include <cassert>
#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "platform/dos/environment.h"
#include "platform/layout.h"
#include "records/counter_record.h"
#include "records/shared_fields.h"
#include "records/volume_kinds.h"
#include "session/session.h"
#include "ui/screen_writer.h"

namespace ov::records {
namespace {

constexpr int kWidth = static_cast<int>(kRecordNumberWidth);
constexpr store::Status kRecordInUse = 84;
constexpr store::Status kKeyNotFound = 4;
constexpr int kCandidateRow = 4;
constexpr int kCandidateColumn = 13;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsPrefixCharacter(char c) {
  return IsLetter(c) || std::strchr("_!@#$%^&*-+|<>?=\\/.", c) != nullptr;
}
bool IsControlOrBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string RightJustified(const std::string& text, int width) {
  return std::string(width - static_cast<int>(text.size()), ' ') + text;
}

// The normalised form of a value from which every blank has been removed.
std::string Normalised(const std::string& value) {
  if (dos::GetEnv("LEFTJUST")) {
    bool digits = !value.empty();
    for (char c : value) digits = digits && IsDigit(c);
    return digits ? RightJustified(value, kWidth) : value;
  }
  if (dos::GetEnv("RIGHTJUST")) return RightJustified(value, kWidth);
  std::size_t n = 0;
  while (n < value.size() && IsPrefixCharacter(value[n])) ++n;
  std::string rest;
  for (char c : value.substr(n)) {
    if (!IsControlOrBlank(c)) rest += c;
  }
  return value.substr(0, n) + RightJustified(rest, kWidth - static_cast<int>(n));
}

void Show(ConstByteSpan number, int row, int column) {
  ui::WriteTextAt(row, column, TheSession().colours.highlight,
                  std::string_view(reinterpret_cast<const char*>(number.data()), number.size()));
}

// The prefix of a number as typed: its leading letters and "_".
std::string TypedPrefix(ConstByteSpan number) {
  std::string prefix;
  for (Byte b : number) {
    const char c = static_cast<char>(b);
    if (!IsLetter(c) && c != '_') break;
    prefix += c;
  }
  return prefix;
}

// Waits for the counter record's lock.
store::Status LockCounter(store::Handle volume, const std::string& key) {
  store::Status status;
  while ((status = store::LockRecord(volume, key)) == kRecordInUse) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return status;
}

// The next free candidate after the counter, which is left at its number; its status.
store::Status NextFreeNumber(const std::string& prefix, const NumberedFiles& files, bool show,
                             std::int32_t& counter, std::array<Byte, kRecordNumberWidth>& number) {
  const int digits = kWidth - static_cast<int>(prefix.size());
  for (;;) {
    if (counter == std::numeric_limits<std::int32_t>::max()) return kNoNumberLeft;
    ++counter;
    // "%s%*ld": the prefix, then the counter right-justified in the remaining columns.
    const std::string counter_text = std::to_string(counter);
    if (counter_text.size() > static_cast<std::size_t>(digits)) return kNoNumberLeft;
    const std::string candidate = prefix + RightJustified(counter_text, digits);
    std::memcpy(number.data(), candidate.data(), number.size());
    NormaliseRecordNumber(number);
    if (show) Show(number, kCandidateRow, kCandidateColumn);
    const std::string key(reinterpret_cast<const char*>(number.data()), number.size());
    store::Status status = kKeyNotFound;
    for (const store::Handle file : {files.p1, files.p2}) {
      if (file != 0 && status == kKeyNotFound) status = store::ReadRecord(file, key, {});
    }
    if (status != 0) return status == kKeyNotFound ? 0 : status;
  }
}

}  // namespace

void NormaliseRecordNumber(ByteSpan number) {
  assert(number.size() == kRecordNumberWidth);
  std::string value;
  for (Byte b : number) {
    if (b == 0) break;
    if (b != ' ') value += static_cast<char>(b);
  }
  PutText(number, Normalised(value));
}

void NormaliseRecordNumber(ByteSpan number, int row, int column) {
  NormaliseRecordNumber(number);
  Show(number, row, column);
}

store::Status AllocateRecordNumber(ByteSpan record, store::Handle volume,
                                   const NumberedFiles& files, bool show) {
  assert(record.size() >= shared::kNumber.End());
  const std::string prefix = TypedPrefix(layout::Bytes(ConstByteSpan(record), shared::kNumber));
  const std::string key = VolumeKindKey(kCounter, TheSession().database_name);

  store::Status status = LockCounter(volume, key);
  if (status != 0) return status;
  CounterRecord counter_record{};
  status = store::ReadRecord(volume, key, counter_record);
  if (status == kKeyNotFound) {
    counter_record.fill(0);
    layout::PutText(counter_record, counter::kKey, key);
    status = 0;
  }
  std::array<Byte, kRecordNumberWidth> number{};
  auto counter = static_cast<std::int32_t>(layout::GetLong(counter_record, counter::kCounter));
  if (status == 0) status = NextFreeNumber(prefix, files, show, counter, number);
  if (status == 0) {
    layout::PutWord(counter_record, counter::kLength, kCounterRecordSize);
    layout::PutLong(counter_record, counter::kCounter, static_cast<std::uint32_t>(counter));
    status = store::WriteRecord(volume, key, counter_record);
  }
  // Once the counter is written the number is this record's, whatever the unlock says.
  if (status == 0) std::copy(number.begin(), number.end(), record.begin() + shared::kNumber.offset);
  const store::Status unlocked = store::UnlockRecord(volume, key);
  return status != 0 ? status : unlocked;
}

}  // namespace ov::records
