#include "external/saved_screen.h"

#include "platform/console/cell_grid.h"

namespace ov::external {

SavedScreen::SavedScreen() {
  Session& s = TheSession();
  if (s.screen_block) block_ = *s.screen_block;
  screen_ = ui::SaveRegion(0, 0, console::kRows, console::kColumns);
}

SavedScreen::~SavedScreen() {
  Session& s = TheSession();
  if (block_) {
    *s.screen_block = *block_;
  } else if (s.screen_block) {
    s.screen_block->fill(0);
  }
  ui::RestoreRegion(std::move(screen_));
}

}  // namespace ov::external
