#include "contacts/step_find_values.h"

#include <algorithm>
#include <string>

#include "find/match.h"
#include "records/volume_records.h"
#include "session/session.h"

namespace ov::contacts {

namespace {

constexpr char kBeginsWith = '3';
constexpr int kLastNameKey = 2;

// `key`, or -1 when the session's key table has no such key.
int ValidKey(int key) {
  const int highest = static_cast<int>(
      layout::GetWord(TheSession().database_record, records::KeyTableField("key count")));
  return key >= 0 && key <= highest ? key : -1;
}

}  // namespace

bool StepFindValues(ConstByteSpan detail, find::BrowseState* browse) {
  if (detail.size() < layout::Named(kStepFindFields, "value").End()) return false;
  const int key =
      ValidKey(layout::GetByte(detail, layout::Named(kStepFindFields, "key digit")) - '0');
  if (key < 0) return false;
  std::string value = layout::GetText(detail, layout::Named(kStepFindFields, "value"));
  value.erase(std::min({value.find('\xFF'), value.find('\0'), value.find_last_not_of(" ") + 1}));
  const bool begins =
      layout::GetByte(detail, layout::Named(kStepFindFields, "condition")) == kBeginsWith;
  *browse = find::BrowseState{};
  browse->key_number = key;
  // From the value on: a contains-nothing test, which every contact passes.
  browse->condition = begins ? find::Condition::kPM : find::Condition::kSF;
  browse->value = begins ? value : "";
  browse->start_key = find::StartKey(find::Condition::kPM, value);
  return true;
}

int LastFindKey() {
  const int key = ValidKey(TheSession().last_find_key);
  return key < 0 ? kLastNameKey : key;
}

}  // namespace ov::contacts
