#include "external/gateway_log.h"

#include <cstdio>

namespace ov::external {

namespace {

// The text cut to `width` characters and padded with blanks, as "%W.Ws" writes it.
std::string Fixed(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, text.find('\0')).substr(0, width));
  field.resize(width, ' ');
  return field;
}

}  // namespace

std::string GatewayLogName(std::string_view user_id) {
  const std::string id(user_id.substr(0, 3));
  return id == "NNN" ? "EMAIL.LOG" : "EMAIL" + id + ".LOG";
}

std::string MessageFileName(int number, std::string_view user_id) {
  std::string id(user_id);
  id.erase(id.find_last_not_of(' ') + 1);
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", number % 1000);
  return "e" + std::string(digits) + "m" + id + ".txt";
}

std::string FileLine(std::string_view directory, std::string_view file_name) {
  return "F" + std::string(directory) + "\\" + std::string(file_name);
}

std::string SubjectLine(std::string_view subject) { return "S" + Fixed(subject, kSubjectWidth); }

std::string MessageLine(int number, std::string_view text) {
  return "M" + std::to_string(number) + Fixed(text, kLineWidth);
}

std::string RecipientLine(std::string_view id, std::string_view name, std::string_view address) {
  return "D" + Fixed(id, kIdWidth) + Fixed(name, kNameWidth) + Fixed(address, kAddressWidth);
}

}  // namespace ov::external
