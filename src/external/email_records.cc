#include "external/email_records.h"

namespace ov::external {

std::string RecipientKey(std::string_view id) {
  std::string key = "U" + std::string(id.substr(0, 7));
  key.resize(8, ' ');
  return key;
}

}  // namespace ov::external
