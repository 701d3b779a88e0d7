#include "forms/field_entry.h"

#include <algorithm>
#include <cassert>

#include "forms/field_types.h"
#include "ui/text.h"

namespace ov::forms {

namespace {

using ui::EntryField;

std::string Trimmed(std::string text) {
  ui::TrimRight(text);
  return text;
}

}  // namespace

FieldEntry::FieldEntry(ConstByteSpan bytes) : bytes_(bytes) {
  assert(bytes.size() >= ui::kEntryFixedSize);
}

std::string FieldEntry::Name() const {
  return Trimmed(layout::GetText(bytes_, EntryField("name")));
}

std::string FieldEntry::HelpId() const { return layout::GetText(bytes_, EntryField("help id")); }

int FieldEntry::Length() const { return std::max(WindowLength(), DataWidth()); }

int FieldEntry::StorageWidth() const { return forms::StorageWidth(Type(), Length()); }

int FieldEntry::Decimals() const {
  switch (Type()) {
    case kNumeric:
      return DataWidth();
    case kDollar:
    case kPercent:
      return 2;
    default:
      return 0;
  }
}

ByteSpan FieldEntry::Value(const RecordBuffers& buffers, int line) const {
  if (Buffer() >= kRecordBuffers) return {};
  const ByteSpan buffer = buffers[Buffer()];
  const std::size_t width = StorageWidth();
  const bool whole_block = Type() == kTextBlock || Type() == kLineList;
  const std::size_t size = whole_block ? width * std::max(Lines(), 1) : width;
  const std::size_t offset =
      layout::GetWord(bytes_, EntryField("value offset")) + static_cast<std::size_t>(line) * width;
  if (size == 0 || offset + size > buffer.size()) return {};
  return buffer.subspan(offset, size);
}

ConstByteSpan FieldEntry::DefaultValue() const {
  if (!HasDefault()) return {};
  const std::size_t size =
      std::min<std::size_t>(WindowLength(), bytes_.size() - ui::kEntryFixedSize);
  return bytes_.subspan(ui::kEntryFixedSize, size);
}

ConstByteSpan FieldEntry::CheckData() const {
  const std::size_t start = ui::kEntryFixedSize + (HasDefault() ? WindowLength() : 0);
  if (start >= bytes_.size()) return {};
  return bytes_.subspan(start);
}

std::optional<CodeLookup> FieldEntry::Lookup() const {
  using code_lookup_layout::kCodeLookupFields;
  const ConstByteSpan data = CheckData();
  if (!HasLookup() || data.size() < kCodeLookupSize) return std::nullopt;
  CodeLookup lookup;
  lookup.file = Trimmed(layout::GetText(data, layout::Named(kCodeLookupFields, "file")));
  lookup.prefix = Trimmed(layout::GetText(data, layout::Named(kCodeLookupFields, "prefix")));
  lookup.description_offset =
      layout::GetWord(data, layout::Named(kCodeLookupFields, "description offset"));
  lookup.description_length =
      layout::GetByte(data, layout::Named(kCodeLookupFields, "description length"));
  lookup.description_column =
      layout::GetByte(data, layout::Named(kCodeLookupFields, "description column"));
  lookup.description_row =
      layout::GetByte(data, layout::Named(kCodeLookupFields, "description row"));
  return lookup;
}

std::string FieldEntry::ListText() const {
  if (CheckKind() != kCheckList && CheckKind() != kCheckListLeaving) return "";
  return GetText(CheckData());
}

std::optional<std::array<double, 2>> FieldEntry::Range() const {
  static constexpr layout::Field kMinimum{"minimum", 0, 8, layout::Kind::kDouble};
  static constexpr layout::Field kMaximum{"maximum", 8, 8, layout::Kind::kDouble};
  const ConstByteSpan data = CheckData();
  if ((CheckKind() != kCheckRange && CheckKind() != kCheckRangeLeaving) ||
      data.size() < kMaximum.End()) {
    return std::nullopt;
  }
  return std::array{layout::GetDouble(data, kMinimum), layout::GetDouble(data, kMaximum)};
}

}  // namespace ov::forms
