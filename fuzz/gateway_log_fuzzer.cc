// The gateway's reading of a gateway log: the input is the log's text. Its entries lie one
// after another from the start; each one that parses makes a mail whose header part holds
// only the gateway's own header lines (nothing from the log starts a header or a body of
// its own) and no carriage return.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "ovmailgate/log_entry.h"
#include "ovmailgate/mail_text.h"

namespace {

bool IsOwnHeader(std::string_view line) {
  for (std::string_view name :
       {"From: ", "To: ", "Subject: ", "Date: ", "Message-ID: ", "MIME-Version: ", "Content-Type: ",
        "Content-Transfer-Encoding: "}) {
    if (line.starts_with(name)) return true;
  }
  return line.starts_with(" ");  // a folded To
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ov::mailgate;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t rest = 0, next = 0;
  for (const EntrySpan& span : SplitEntries(text, &rest)) {
    OV_FUZZ_CHECK(span.offset == next && span.length > 0);
    next = span.offset + span.length;
    OV_FUZZ_CHECK(text.substr(0, next).ends_with("\n"));
    Entry entry;
    if (!ParseEntry(text.substr(span.offset, span.length), &entry).empty()) continue;
    OV_FUZZ_CHECK(!entry.recipients.empty());
    const std::string mail = MailText(entry, "body", {"", "date", "id@host"});
    OV_FUZZ_CHECK(mail.find('\r') == std::string::npos);
    const std::size_t end = mail.find("\n\n");
    OV_FUZZ_CHECK(end != std::string::npos);
    std::string_view headers(mail.data(), end + 1);
    while (!headers.empty()) {
      const std::size_t line_end = headers.find('\n');
      OV_FUZZ_CHECK(IsOwnHeader(headers.substr(0, line_end)));
      headers.remove_prefix(line_end + 1);
    }
  }
  OV_FUZZ_CHECK(rest == next && rest <= size);
  return 0;
}
