#include "ui/line_chooser.h"

#include <algorithm>

#include "session/session.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/region.h"
#include "ui/screen_writer.h"

namespace ov::ui {
namespace {

constexpr int kTop = 4, kLeft = 2, kWidth = 76;

}  // namespace

int ChooseLine(std::string_view title, const std::vector<std::string>& lines, std::string_view hint,
               const std::vector<console::KeyCode>& also, console::KeyCode* key) {
  const Colours& colours = TheSession().colours;
  std::unique_ptr<SavedRegion> saved =
      SaveRegion(kLeft - 2, kTop - 1, kChooserRows + 3, kWidth + 4);
  LineBox(kLeft, kTop, kChooserRows + 1, kWidth, title);
  const int count = static_cast<int>(lines.size());
  int current = 0, first = 0;
  int chosen = -1;
  for (;;) {
    first = std::clamp(first, std::max(0, current - kChooserRows + 1), current);
    for (int row = 0; row < kChooserRows; ++row) {
      const int i = first + row;
      std::string text =
          i < count ? (i == current ? "> " : "  ") + lines[static_cast<std::size_t>(i)] : "";
      text.resize(kWidth, ' ');
      WriteTextAt(kTop + row, kLeft, i == current ? colours.highlight : colours.normal, text);
    }
    std::string shown_hint(hint);
    shown_hint.resize(kWidth, ' ');
    WriteTextAt(kTop + kChooserRows, kLeft, colours.label, shown_hint);
    const console::KeyCode k = GetKey();
    if (k == console::kKeyEsc) break;
    if (std::find(also.begin(), also.end(), k) != also.end()) {
      if (key != nullptr) *key = k;
      chosen = count > 0 ? current : -1;
      break;
    }
    if (k == console::kKeyEnter && count > 0) {
      if (key != nullptr) *key = k;
      chosen = current;
      break;
    }
    if (k == console::kKeyUp) current = std::max(0, current - 1);
    if (k == console::kKeyDown) current = std::min(count - 1, current + 1);
    if (k == console::kKeyPgUp) current = std::max(0, current - kChooserRows);
    if (k == console::kKeyPgDn) current = std::min(count - 1, current + kChooserRows);
    if (k == console::kKeyHome) current = 0;
    if (k == console::kKeyEnd) current = count - 1;
    current = std::max(current, 0);
  }
  RestoreRegion(std::move(saved));
  return chosen;
}

}  // namespace ov::ui
