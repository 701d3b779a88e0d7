#include "ui/boxes.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/console/console.h"
#include "session/session.h"
#include "ui/attributes.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::ui {

namespace {

// The characters of a frame.
struct Frame {
  std::uint8_t top, bottom, left, right;
  std::uint8_t top_left, top_right, bottom_left, bottom_right;
};

constexpr Frame kBlockFrame{220, 223, 221, 222, 220, 220, 223, 223};
constexpr Frame kLineFrame{196, 196, 179, 179, 218, 191, 192, 217};

constexpr std::size_t kTitleLimit = 15;

std::string BoxTitle(std::string_view title) {
  std::string text(title.substr(0, kTitleLimit));
  TrimRight(text);
  return text;
}

void DrawBox(int column, int row, int lines, int width, std::string_view title, const Frame& frame,
             int foreground) {
  const int top = row - 1, bottom = row + lines;
  const int left = column - 2, right = column + width + 1;
  ClearRect(top, left, bottom, right);

  console::CellGrid& grid = console::Video();
  const std::uint8_t attribute = CellAttribute(foreground);
  for (int c = left + 1; c < right; ++c) {
    grid.Set(top, c, {frame.top, attribute});
    grid.Set(bottom, c, {frame.bottom, attribute});
  }
  for (int r = row; r < bottom; ++r) {
    grid.Set(r, left, {frame.left, attribute});
    grid.Set(r, right, {frame.right, attribute});
  }
  grid.Set(top, left, {frame.top_left, attribute});
  grid.Set(top, right, {frame.top_right, attribute});
  grid.Set(bottom, left, {frame.bottom_left, attribute});
  grid.Set(bottom, right, {frame.bottom_right, attribute});

  if (title.empty()) return;
  std::string text = " " + BoxTitle(title) + " ";
  // A title about as wide as the box would start left of the frame; it is kept inside the
  // top row instead.
  const int box_width = width + 4;
  const int offset = std::max(0, (width - static_cast<int>(text.size())) / 2);
  if (offset >= box_width) return;
  text.resize(std::min<std::size_t>(text.size(), box_width - offset));
  for (std::size_t i = 0; i < text.size(); ++i) {
    grid.Set(top, left + offset + static_cast<int>(i),
             {static_cast<std::uint8_t>(text[i]), attribute});
  }
}

}  // namespace

void BlockBox(int column, int row, int lines, int width, std::string_view title) {
  DrawBox(column, row, lines, width, title, kBlockFrame, TheSession().colours.label);
}

void LineBox(int column, int row, int lines, int width, std::string_view title) {
  const int title_length = static_cast<int>(BoxTitle(title).size());
  if (title_length > width) width = title_length + 4;
  DrawBox(column, row, lines, width, title, kLineFrame, TheSession().colours.normal);
}

}  // namespace ov::ui
