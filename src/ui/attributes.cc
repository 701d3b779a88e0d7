#include "ui/attributes.h"

#include "session/session.h"

namespace ov::ui {

std::uint8_t TextAttribute(int foreground) {
  const int background = TheSession().colours.background & 7;
  const int blink = foreground & 0x80;
  return static_cast<std::uint8_t>(blink | background << 4 | (foreground & 15));
}

std::uint8_t CellAttribute(int foreground) {
  return static_cast<std::uint8_t>(TheSession().colours.window_attribute | foreground);
}

}  // namespace ov::ui
