#include "external/recipients.h"

#include <algorithm>
#include <array>

#include "external/email_records.h"
#include "external/gateway_log.h"
#include "messages/messages.h"
#include "ui/text.h"

namespace ov::external {

namespace {

constexpr int kMessageNoRecipient = 330;

void Expand(store::Handle email, std::string_view id, std::vector<std::string>* open_groups,
            std::vector<std::string>* lines) {
  std::string trimmed(id);
  ui::TrimRight(trimmed);
  if (trimmed.empty() || trimmed.find_first_not_of(' ') == std::string::npos) return;
  std::array<Byte, kRecipientSize> record{};
  if (store::ReadRecord(email, RecipientKey(trimmed), record) != 0) {
    (void)messages::Ask(kMessageNoRecipient, {trimmed});
    return;
  }
  const ConstByteSpan r(record);
  if (layout::GetByte(r, RecipientField("group")) != 'Y') {
    lines->push_back(RecipientLine(id, layout::GetText(r, RecipientField("name")),
                                   layout::GetText(r, RecipientField("address"))));
    return;
  }
  if (std::find(open_groups->begin(), open_groups->end(), trimmed) != open_groups->end()) return;
  open_groups->push_back(trimmed);
  for (int i = 0; i < kGroupMembers; ++i) {
    Expand(email, layout::GetText(r, RecipientField("members"), i), open_groups, lines);
  }
  open_groups->pop_back();
}

}  // namespace

void AppendRecipientLines(store::Handle email, std::string_view id,
                          std::vector<std::string>* lines) {
  std::vector<std::string> open_groups;
  Expand(email, id, &open_groups, lines);
}

}  // namespace ov::external
