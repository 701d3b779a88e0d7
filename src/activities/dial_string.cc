/*
 * Builds the text of modem commands from fixed-width fields and leaves the sending to its caller.
 * DialString strips each field through Dialled and joins the results in the order the call type
 * asks for. DialPieces then cuts a long command into several, counting on the ending that
 * DialString appended. DialMode reads the same prefix field, so a continued command takes its mode
 * from the settings that began it.
 */
#include "activities/dial_string.h"

#include <cassert>

#include "activities/dialer_settings.h"

namespace ov::activities {

namespace {

constexpr std::string_view kDialCommand = "ATD";
constexpr std::string_view kStayInCommandMode = ";\r";

using layout::Named;

// The bytes worth dialling: blanks and control characters are left out.
std::string Dialled(ConstByteSpan bytes) {
  std::string text;
  for (Byte b : bytes) {
    if (b > ' ' && b != 0x7f) text += static_cast<char>(b);
  }
  return text;
}

std::string Part(ConstByteSpan settings, const layout::Field& field) {
  return Dialled(layout::Bytes(settings, field));
}

std::string Prefix(ConstByteSpan settings) {
  const std::string prefix = Part(settings, Named(kDiallingFields, "dial prefix"));
  return prefix.empty() ? "T" : prefix;
}

}  // namespace

// Prefix never returns an empty string, so there is a first character to take: a prefix "P9" gives
// 'P'.
char DialMode(ConstByteSpan settings) { return Prefix(settings)[0]; }

std::string DialString(ConstByteSpan settings, ConstByteSpan phone, char call_type,
                       bool international) {
  assert(phone.size() >= kPhoneWidth);
  const std::string whole = Dialled(phone.first(international ? kPhoneWidth : kDomesticPhoneWidth));
  // The area code is cut off by position, before blanks are dropped: "2125550123" gives "5550123".
  const std::string local =
      international ? whole
                    : Dialled(phone.subspan(kAreaCodeWidth, kDomesticPhoneWidth - kAreaCodeWidth));
  std::string dial(kDialCommand);
  if (call_type != '5' && call_type != '6') dial += Prefix(settings);
  switch (call_type) {
    case '1':
      dial += local;
      break;
    case '2':
      dial += "1" + local;
      break;
    case '3':
      dial += "1" + whole;
      break;
    case '4': {
      const ConstByteSpan first =
          layout::Bytes(settings, Named(kDiallingFields, "card first part"));
      // Only the first 3 bytes decide: three blanks followed by digits add no "1", though the
      // digits are still dialled.
      if (!Dialled(first.first(3)).empty()) dial += "1";
      dial += Dialled(first) + Part(settings, Named(kDiallingFields, "card second part")) + whole +
              Part(settings, Named(kDiallingFields, "card after part"));
      break;
    }
    case '5':
      dial += Part(settings, Named(kDiallingFields, "type 5 part")) + whole;
      break;
    case '6':
      dial += Part(settings, Named(kDiallingFields, "type 6 part")) + whole;
      break;
    default:
      assert(call_type == '7');
      break;
  }
  return dial + std::string(kStayInCommandMode);
}

std::vector<std::string> DialPieces(std::string_view dial, char mode) {
  if (dial.size() <= kWholeDialMax) return {std::string(dial)};
  // Taken off before cutting, so that it neither counts towards a piece nor appears twice in the
  // last one.
  if (dial.ends_with(kStayInCommandMode)) dial.remove_suffix(kStayInCommandMode.size());
  const std::string lead = std::string(kDialCommand) + (mode == 'P' ? 'T' : mode);
  std::vector<std::string> pieces = {std::string(dial.substr(0, kPieceMax))};
  for (std::size_t next = kPieceMax; next < dial.size();) {
    // The lead "ATDT" takes 4 of the 35 characters, which leaves 31: a body of 68 characters goes
    // out as 35, 31 and 2.
    const std::size_t take = kPieceMax - lead.size();
    pieces.push_back(lead + std::string(dial.substr(next, take)));
    next += take;
  }
  for (std::string& piece : pieces) piece += kStayInCommandMode;
  return pieces;
}

}  // namespace ov::activities
