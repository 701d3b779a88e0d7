// A sub-screen's scope over the screen it opens from: what the sub-screen may change of the
// current screen block (the function-key labels and help ids) is saved when the scope begins
// and put back when it ends, on every path, and then the screen is drawn again as its owner
// says. Scopes nest.

#ifndef OV_UI_SCREEN_SCOPE_H_
#define OV_UI_SCREEN_SCOPE_H_

#include <functional>
#include <vector>

#include "platform/coding.h"

namespace ov::ui {

class ScreenScope {
 public:
  // Saves the current block's labels and help ids (nothing without a screen definition).
  // `redraw`, when given, runs after they are put back: the owner's own redraw, which loads
  // its definition again when the sub-screen loaded another, or the function-key bar alone.
  explicit ScreenScope(std::function<void()> redraw = {});
  ~ScreenScope();
  ScreenScope(const ScreenScope&) = delete;
  ScreenScope& operator=(const ScreenScope&) = delete;

 private:
  std::vector<Byte> labels_;
  std::function<void()> redraw_;
};

}  // namespace ov::ui

#endif  // OV_UI_SCREEN_SCOPE_H_
