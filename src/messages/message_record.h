// The message record of MESSAGES.SYS, read by key 0 (the message number):
//
//   offset  width     field
//   0       16-bit    record length, the word included
//   2       4 chars   message number, four digits with leading zeros (key 0)
//   6       8 bytes   not read by the system (zero)
//   14      to NUL    message text: a printf-style format of at most 85 characters
//
// Records are at most 100 bytes. MESSAGES.SYS lives in the system directory (the current
// directory of the programs).

#ifndef OV_MESSAGES_MESSAGE_RECORD_H_
#define OV_MESSAGES_MESSAGE_RECORD_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/coding.h"
#include "platform/layout.h"

namespace ov::messages {

inline constexpr char kMessageFileName[] = "MESSAGES.SYS";

namespace message_layout {

using enum layout::Kind;

// clang-format off
inline constexpr layout::Field kMessageRecord[] = {
    {"length", 0, 2, kWord},
    {"number", 2, 4, kText},
    {"unused", 6, 8, kZero},
    {"text", 14, 86, kBytes},  // the text, a NUL, zero bytes
};
// clang-format on

}  // namespace message_layout

using message_layout::kMessageRecord;

constexpr std::size_t kMessageRecordSize = 100;
static_assert(layout::IsValidLayout(kMessageRecord, kMessageRecordSize));

// The message-record field named `name`; a name the table lacks is a compile error.
consteval const layout::Field& MessageField(std::string_view name) {
  return layout::Named(kMessageRecord, name);
}

constexpr std::size_t kMessageKeyWidth = MessageField("number").width;
// The text and its NUL fill the record.
constexpr std::size_t kMessageTextMax = MessageField("text").width - 1;
static_assert(MessageField("text").End() == kMessageRecordSize);
static_assert(kMessageTextMax == 85);

constexpr int kLastMessageNumber = 9999;

// The key of message `number`: "%04d". REQUIRES: 0 <= number <= kLastMessageNumber.
inline std::string MessageKey(int number) {
  char key[12];  // room for any int, so the compiler can see nothing is cut
  std::snprintf(key, sizeof key, "%04d", number);
  return key;
}

// The record of message `number` with `text`, its length word counting the text's NUL.
// REQUIRES: 0 <= number <= kLastMessageNumber; text.size() <= kMessageTextMax, no NUL in it.
inline std::array<Byte, kMessageRecordSize> MessageRecord(int number, std::string_view text) {
  constexpr const layout::Field& kTextField = MessageField("text");
  std::array<Byte, kMessageRecordSize> record{};
  layout::PutWord(record, MessageField("length"),
                  static_cast<std::uint16_t>(kTextField.offset + text.size() + 1));
  layout::PutText(record, MessageField("number"), MessageKey(number));
  std::copy(text.begin(), text.end(), layout::Bytes(record, kTextField).begin());
  return record;
}

// The text of a message record: its bytes from the text field up to the first NUL or the end
// its length word gives, whichever comes first; "" when the length ends before the text.
// REQUIRES: record.size() >= kMessageRecordSize.
inline std::string MessageText(ConstByteSpan record) {
  constexpr const layout::Field& kTextField = MessageField("text");
  const std::size_t length =
      std::min<std::size_t>(layout::GetWord(record, MessageField("length")), kTextField.End());
  if (length <= kTextField.offset) return "";
  return GetText(layout::Bytes(record, kTextField).first(length - kTextField.offset));
}

}  // namespace ov::messages

#endif  // OV_MESSAGES_MESSAGE_RECORD_H_
