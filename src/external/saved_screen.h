// The screen and the screen definition in use, kept while a screen of this module (the
// printer selection, the e-mail form) is up, and put back when it goes.

#ifndef OV_EXTERNAL_SAVED_SCREEN_H_
#define OV_EXTERNAL_SAVED_SCREEN_H_

#include <memory>
#include <optional>

#include "session/session.h"
#include "ui/region.h"

namespace ov::external {

class SavedScreen {
 public:
  // Copies the current screen block (when there is one) and the whole screen. ok() is false
  // when memory for the copies could not be had.
  SavedScreen();
  // Puts both back.
  ~SavedScreen();
  SavedScreen(const SavedScreen&) = delete;
  SavedScreen& operator=(const SavedScreen&) = delete;

  bool ok() const { return screen_ != nullptr; }

 private:
  std::optional<std::array<std::uint8_t, kScreenBlockSize>> block_;
  std::unique_ptr<ui::SavedRegion> screen_;
};

}  // namespace ov::external

#endif  // OV_EXTERNAL_SAVED_SCREEN_H_
