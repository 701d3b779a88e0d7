// Sending a fax: the fax settings of PARM.SYS (records/fax_settings_record.h), the number
// dialled and the name of the recipient, and the fax commands made into programs to run.
//
// Record data reaches the fax program only as whole arguments: each command line is split
// into words first (dos::CommandWords) and only then does each "[doc]", "[fax]" and "[name]"
// in a word take its value, which stays inside that one argument whatever it holds. The
// number keeps only the characters a dial string may have, the name only letters, digits,
// ".", "_" and "-".

#ifndef OV_LETTERS_FAX_COMMANDS_H_
#define OV_LETTERS_FAX_COMMANDS_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "platform/dos/executor.h"
#include "records/fax_settings_record.h"
#include "store/record_manager.h"

namespace ov::letters {

constexpr int kMessageNoFaxSettings = 840;
constexpr int kMessageNoFaxNumber = 841;  // %s: the contact's number
constexpr int kMessageNoFaxPrinter = 49;  // %s: the printer id

inline constexpr std::string_view kDialCharacters = "0123456789+*#,pw";
inline constexpr std::string_view kFaxCallTypes = "123456";

struct FaxSettings {
  std::array<std::string, records::kFaxCommandLines> commands;  // trimmed; empty: none
  std::string printer;                                          // the printer id, 6 wide
};

// The fax settings in `parm` (PARM.SYS, open); nullopt when there are none (message 840,
// asked when `attended`, else shown on the message line).
std::optional<FaxSettings> ReadFaxSettings(store::Handle parm, bool attended);

// The contact's fax call type: the call type of its company block (offset 188) when it is
// one of kFaxCallTypes, else 0.
char FaxCallType(ConstByteSpan contact);

// The number dialled for `contact` with `call_type`: from its fax number (10 characters, all
// 20 with EUROPHON) and the dialling fields of its account rep's record in `p3` (P3.DAT,
// open; 0 or a missing record: those parts are empty), of each part only what is above the
// blank, by call type: 1 the number without its first 3 characters (the whole number with
// EUROPHON), 2 "1" and as 1, 3 "1" and the number, 4 "1" when the rep's first card part is
// not blank, both card parts, the number and the card's after-part, 5 and 6 the rep's type 5
// or 6 part and the number; nothing for another call type. Then only kDialCharacters stay.
std::string FaxDialString(ConstByteSpan contact, char call_type, store::Handle p3);

// The recipient's name: the company name, or the last name when that is blank, trimmed,
// each blank made "-", then only letters, digits, ".", "_" and "-" kept.
std::string FaxRecipient(ConstByteSpan contact);

// The programs of the fax commands that are not blank, in order, run in the current
// directory (dos::PlaceProgram), with `document`, `dial` and `name` put in.
std::vector<dos::ChildSpec> FaxPrograms(const FaxSettings& settings, std::string_view document,
                                        std::string_view dial, std::string_view name);

}  // namespace ov::letters

#endif  // OV_LETTERS_FAX_COMMANDS_H_
