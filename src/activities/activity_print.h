// The print form of one activity, through the printer selection and the output layer.

#ifndef OV_ACTIVITIES_ACTIVITY_PRINT_H_
#define OV_ACTIVITIES_ACTIVITY_PRINT_H_

#include "activities/activity_lines.h"
#include "records/activity_record.h"

namespace ov::activities {

// Asks for the destination (the printer selection for the one-activity caller) and prints
// `activity` of `contact` (empty when the contact is missing: its name is then "Record
// %10.10s Not Found%8s"): pages of 59 lines (20 on the screen), each starting with the
// contact's company, name, record number and phone and the activity's own lines, followed by
// the comment lines, a run of empty lines printed as one. Message 149 stands on row 22 while
// a printer or file is written. Nothing is printed when the selection is left, the printer
// is not ready (Esc), the output cannot be opened or is stopped (Esc at a screen page end,
// or a failed write). The caller redraws the screen afterwards.
void PrintActivity(const records::ActivityWorkingForm& activity, ConstByteSpan contact,
                   CodeDescriptions& codes);

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_ACTIVITY_PRINT_H_
