#include "records/screen_definition.h"

#include <algorithm>

#include "messages/messages.h"
#include "ui/field_entry_layout.h"
#include "ui/screen_block.h"
#include "ui/text.h"

namespace ov::records {
namespace {

constexpr const layout::Field& kLength = layout::Named(kScreenDefinitionFields, "length");
constexpr const layout::Field& kBlock = layout::Named(kScreenDefinitionFields, "block");
static_assert(kBlock.offset - kScreenDefinitionKeyWidth == 2, "the block keeps its length word");

constexpr const layout::Field& kEntryType = ui::EntryField("type");

// Changes every field entry of type `from` into type `to`.
void RetypeEntries(ByteSpan block, Byte from, Byte to) {
  for (ByteSpan entry : ui::FieldEntries(block)) {
    if (layout::GetByte(entry, kEntryType) == from) layout::PutByte(entry, kEntryType, to);
  }
}

}  // namespace

bool IsForeignCountry(std::string_view country_code) {
  const std::string_view code = country_code.substr(0, 2);
  if (ui::IsBlank(code.data(), static_cast<int>(code.size()))) return false;
  return code != "US" && code != "CN";
}

store::Status LoadScreenDefinition(store::Handle handle, std::string_view key,
                                   std::string_view country_code) {
  std::array<Byte, kScreenDefinitionSize> record{};
  const store::Status status = store::ReadRecord(handle, key, record);
  if (status != 0) {
    const std::string text = messages::FormatText("FE: %d <%s>", {status, key});
    messages::Ask(messages::kMessageText, {text});
  }

  auto& block = TheSession().screen_block;
  if (block == nullptr) block = std::make_unique<std::array<Byte, kScreenBlockSize>>();
  block->fill(0);
  // A record too short to hold its key is nothing read: the block stays empty.
  const std::size_t length = std::min<std::size_t>(layout::GetWord(record, kLength), record.size());
  if (status == 0 && length > kBlock.offset) {
    std::copy(record.begin() + kBlock.offset, record.begin() + length,
              block->begin() + (kBlock.offset - kScreenDefinitionKeyWidth));
    EncodeFixed16(ByteSpan(*block), static_cast<std::uint16_t>(length - kScreenDefinitionKeyWidth));
    if (IsForeignCountry(country_code)) {
      RetypeEntries(*block, kPhoneField, kInternationalPhoneField);
    }
  }
  return status;
}

void AdjustPhoneFieldsToCountry(std::string_view country_code) {
  ByteSpan block = ui::CurrentScreenBlock();
  if (block.empty()) return;
  if (IsForeignCountry(country_code)) {
    RetypeEntries(block, kPhoneField, kForeignPhoneField);
  } else {
    RetypeEntries(block, kForeignPhoneField, kPhoneField);
  }
}

}  // namespace ov::records
