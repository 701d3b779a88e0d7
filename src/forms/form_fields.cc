#include "forms/form_fields.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "forms/dates.h"
#include "forms/field_entry_checks.h"
#include "forms/field_entry_format.h"
#include "forms/field_types.h"
#include "platform/console/console.h"
#include "session/session.h"
#include "ui/attributes.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::forms {

namespace {

constexpr std::size_t kMaxDefault = 24;
constexpr int kTimeWidth = 5;
constexpr int kDateWidth = 10;

std::vector<ConstByteSpan> Entries() {
  return ui::FieldEntries(ConstByteSpan(ui::CurrentScreenBlock()));
}

// The index after the last field of the range first ... last (last 0: all).
std::size_t RangeEnd(std::size_t count, int last) {
  return last == 0 ? count : std::min<std::size_t>(count, last + 1);
}

std::uint8_t FieldAttribute() { return ui::CellAttribute(TheSession().colours.highlight); }

// Characters the field's value takes on the screen.
int DisplayWidth(const FieldEntry& entry) {
  if (IsNumber(entry.Type())) return NumberWidth(entry.WindowLength(), entry.Decimals());
  if (entry.Type() == kTime) return kTimeWidth;
  if (entry.Type() == kDate) return kDateWidth;
  return entry.WindowLength();
}

std::size_t DefaultBytes(const FieldEntry& entry) {
  const int bytes = TraitsOf(entry.Type()).default_bytes;
  if (bytes != 0) return bytes;
  const bool block = entry.Type() == kTextBlock || entry.Type() == kLineList;
  return entry.WindowLength() * (block ? std::max(entry.Lines(), 1) : 1);
}

// Numbers are empty as zero bytes (0 and 0.0), everything else as blanks.
Byte EmptyByte(int type) { return IsNumber(type) ? 0 : ' '; }

}  // namespace

void ShowFields(int first, int last, const RecordBuffers& buffers) {
  const std::vector<ConstByteSpan> entries = Entries();
  console::CellGrid copy = console::Video();
  const std::uint8_t attribute = FieldAttribute();
  for (std::size_t i = first; i < RangeEnd(entries.size(), last); ++i) {
    const FieldEntry entry(entries[i]);
    if (entry.InputFlag() >= 2) continue;
    const int lines = entry.Type() == kTextBlock ? std::max(entry.Lines(), 1) : 1;
    for (int line = 0; line < lines; ++line) {
      const ConstByteSpan value = entry.Type() == kTextBlock
                                      ? entry.Value(buffers).subspan(line * entry.StorageWidth())
                                      : entry.Value(buffers);
      if (value.empty()) break;
      std::string text = FormatField(entry, value);
      if (i != static_cast<std::size_t>(first) || line > 0) ui::TrimRight(text);
      if (!text.empty()) ui::WriteCells(copy, entry.Row() + line, entry.Column(), text, attribute);
    }
    if (entry.HasLookup() && !entry.Value(buffers).empty()) {
      LookupCode(entry, entry.Value(buffers), attribute, copy);
    }
  }
  console::Video() = copy;
}

void BlankFields(int first) {
  const std::vector<ConstByteSpan> entries = Entries();
  console::CellGrid copy = console::Video();
  const std::uint8_t attribute = FieldAttribute();
  for (std::size_t i = first; i < entries.size(); ++i) {
    const FieldEntry entry(entries[i]);
    const std::string blanks(DisplayWidth(entry), ' ');
    const int lines = entry.Type() == kTextBlock ? std::max(entry.Lines(), 1) : 1;
    for (int line = 0; line < lines; ++line) {
      ui::WriteCells(copy, entry.Row() + line, entry.Column(), blanks, attribute);
    }
    if (const std::optional<CodeLookup> lookup = entry.Lookup();
        lookup && lookup->description_length > 0) {
      ui::WriteCells(copy, lookup->description_row, lookup->description_column,
                     std::string(lookup->description_length, ' '), attribute);
    }
  }
  console::Video() = copy;
}

void ResetFields(int first, int last, const RecordBuffers& buffers) {
  const std::vector<ConstByteSpan> entries = Entries();
  for (std::size_t i = first; i < RangeEnd(entries.size(), last); ++i) {
    const FieldEntry entry(entries[i]);
    const ByteSpan value = entry.Value(buffers);
    if (entry.InputFlag() == 0 || value.empty()) continue;
    std::fill(value.begin(), value.end(), EmptyByte(entry.Type()));
    if (!entry.HasDefault()) continue;
    const ConstByteSpan default_value = entry.DefaultValue();
    const std::size_t n =
        std::min({DefaultBytes(entry), kMaxDefault, default_value.size(), value.size()});
    std::copy_n(default_value.begin(), n, value.begin());
    if (entry.Type() == kDate) ResolveDateDefault(value);
  }
}

}  // namespace ov::forms
