// The dial command for a call: "ATD", the rep's dial prefix and the parts the call type asks
// for around the phone number, then ";\r" so that the modem stays in command mode after
// dialling; and its pieces when it is too long for the modem to take at once.

#ifndef OV_ACTIVITIES_DIAL_STRING_H_
#define OV_ACTIVITIES_DIAL_STRING_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"

namespace ov::activities {

// Bytes of a stored phone number; a domestic number is its first 10: area code 3, exchange 3,
// line 4.
constexpr std::size_t kPhoneWidth = 20;
constexpr std::size_t kDomesticPhoneWidth = 10;
constexpr std::size_t kAreaCodeWidth = 3;

// The call types a stored call type may name; the user is asked for one of "1" to "6".
inline constexpr std::string_view kCallTypes = "1234567";

// The longest dial command sent at once, and the characters before ";\r" of each piece of a
// longer one.
constexpr std::size_t kWholeDialMax = 37;
constexpr std::size_t kPieceMax = 35;

// The dial mode of a rep's settings: the first character of the dial prefix, "T" (tone) when
// the prefix is empty.
// REQUIRES: settings holds the dialling fields (dialer_settings.h).
char DialMode(ConstByteSpan settings);

// The dial command for `phone` (kPhoneWidth bytes) with call type `call_type` ('1' to '7'),
// from the rep's settings. Blanks and control characters of every part appended are left
// out. By call type, after "ATD" and the prefix ("T" when it is empty):
//   1  the number without its area code; the whole number (20 bytes) when international
//   2  "1", then as 1
//   3  "1", then the whole number (10 bytes, 20 when international)
//   4  "1" when the first card part's first 3 characters are not empty, the first and
//      second card parts, the whole number, the card's after-part
//   5  the prefix left out; the type-5 part, the whole number
//   6  the prefix left out; the type-6 part, the whole number
//   7  nothing more
// REQUIRES: settings holds the dialling fields; phone holds kPhoneWidth bytes; call_type is
// one of kCallTypes.
std::string DialString(ConstByteSpan settings, ConstByteSpan phone, char call_type,
                       bool international);

// The commands that send `dial` (a dial command ending in ";\r"): the command itself when it
// has at most kWholeDialMax characters; otherwise its first kPieceMax characters, then
// "ATD", the dial mode (a pulse "P" becomes tone "T") and the characters that follow, again
// kPieceMax characters a command; each command ends in ";\r".
std::vector<std::string> DialPieces(std::string_view dial, char mode);

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_DIAL_STRING_H_
