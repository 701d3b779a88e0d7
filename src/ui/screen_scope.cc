#include "ui/screen_scope.h"

#include <algorithm>
#include <utility>

#include "ui/screen_block.h"

namespace ov::ui {

ScreenScope::ScreenScope(std::function<void()> redraw) : redraw_(std::move(redraw)) {
  const ConstByteSpan block = CurrentScreenBlock();
  if (!block.empty()) {
    labels_.assign(block.begin() + kScreenKeyLabels, block.begin() + kScreenPaintedText);
  }
}

ScreenScope::~ScreenScope() {
  const ByteSpan block = CurrentScreenBlock();
  if (!block.empty() && !labels_.empty()) {
    std::copy(labels_.begin(), labels_.end(), block.begin() + kScreenKeyLabels);
  }
  if (redraw_) redraw_();
}

}  // namespace ov::ui
