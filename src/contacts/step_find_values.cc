#include "contacts/step_find_values.h"

#include <algorithm>
#include <string>

#include "records/volume_records.h"
#include "session/session.h"

namespace ov::contacts {

namespace {

constexpr char kBeginsWith = '3';
constexpr int kLastNameKey = 2;

// The key number a key digit names, or -1 when the session's key table has no such key.
int KeyOfDigit(Byte digit) {
  const int highest = static_cast<int>(
      layout::GetWord(TheSession().database_record, records::KeyTableField("key count")));
  const int key = digit - '0';
  return key >= 0 && key <= highest ? key : -1;
}

}  // namespace

bool StepFindValues(ConstByteSpan detail, BrowseState* browse) {
  if (detail.size() < layout::Named(kStepFindFields, "value").End()) return false;
  const int key = KeyOfDigit(layout::GetByte(detail, layout::Named(kStepFindFields, "key digit")));
  if (key < 0) return false;
  std::string value = layout::GetText(detail, layout::Named(kStepFindFields, "value"));
  value.erase(std::min({value.find('\xFF'), value.find('\0'), value.find_last_not_of(" ") + 1}));
  browse->key_number = key;
  // Begins with: the browse holds only those contacts; otherwise it starts where the value
  // would stand, as if a contact with that key had been shown last.
  const bool begins =
      layout::GetByte(detail, layout::Named(kStepFindFields, "condition")) == kBeginsWith;
  browse->value = begins ? value : "";
  browse->position = begins ? "" : value;
  return true;
}

int LastFindKey() {
  const int key = KeyOfDigit(static_cast<Byte>(TheSession().layout_digit));
  return key < 0 ? kLastNameKey : key;
}

}  // namespace ov::contacts
