// The F7 label: what the code list of the current field holds, shown in the F7 slot of the
// current screen while a field with a code lookup is current.

#ifndef OV_FORMS_CODE_LIST_LABEL_H_
#define OV_FORMS_CODE_LIST_LABEL_H_

#include <optional>
#include <string>

#include "forms/field_entry.h"

namespace ov::forms {

// The key index of F7 in the screen's label slots.
constexpr int kF7Slot = 6;

// The 12-character label for a lookup, by its file name and key prefix:
//   a name containing P3         "List        "
//   P7                           "List Tasks  "
//   P5, prefix E I L R X         "List Exports" "List Imports" "List Letters" "List Reports"
//                                "List Trnsfer"
//   PARM, prefix F P             "List Forms  " "List Printer"
//   any other file               "List Options"
// nullopt where the label stays as it is (P5 or PARM with another prefix).
std::optional<std::string> F7LabelFor(const CodeLookup& lookup);

// The current screen's F7 label, 12 characters ("" without a screen definition).
std::string F7Label();

// Puts a label (cut or blank-padded to 12 characters) into the current screen's F7 slot and
// writes it on the function-key bar (row 23, column 20) in the normal colour. Nothing without
// a screen definition.
void PutF7Label(std::string_view label);

// Puts the label of F7LabelFor(lookup) into the F7 slot, when there is one. Returns true when
// the label was set.
bool SetF7Label(const CodeLookup& lookup);

}  // namespace ov::forms

#endif  // OV_FORMS_CODE_LIST_LABEL_H_
