// The gateway log and the message files of e-mail. Each e-mail appends one entry to the
// log of its user in the current directory, lines ended by carriage return and line feed:
//
//   F<directory>\<message file>   the current directory, "\" and the message file name
//   TEXPORT                       only in an entry written by an export
//   S<subject, 60>
//   M<n><message line n, 30>      n = 1 to 4
//   D<id, 7><name, 30><address, 38>   one a recipient, groups replaced by their members
//   ZTerminate
//
// The message file holds the printed output of the e-mail.

#ifndef OV_EXTERNAL_GATEWAY_LOG_H_
#define OV_EXTERNAL_GATEWAY_LOG_H_

#include <string>
#include <string_view>

namespace ov::external {

inline constexpr char kEntryEnd[] = "ZTerminate";
inline constexpr char kExportLine[] = "TEXPORT";

constexpr std::size_t kSubjectWidth = 60;
constexpr std::size_t kLineWidth = 30;
constexpr std::size_t kIdWidth = 7;
constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kAddressWidth = 38;

// "EMAIL%3.3s.LOG" with the user id; "EMAIL.LOG" for the anonymous user "NNN".
std::string GatewayLogName(std::string_view user_id);

// "e%03dm%s.txt": the number (0-999) and the user id without its trailing blanks.
std::string MessageFileName(int number, std::string_view user_id);

// The "F" line: directory, "\" and file name. The root directory already ends in "\", so
// its line holds two.
std::string FileLine(std::string_view directory, std::string_view file_name);

// The "S", "M" and "D" lines, each field padded or cut to its width.
std::string SubjectLine(std::string_view subject);
std::string MessageLine(int number, std::string_view text);
std::string RecipientLine(std::string_view id, std::string_view name, std::string_view address);

}  // namespace ov::external

#endif  // OV_EXTERNAL_GATEWAY_LOG_H_
