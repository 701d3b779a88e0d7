#include "records/activity_record.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "records/contact_record.h"
#include "ui/text.h"

namespace ov::records {
namespace {

bool IsControl(Byte c) { return c < ' '; }

}  // namespace

ActivityWorkingForm EmptyActivity() {
  ActivityWorkingForm working{};
  for (int line = 0; line < kCommentLines; ++line) PutCommentLine(working, line, "");
  return working;
}

std::string CommentLine(const ActivityWorkingForm& working, int line) {
  assert(line >= 0 && line < kCommentLines);
  return GetText(
      layout::Bytes(ConstByteSpan(working), activity::kCommentLines, line).first(kCommentWidth));
}

void PutCommentLine(ActivityWorkingForm& working, int line, std::string_view text) {
  assert(line >= 0 && line < kCommentLines);
  ByteSpan bytes = layout::Bytes(ByteSpan(working), activity::kCommentLines, line);
  PutText(bytes.first(kCommentWidth), text);
  bytes[kCommentWidth] = 0;
}

std::size_t ToStoredForm(const ActivityWorkingForm& working, ActivityFileLengths lengths,
                         ActivityStoredForm& stored) {
  assert(lengths.minimum <= lengths.maximum && lengths.maximum <= kActivityStoredMax);
  stored.fill(0);
  std::copy_n(working.begin(), kActivityFixedSize, stored.begin());
  std::size_t at = kActivityFixedSize;
  for (int line = 0; line < kCommentLines; ++line) {
    // Control characters become blanks; then trailing blanks go (TrimRight would also drop
    // trailing control characters, which is the same).
    std::string text = CommentLine(working, line);
    for (char& c : text) {
      if (IsControl(static_cast<Byte>(c))) c = ' ';
    }
    ui::TrimRight(text);
    std::memcpy(stored.data() + at, text.data(), text.size());
    at += text.size() + 1;  // and its NUL, already there
  }
  std::size_t length = (at + kActivityLengthUnit - 1) / kActivityLengthUnit * kActivityLengthUnit;
  length = std::clamp(length, lengths.minimum, lengths.maximum);
  EncodeFixed16(ByteSpan(stored), static_cast<std::uint16_t>(length));
  return length;
}

ActivityWorkingForm FromStoredForm(ConstByteSpan stored) {
  ActivityWorkingForm working = EmptyActivity();
  const std::size_t length =
      stored.size() < 2 ? 0 : std::min<std::size_t>(stored.size(), DecodeFixed16(stored));
  const ConstByteSpan record = stored.first(length);
  std::copy_n(record.begin(), std::min(length, kActivityFixedSize), working.begin());
  std::size_t at = kActivityFixedSize;
  for (int line = 0; line < kCommentLines && at < length; ++line) {
    const auto rest = record.subspan(at);
    const std::size_t n = std::find(rest.begin(), rest.end(), Byte{0}) - rest.begin();
    PutCommentLine(working, line, std::string_view(reinterpret_cast<const char*>(rest.data()), n));
    at += n + 1;
  }
  return working;
}

namespace {

bool IsEmptyDate(ConstByteSpan record, const layout::Field& field) {
  const ConstByteSpan bytes = layout::Bytes(record, field);
  return std::all_of(bytes.begin(), bytes.end(), [](Byte b) { return b <= ' '; });
}

}  // namespace

void TakeIntoSummary(ByteSpan contact, ConstByteSpan activity) {
  const std::string date = layout::GetText(activity, activity::kActivityDate);
  if (IsEmptyDate(contact, contact::kEarliestActivityDate) ||
      date <= layout::GetText(contact, contact::kEarliestActivityDate)) {
    layout::PutText(contact, contact::kEarliestActivityDate, date);
  }
  if (IsEmptyDate(contact, contact::kLatestActivityDate) ||
      date >= layout::GetText(contact, contact::kLatestActivityDate)) {
    layout::PutText(contact, contact::kLatestActivityDate, date);
    layout::PutText(contact, contact::kLatestActivityCode,
                    layout::GetText(activity, activity::kActivityCode));
  }
}

}  // namespace ov::records
