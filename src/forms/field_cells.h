// Drawing a field's data: cells written directly in the highlight colour.

#ifndef OV_FORMS_FIELD_CELLS_H_
#define OV_FORMS_FIELD_CELLS_H_

#include <string_view>

#include "platform/console/console.h"
#include "session/session.h"
#include "ui/attributes.h"
#include "ui/screen_writer.h"

namespace ov::forms {

// Writes text from (row, column) in (window attribute | highlight colour); the cursor stays.
inline void DrawField(int row, int column, std::string_view text) {
  ui::WriteCells(console::Video(), row, column, text,
                 ui::CellAttribute(TheSession().colours.highlight));
}

}  // namespace ov::forms

#endif  // OV_FORMS_FIELD_CELLS_H_
