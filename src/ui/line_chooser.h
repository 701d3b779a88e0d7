// A window of text lines over the screen from which the user chooses one: the current line
// is marked and bright; Up, Down, PgUp, PgDn, Home and End move; Enter chooses; Esc leaves.
// The screen under the window is put back.

#ifndef OV_UI_LINE_CHOOSER_H_
#define OV_UI_LINE_CHOOSER_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keys.h"

namespace ov::ui {

// Rows of lines the window shows at once.
constexpr int kChooserRows = 17;

// Shows `lines` (each cut to 76 characters) under `title`, with `hint` on the window's last
// row. Returns the index of the line chosen with Enter, or -1 for Esc. A key of `also` ends
// it too: then *key is that key and the index the current line's. With no lines Esc or a key
// of `also` ends it.
int ChooseLine(std::string_view title, const std::vector<std::string>& lines, std::string_view hint,
               const std::vector<console::KeyCode>& also = {}, console::KeyCode* key = nullptr);

}  // namespace ov::ui

#endif  // OV_UI_LINE_CHOOSER_H_
