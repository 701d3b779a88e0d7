// Placeholders until the editors are written; each ends at once with ESC.
#include "forms/dates.h"
#include "forms/editors.h"
#include "forms/formats.h"

namespace ov::forms {

KeyCode EditText(ByteSpan, int, int, int, char, std::string_view, bool) { return 27; }
KeyCode EditFixedText(ByteSpan, int, int, char, std::string_view, bool) { return 27; }
KeyCode EditNumber(double&, int, int, int, int) { return 27; }
KeyCode EditDate(ByteSpan, int, int) { return 27; }
KeyCode EditTime(ByteSpan, int, int) { return 27; }
KeyCode EditPhone(ByteSpan, int, int) { return 27; }
KeyCode EditTextBlock(ByteSpan, int, int, int, int) { return 27; }
std::string FormatNumber(int, int, double) { return ""; }
std::string FormatInteger(int, int) { return ""; }
std::string FormatTinyInteger(int, int) { return ""; }
std::string FormatDate(ConstByteSpan) { return ""; }
std::string FormatPhone(ConstByteSpan) { return ""; }
std::string FormatTime(ConstByteSpan) { return ""; }
CalendarDate Today() { return {}; }
int DayOfWeek(const CalendarDate&) { return 0; }
std::string RelativeDate(const CalendarDate&, int, int, int) { return ""; }
void ResolveDateDefault(ByteSpan) {}

}  // namespace ov::forms
