// The recipient lines of an e-mail: a recipient id of EMAIL.SYS becomes its "D" line, and a
// group the lines of its members in order, nested groups expanded in place.

#ifndef OV_EXTERNAL_RECIPIENTS_H_
#define OV_EXTERNAL_RECIPIENTS_H_

#include <string>
#include <string_view>
#include <vector>

#include "store/record_manager.h"

namespace ov::external {

// Appends to *lines the "D" lines for recipient `id` read from the open EMAIL.SYS `email`:
// none for a blank id; none and message 330 with the id when it has no record; for a group
// ('Y') the lines of its twenty member ids in order, blank members skipped. A group met again
// while it is being expanded (one that contains itself, directly or through other groups) is
// skipped, so every expansion ends.
void AppendRecipientLines(store::Handle email, std::string_view id,
                          std::vector<std::string>* lines);

}  // namespace ov::external

#endif  // OV_EXTERNAL_RECIPIENTS_H_
