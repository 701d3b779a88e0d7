#include "external/printer_records.h"

#include <cstdio>

namespace ov::external {

std::string PrinterKey(std::string_view printer_id) {
  char key[8];
  std::snprintf(key, sizeof key, "P%-6.6s", std::string(printer_id).c_str());
  return key;
}

std::string ChoicesKey(std::string_view user_id) {
  char key[8];
  std::snprintf(key, sizeof key, "p%-3.3sxxx", std::string(user_id).c_str());
  return key;
}

std::string PortKey(char digit) { return std::string("x") + digit; }

}  // namespace ov::external
