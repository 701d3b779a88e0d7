// Screen definitions for form tests and benchmarks, built from field specs into the
// session's screen block.

#ifndef OV_TESTS_FORMS_TEST_SCREEN_H_
#define OV_TESTS_FORMS_TEST_SCREEN_H_

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coding.h"
#include "platform/layout.h"
#include "session/session.h"
#include "ui/field_entry_layout.h"
#include "ui/screen_block.h"

namespace ov::forms {

// One field entry of a test screen.
struct FieldSpec {
  int row = 0, column = 0, type = 0;
  int window_length = 1, data_width = 0;
  int offset = 0;  // of the value in its buffer
  int input_flag = 1;
  int check_kind = 0;
  int lines = 1;
  int buffer = 0;
  std::string name = "";
  std::string default_value = "";  // window-length bytes when not empty
  std::string check_data = "";
  std::string help_id = "";
};

// Check data of a code lookup.
inline std::string LookupData(std::string file, std::string prefix, int description_offset,
                              int description_length, int column, int row) {
  file.resize(10, ' ');
  prefix.resize(10, ' ');
  std::string data = file + prefix;
  data += static_cast<char>(description_offset & 0xFF);
  data += static_cast<char>(description_offset >> 8);
  data += static_cast<char>(description_length);
  data += static_cast<char>(column);
  data += static_cast<char>(row);
  return data;
}

// Makes the session's screen block a screen definition with these fields, key labels and
// painted text (which begins with a position sequence).
inline void LoadTestScreen(const std::vector<FieldSpec>& fields,
                           const std::array<std::string, 10>& labels, std::string_view painted) {
  auto block = std::make_unique<std::array<std::uint8_t, kScreenBlockSize>>();
  block->fill(0);
  ByteSpan bytes(*block);
  for (int i = 0; i < ui::kScreenKeys; ++i) {
    PutText(
        Field(bytes, ui::kScreenKeyLabels + i * ui::kScreenKeyLabelWidth, ui::kScreenKeyLabelWidth),
        labels[i]);
    PutText(Field(bytes, ui::kScreenKeyHelpIds + i * ui::kScreenKeyHelpIdWidth,
                  ui::kScreenKeyHelpIdWidth),
            "");
  }
  std::copy(painted.begin(), painted.end(), bytes.begin() + ui::kScreenPaintedText);
  const std::size_t fields_offset = painted.size() + 1;
  std::size_t at = ui::kScreenPaintedText + fields_offset;
  for (const FieldSpec& f : fields) {
    const std::size_t length =
        ui::kEntryFixedSize + (f.default_value.empty() ? 0 : f.window_length) + f.check_data.size();
    ByteSpan entry = bytes.subspan(at, length);
    using ui::EntryField;
    layout::PutWord(entry, EntryField("length"), static_cast<std::uint16_t>(length));
    layout::PutText(entry, EntryField("name"), f.name);
    layout::PutText(entry, EntryField("help id"), f.help_id);
    layout::PutByte(entry, EntryField("row"), f.row);
    layout::PutByte(entry, EntryField("column"), f.column);
    layout::PutByte(entry, EntryField("type"), f.type);
    layout::PutByte(entry, EntryField("buffer"), f.buffer);
    layout::PutByte(entry, EntryField("window length"), f.window_length);
    layout::PutByte(entry, EntryField("data width"), f.data_width);
    layout::PutByte(entry, EntryField("check kind"), f.check_kind);
    layout::PutByte(entry, EntryField("lines"), f.lines);
    layout::PutByte(entry, EntryField("has default"), f.default_value.empty() ? 0 : 1);
    layout::PutByte(entry, EntryField("input flag"), f.input_flag);
    layout::PutWord(entry, EntryField("value offset"), f.offset);
    std::size_t p = ui::kEntryFixedSize;
    if (!f.default_value.empty()) {
      std::string d = f.default_value;
      d.resize(f.window_length, ' ');
      std::copy(d.begin(), d.end(), entry.begin() + p);
      p += f.window_length;
    }
    std::copy(f.check_data.begin(), f.check_data.end(), entry.begin() + p);
    at += length;
  }
  EncodeFixed16(bytes.subspan(ui::kScreenFieldsOffset), fields_offset);
  EncodeFixed16(bytes.subspan(ui::kScreenFieldsBytes), at - ui::kScreenPaintedText - fields_offset);
  EncodeFixed16(bytes.subspan(ui::kScreenLength), at);
  TheSession().screen_block = std::move(block);
}

}  // namespace ov::forms

#endif  // OV_TESTS_FORMS_TEST_SCREEN_H_
