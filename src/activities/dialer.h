// The phone dialer: F8 on the contact, company and activity screens dials the record's phone
// through the modem, so that the user can pick up the handset.

#ifndef OV_ACTIVITIES_DIALER_H_
#define OV_ACTIVITIES_DIALER_H_

#include <cstddef>

#include "platform/coding.h"
#include "records/shared_fields.h"
#include "store/record_manager.h"

namespace ov::activities {

// Where contacts and companies keep the company phone and its call type (the last byte of
// the company block).
constexpr std::size_t kCompanyPhoneOffset = records::shared::kCompanyPhone.offset;
constexpr std::size_t kCompanyCallTypeOffset = records::shared::kCompanyBlockRest.End() - 1;
static_assert(kCompanyPhoneOffset == 164 && kCompanyCallTypeOffset == 188);

// Message numbers of the dialer.
constexpr int kMessageDialling = 103;     // shown while the modem dials; its echo follows
constexpr int kMessageAskCallType = 142;  // keys "1" to "6", Esc cancels
constexpr int kMessageNoSettings = 143;   // no account rep record to dial with
constexpr int kMessageNoModem = 145;      // no modem answers on COM1 or COM2
constexpr int kMessagePickUpPhone = 148;  // dialled: the user picks up and presses a key

// Dials a phone of `record` (a contact or company) and hangs up again.
//
// The number: when field `field_index` of the current screen block is a phone field (types
// 11, 12 and 92) other than the company phone, its 20 characters in `record` with the call
// type asked (message 142; Esc dials nothing); otherwise the company phone with the call type
// stored with it, asked as well when it is not one of "1" to "7". A number whose first 10
// characters are blank is not dialled. It is international when EUROPHON is set or its
// field is of type 12 or 92.
//
// The settings are those of the account rep of the session's user in the open P3.DAT
// `p3`, else of the rep whose 3-character code is the field `owner` of `record`
// (message 143 when neither exists). Unless the modem is known to be ready (and its port
// opens) it is looked for first (message 145 when none answers). The dial command is shown after
// message 103 as the modem echoes it, sent in pieces when it is long, each answered by OK before
// the next; then message 148 waits for a key. Esc at any point stops the dialling. Once the modem
// has been reached it is always told to hang up, and the message lines are put back as they were.
//
// REQUIRES: record holds at least kCompanyCallTypeOffset + 1 and owner.End() bytes.
void Dial(store::Handle p3, ConstByteSpan record, int field_index, const layout::Field& owner);

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_DIALER_H_
