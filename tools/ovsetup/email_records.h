// EMAIL.SYS, kept as text in data/email.txt: the e-mail recipients, groups of them, and the
// e-mail form (the defaults the next e-mail offers); written back out as the same text. One
// line each, its columns separated by "|"; "#" lines and empty lines ignored:
//
//   recipient | JSMITH | Jane Smith | jane.smith@example.com   id (1-7), name, address
//   group | SALES | Sales team | JSMITH RKLINE               id, name, up to 20 member ids
//   form-to | SALES JSMITH                                    up to 10 recipient ids
//   form-subject | Weekly sales report                        up to 60 characters
//   form-line | 1 | Please find the report attached.          message line 1-4, up to 30
//
//   recipient: 0 envelope (219), 2 key "U" + id (7), 10 name (30), 40 address (38),
//              78 'Y' for a group, 79 twenty member ids of 7
//   form:      0 envelope (260), 2 key "********", 10 ten recipient ids of 7, 80 subject (60),
//              140 four message lines of 30

#ifndef OV_TOOLS_OVSETUP_EMAIL_RECORDS_H_
#define OV_TOOLS_OVSETUP_EMAIL_RECORDS_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"

namespace ov::setup {

inline constexpr char kEmailFileName[] = "EMAIL.SYS";
constexpr int kEmailKeyLength = 8;
constexpr int kEmailFormSize = 260;
constexpr int kRecipientSize = 219;

// EMAIL.SYS records by key (8 characters).
using EmailRecords = std::map<std::string, std::vector<Byte>>;

// Parses the text form into *records. Returns "" or what is wrong, as "line N: ..."; an id
// given twice is wrong.
[[nodiscard]] std::string ParseEmailRecords(std::string_view text, EmailRecords* records);

// The text form of the records.
std::string EmailRecordsText(const EmailRecords& records);

// Reads every record of EMAIL.SYS of the current directory. "" or the failure.
[[nodiscard]] std::string ReadEmailFile(EmailRecords* records);

}  // namespace ov::setup

#endif  // OV_TOOLS_OVSETUP_EMAIL_RECORDS_H_
