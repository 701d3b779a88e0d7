// Asking the dates of criteria when a task runs, so one stored task can select by the dates
// of the day it runs.

#ifndef OV_CRITERIA_ASK_DATES_H_
#define OV_CRITERIA_ASK_DATES_H_

#include <string>
#include <string_view>

#include "criteria/criteria_block.h"
#include "records/field_dictionary.h"

namespace ov::criteria {

// Headings.
inline constexpr char kSelectContactsIf[] = "Select Contacts if";
inline constexpr char kDeleteActivitiesIf[] = "Delete activity records if";

// For each condition on a Date field that the compiled expression uses, in letter order:
// clears rows 10 to 20, shows the heading, the field's name and the operator
// ("%s %-15.15s %2.2s") at row 10 and lets the user enter the date (date editor, F5 today)
// into the condition's value. Company-class conditions take their field from `companies`.
// Nothing is asked when `attended` is false, nor for a value that matches any year ("?").
// Esc sets the abort flag and stops; returns false then, true otherwise.
bool AskCriteriaDates(Criteria& criteria, std::string_view compiled,
                      const records::DictionaryBlock& contacts,
                      const records::DictionaryBlock* companies, std::string_view heading,
                      bool attended);

}  // namespace ov::criteria

#endif  // OV_CRITERIA_ASK_DATES_H_
