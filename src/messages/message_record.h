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

#include <cstddef>
#include <cstdio>
#include <string>

namespace ov::messages {

inline constexpr char kMessageFileName[] = "MESSAGES.SYS";

constexpr std::size_t kMessageLength = 0;
constexpr std::size_t kMessageKey = 2;
constexpr std::size_t kMessageKeyWidth = 4;
constexpr std::size_t kMessageUnused = 6;
constexpr std::size_t kMessageText = 14;
constexpr std::size_t kMessageRecordSize = 100;
// The text and its NUL fill the record.
constexpr std::size_t kMessageTextMax = kMessageRecordSize - kMessageText - 1;

constexpr int kLastMessageNumber = 9999;

static_assert(kMessageKey + kMessageKeyWidth == kMessageUnused);
static_assert(kMessageUnused + 8 == kMessageText);
static_assert(kMessageTextMax == 85);

// The key of message `number`: "%04d". REQUIRES: 0 <= number <= kLastMessageNumber.
inline std::string MessageKey(int number) {
  char key[12];  // room for any int, so the compiler can see nothing is cut
  std::snprintf(key, sizeof key, "%04d", number);
  return key;
}

}  // namespace ov::messages

#endif  // OV_MESSAGES_MESSAGE_RECORD_H_
