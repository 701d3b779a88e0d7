#include "ui/screen_block.h"

#include <algorithm>
#include <cassert>

#include "session/session.h"
#include "ui/field_entry_layout.h"

namespace ov::ui {

namespace {

// Walks the entries for both the const and the mutable view of a block.
template <typename Span>
std::vector<Span> Entries(Span block) {
  std::vector<Span> entries;
  if (block.size() < kScreenPaintedText) return entries;
  const std::size_t start = kScreenPaintedText + DecodeFixed16(block.subspan(kScreenFieldsOffset));
  const std::size_t end =
      std::min(block.size(), start + DecodeFixed16(block.subspan(kScreenFieldsBytes)));
  std::size_t offset = start;
  while (offset + EntryField("length").End() <= end) {
    const std::size_t length = layout::GetWord(block.subspan(offset), EntryField("length"));
    if (length < kEntryFixedSize || length > end - offset) break;
    entries.push_back(block.subspan(offset, length));
    offset += length;
  }
  return entries;
}

}  // namespace

ByteSpan CurrentScreenBlock() {
  auto& block = TheSession().screen_block;
  if (block == nullptr || DecodeFixed16(*block) == 0) return {};
  return *block;
}

std::string KeyLabel(ConstByteSpan block, int index) {
  assert(index >= 0 && index < kScreenKeys);
  return GetText(
      Field(block, kScreenKeyLabels + index * kScreenKeyLabelWidth, kScreenKeyLabelWidth));
}

std::vector<ConstByteSpan> FieldEntries(ConstByteSpan block) { return Entries(block); }

std::vector<ByteSpan> FieldEntries(ByteSpan block) { return Entries(block); }

}  // namespace ov::ui
