#include "dictionary/field_pointers.h"

#include <cstddef>
#include <string_view>

#include "forms/field_types.h"
#include "records/activity_record.h"

namespace ov::dictionary {
namespace {

// Characters of the comment lines a consumer reads through the table.
constexpr std::size_t kCommentShown = 24;

struct ActivitySpan {
  std::size_t offset;
  std::size_t width;
};

constexpr ActivitySpan Span(const layout::Field& field) { return {field.offset, field.width}; }

// Fields 12 to 20 in their order.
constexpr ActivitySpan kActivitySpans[] = {
    Span(records::activity::kActivityDate),
    Span(records::activity::kActivityCode),
    Span(records::activity::kFollowUpDate),
    Span(records::activity::kFollowUpCode),
    Span(records::activity::kAmount),
    {records::activity::kCommentLines.offset, kCommentShown},
    Span(records::activity::kAccountRep),
    Span(records::activity::kCompletedOn),
    Span(records::activity::kCompletedBy),
};
static_assert(std::size(kActivitySpans) ==
              records::kLastActivityField - records::kFirstActivityField + 1);

// `width` bytes of `bytes` from `offset`; empty when they do not fit.
ByteSpan Within(ByteSpan bytes, std::size_t offset, std::size_t width) {
  if (width == 0 || offset > bytes.size() || width > bytes.size() - offset) return {};
  return bytes.subspan(offset, width);
}

}  // namespace

FieldPointers BuildFieldPointers(const records::DictionaryBlock& loaded, ByteSpan record,
                                 ByteSpan activity) {
  const int count = records::FieldCount(loaded);
  FieldPointers table(count > 0 ? count : 0);
  for (int n = records::kFirstActivityField; n <= records::kLastActivityField && n < count; ++n) {
    const ActivitySpan& span = kActivitySpans[n - records::kFirstActivityField];
    table[n] = Within(activity, span.offset, span.width);
  }
  for (int n = records::kFirstOwnField; n < count; ++n) {
    const records::FieldEntry entry = records::EntryAt(loaded, n);
    table[n] =
        Within(record, records::ValueOffset(entry), forms::StorageWidth(entry.type, entry.length));
  }
  return table;
}

}  // namespace ov::dictionary
