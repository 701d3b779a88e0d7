// The two attribute rules of the screen, over the session's colour settings.

#ifndef OV_UI_ATTRIBUTES_H_
#define OV_UI_ATTRIBUTES_H_

#include <cstdint>

namespace ov::ui {

// The attribute of text written at a position through the kit's string output:
// (background colour & 7) << 4 | (foreground & 15), with blink when bit 7 of foreground is set.
std::uint8_t TextAttribute(int foreground);

// The attribute of a cell written directly (painted text, boxes, help pages, field display):
// window attribute | foreground.
std::uint8_t CellAttribute(int foreground);

}  // namespace ov::ui

#endif  // OV_UI_ATTRIBUTES_H_
