// The entries of a gateway log (external/gateway_log.h) as the gateway reads them: split at
// their "ZTerminate" lines and parsed into the message file, subject, message lines and
// recipients of one e-mail.

#ifndef OV_TOOLS_OVMAILGATE_LOG_ENTRY_H_
#define OV_TOOLS_OVMAILGATE_LOG_ENTRY_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ov::mailgate {

// Where one entry lies in a log or spool text: from `offset`, `length` bytes up to and with
// the line end of its "ZTerminate" line.
struct EntrySpan {
  std::size_t offset = 0;
  std::size_t length = 0;
};

// The entries of a text; *rest receives the offset of what follows the last one (a part
// without a "ZTerminate" line, or the text's end).
std::vector<EntrySpan> SplitEntries(std::string_view text, std::size_t* rest);

struct Recipient {
  std::string id, name, address;  // trailing blanks removed
};

struct Entry {
  std::string file;  // the "F" line's path as written
  bool is_export = false;
  std::string subject;             // trailing blanks removed
  std::vector<std::string> lines;  // the four message lines, trailing blanks removed
  std::vector<Recipient> recipients;
};

// Parses one entry's text (lines ended by CR LF or LF). Returns "" or what is wrong with it:
// lines missing, out of order or of the wrong form, no recipient, or a recipient whose
// address is not a plain mailbox (local@domain without blanks, quotes, brackets or control
// characters).
[[nodiscard]] std::string ParseEntry(std::string_view text, Entry* entry);

}  // namespace ov::mailgate

#endif  // OV_TOOLS_OVMAILGATE_LOG_ENTRY_H_
