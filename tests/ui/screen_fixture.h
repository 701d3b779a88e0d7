// A fixture for toolkit tests: a blank screen, distinct colour settings and a way to load a
// screen definition; rows are read back as text and as attribute letters.

#ifndef OV_TESTS_UI_SCREEN_FIXTURE_H_
#define OV_TESTS_UI_SCREEN_FIXTURE_H_

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "platform/console/cell_grid.h"
#include "platform/console/console.h"
#include "session/session.h"
#include "ui/attributes.h"
#include "ui/field_entry_layout.h"
#include "ui/screen_block.h"

namespace ov::ui {

// One field entry of a test screen: only what the toolkit reads.
struct TestField {
  int row, column, type, window_length, data_width;
};

class ScreenTest : public ::testing::Test {
 protected:
  // Distinct colours so that every attribute rule gives its own byte.
  static constexpr int kNormal = 2, kLabel = 3, kHighlight = 14, kBackground = 1;
  static constexpr int kWindowAttribute = 0x40;
  static constexpr std::uint8_t kUntouched = console::kBlankCell.attribute;

  void SetUp() override {
    console::Video() = console::CellGrid();
    Session& session = TheSession();
    session.colours = {kNormal, kLabel, kHighlight, 15, kBackground, kWindowAttribute};
    session.highlighted_key = -1;
    session.screen_block.reset();
  }
  void TearDown() override { TheSession().screen_block.reset(); }

  // Loads a screen definition with these key labels, painted text and fields.
  static void LoadScreen(const std::array<std::string, 10>& labels, std::string_view painted,
                         const std::vector<TestField>& fields = {}) {
    auto block = std::make_unique<std::array<std::uint8_t, kScreenBlockSize>>();
    block->fill(0);
    ByteSpan bytes(*block);
    for (int i = 0; i < kScreenKeys; ++i) {
      PutText(Field(bytes, kScreenKeyLabels + i * kScreenKeyLabelWidth, kScreenKeyLabelWidth),
              labels[i]);
    }
    std::copy(painted.begin(), painted.end(), bytes.begin() + kScreenPaintedText);
    const std::size_t fields_offset = painted.size() + 1;
    std::size_t at = kScreenPaintedText + fields_offset;
    for (const TestField& f : fields) {
      ByteSpan entry = bytes.subspan(at, kEntryFixedSize);
      layout::PutWord(entry, EntryField("length"), kEntryFixedSize);
      layout::PutByte(entry, EntryField("row"), f.row);
      layout::PutByte(entry, EntryField("column"), f.column);
      layout::PutByte(entry, EntryField("type"), f.type);
      layout::PutByte(entry, EntryField("window length"), f.window_length);
      layout::PutByte(entry, EntryField("data width"), f.data_width);
      at += kEntryFixedSize;
    }
    EncodeFixed16(bytes.subspan(kScreenFieldsOffset), fields_offset);
    EncodeFixed16(bytes.subspan(kScreenFieldsBytes), fields.size() * kEntryFixedSize);
    EncodeFixed16(bytes.subspan(kScreenLength), at);
    TheSession().screen_block = std::move(block);
  }

  // Columns first ... last of a row as text (code page 437 shown as Unicode).
  static std::string Text(int row, int first = 0, int last = console::kColumns - 1) {
    const std::string line = console::Video().RowText(row);
    // Cut by characters, not bytes: every UTF-8 character begins with a non-continuation byte.
    std::string cut;
    int column = -1;
    for (char c : line) {
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
      if (column >= first && column <= last) cut += c;
    }
    return cut;
  }

  // Columns first ... last of a row as one letter per cell naming its attribute:
  // n h l  text in the normal, highlight, label colour (TextAttribute);
  // N L H  cells written directly in the normal, label, highlight colour (CellAttribute);
  // w      a cleared cell (window attribute); .  an untouched cell; ?  anything else.
  static std::string Attributes(int row, int first = 0, int last = console::kColumns - 1) {
    std::string letters;
    for (int column = first; column <= last; ++column) {
      const std::uint8_t a = console::Video().Get(row, column).attribute;
      letters += a == TextAttribute(kNormal)      ? 'n'
                 : a == TextAttribute(kHighlight) ? 'h'
                 : a == TextAttribute(kLabel)     ? 'l'
                 : a == CellAttribute(kNormal)    ? 'N'
                 : a == CellAttribute(kLabel)     ? 'L'
                 : a == CellAttribute(kHighlight) ? 'H'
                 : a == kWindowAttribute          ? 'w'
                 : a == kUntouched                ? '.'
                                                  : '?';
    }
    return letters;
  }

  // Fills the screen with a pattern of characters and attributes.
  static void FillPattern() {
    for (int row = 0; row < console::kRows; ++row) {
      for (int column = 0; column < console::kColumns; ++column) {
        console::Video().Set(row, column,
                             {static_cast<std::uint8_t>('A' + (row * 7 + column) % 26),
                              static_cast<std::uint8_t>((row + column) & 0x7F)});
      }
    }
  }
};

}  // namespace ov::ui

#endif  // OV_TESTS_UI_SCREEN_FIXTURE_H_
