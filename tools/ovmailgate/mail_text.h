// The mail for one log entry, as a sendmail-compatible command reads it with -t: headers
// (To from the recipients, Subject, Date, Message-ID, From when one is given), then the
// message lines and the message file as plain UTF-8 text, lines ended by LF.

#ifndef OV_TOOLS_OVMAILGATE_MAIL_TEXT_H_
#define OV_TOOLS_OVMAILGATE_MAIL_TEXT_H_

#include <string>
#include <string_view>

#include "ovmailgate/log_entry.h"

namespace ov::mailgate {

// Text written by the system (code page 437, lines ended by CR LF, pages by form feeds) as
// UTF-8 with LF line ends: a form feed becomes a line end, other control characters but tab
// are dropped.
std::string PlainText(std::string_view system_text);

struct MailHeaders {
  std::string from;        // "" leaves it to the command
  std::string date;        // RFC 5322 date
  std::string message_id;  // without the angle brackets
};

// The whole mail. Each address is written once (the first time it comes, ignoring case);
// names and a subject outside ASCII are written as UTF-8 encoded words, without their
// control characters.
std::string MailText(const Entry& entry, std::string_view message_file, const MailHeaders& headers);

// The current time as an RFC 5322 date ("Mon, 21 Dec 2026 09:30:00 +0000").
std::string MailDate();

}  // namespace ov::mailgate

#endif  // OV_TOOLS_OVMAILGATE_MAIL_TEXT_H_
