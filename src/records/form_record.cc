/*
 * Builds the 7-character key of a form: "abc" gives "Fabc" and three blanks.
 */
#include "records/form_record.h"

#include <algorithm>

namespace ov::records {

std::string FormKey(std::string_view name) {
  std::string key(1, kFormKind);
  key += name.substr(0, std::min<std::size_t>(name.size(), 6));
  key.resize(7, ' ');
  return key;
}

}  // namespace ov::records
