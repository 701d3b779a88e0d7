// The form of the record-number counter: the database's id prefix and the next numbers its
// two counters will hand out, as the screen's fields edit them, and the checks of what was
// typed.
//
//   offset  width  field
//   0       3      id prefix
//   3       10     next number of the first counter (the last handed out + 1)
//   13     10      next number of the second counter
//   23      3      zero

#ifndef OV_UTILITIES_OVCOUNTER_COUNTER_FORM_H_
#define OV_UTILITIES_OVCOUNTER_COUNTER_FORM_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/layout.h"
#include "records/counter_record.h"

namespace ov::counter {

constexpr std::size_t kCounterFormSize = 26;
using CounterForm = std::array<Byte, kCounterFormSize>;

inline constexpr layout::Field kCounterFormFields[] = {
    {"prefix", 0, 3, layout::Kind::kText},
    {"next number", 3, 10, layout::Kind::kText},
    {"second next number", 13, 10, layout::Kind::kText},
    {"end", 23, 3, layout::Kind::kZero},
};
static_assert(layout::IsValidLayout(kCounterFormFields, kCounterFormSize));

// The largest number a counter holds.
constexpr std::int64_t kLargestNumber = 2147483647;

// The form of a counter record: its prefix, then each counter + 1 ("%3.3s%10ld%10ld").
CounterForm BuildForm(const records::CounterRecord& record);

// A prefix is all blank, or three characters each a letter or "_".
bool IsValidPrefix(std::string_view prefix);

// The last number handed out that a next number typed as `text` (up to 10 characters)
// stands for: the decimal number the text begins with (after blanks; as C's atol reads it,
// so "100    241" is 100 and a text without digits 0) less 1, and 0 for 0 and less.
// nullopt when the number is over kLargestNumber.
std::optional<std::int32_t> LastHandedOut(std::string_view text);

// The first field of the form (0 prefix, 1 next number, 2 second next number) that is not
// right; -1 when every one is.
int WrongField(const CounterForm& form);

// False when a field of the form is not right (the form's own checks above); otherwise puts
// the prefix and the two last numbers handed out into the record.
bool TakeForm(const CounterForm& form, records::CounterRecord* record);

}  // namespace ov::counter

#endif  // OV_UTILITIES_OVCOUNTER_COUNTER_FORM_H_
