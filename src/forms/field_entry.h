// A field entry of the current screen read through its layout table (ui/field_entry_layout.h):
// where the field is shown, how it is typed, where its value lives in the caller's record buffers,
// its default value and its check data.
//
// Check data follows the default value, by check kind:
//   code lookup (kinds 1, 5)            list of values (kinds 2, 6)   range (kinds 3, 7)
//   offset width  field                  a text up to a NUL whose      offset width field
//   0      10     file name, blank-pad.  first character is the        0      8     minimum
//   10     10     key prefix, blank-pad. delimiter; each allowed       8      8     maximum
//   20     16-bit description offset     value is followed by it       (IEEE doubles)
//   22     byte   description length     ("/A/B/C/")
//   23     byte   description column
//   24     byte   description row

#ifndef OV_FORMS_FIELD_ENTRY_H_
#define OV_FORMS_FIELD_ENTRY_H_

#include <array>
#include <optional>
#include <string>

#include "forms/field_types.h"
#include "platform/coding.h"
#include "platform/layout.h"
#include "ui/field_entry_layout.h"

namespace ov::forms {

// The record buffers 0-3 a form's fields point into (byte 26 of an entry names one). An
// empty span is a buffer the caller does not pass.
constexpr int kRecordBuffers = 4;
using RecordBuffers = std::array<ByteSpan, kRecordBuffers>;

// Check kinds. Kinds from kCheckLeavesForm on also end the form after the field is edited.
constexpr int kCheckCode = 1;        // the code must exist in the lookup file
constexpr int kCheckList = 2;        // one of a list of values
constexpr int kCheckRange = 3;       // a number within a range
constexpr int kCheckLeavesForm = 4;  // no check
constexpr int kCheckCodeShown = 5;   // as 1, but an unknown code passes
constexpr int kCheckListLeaving = 6;
constexpr int kCheckRangeLeaving = 7;

namespace code_lookup_layout {
using enum layout::Kind;
// clang-format off
inline constexpr layout::Field kCodeLookupFields[] = {
    {"file", 0, 10, kText},
    {"prefix", 10, 10, kText},
    {"description offset", 20, 2, kWord},
    {"description length", 22, 1, kByte},
    {"description column", 23, 1, kByte},
    {"description row", 24, 1, kByte},
};
// clang-format on
}  // namespace code_lookup_layout
constexpr std::size_t kCodeLookupSize = 25;
static_assert(layout::IsValidLayout(code_lookup_layout::kCodeLookupFields, kCodeLookupSize));

// Where a code of a field is looked up, and where its description is shown.
struct CodeLookup {
  std::string file;    // name of the file to look in, trailing blanks removed
  std::string prefix;  // key prefix, trailing blanks removed
  int description_offset = 0;
  int description_length = 0;  // 0: no description is shown
  int description_column = 0;
  int description_row = 0;
};

// A view of one field entry; the bytes stay the caller's (the screen block, or a copy).
class FieldEntry {
 public:
  // REQUIRES: bytes.size() >= ui::kEntryFixedSize (screen_block.h's FieldEntries gives no
  // shorter entry).
  explicit FieldEntry(ConstByteSpan bytes);

  ConstByteSpan bytes() const { return bytes_; }

  std::string Name() const;    // 15 characters, trailing blanks removed
  std::string HelpId() const;  // 6 characters
  int Row() const { return layout::GetByte(bytes_, ui::EntryField("row")); }
  int Column() const { return layout::GetByte(bytes_, ui::EntryField("column")); }
  int Type() const { return layout::GetByte(bytes_, ui::EntryField("type")); }
  int Buffer() const { return layout::GetByte(bytes_, ui::EntryField("buffer")); }
  int WindowLength() const { return layout::GetByte(bytes_, ui::EntryField("window length")); }
  int DataWidth() const { return layout::GetByte(bytes_, ui::EntryField("data width")); }
  int CheckKind() const { return layout::GetByte(bytes_, ui::EntryField("check kind")); }
  int Lines() const { return layout::GetByte(bytes_, ui::EntryField("lines")); }
  int InputFlag() const { return layout::GetByte(bytes_, ui::EntryField("input flag")); }
  bool HasDefault() const { return layout::GetByte(bytes_, ui::EntryField("has default")) == 1; }
  bool HasLookup() const { return CheckKind() == kCheckCode || CheckKind() == kCheckCodeShown; }

  // The larger of window length and data width: the length storage widths are taken from.
  int Length() const;
  // Bytes one line of the value takes (field_types.h StorageWidth of type and Length()).
  int StorageWidth() const;
  // Decimals of a number: byte 28 for Numeric, 2 for Dollar and Percent, else 0.
  int Decimals() const;

  // The value of `line`: buffer (byte 26) + value offset + line x StorageWidth(), one line
  // wide (all lines, for a text block or a line list, with line 0). Empty when it does not
  // lie inside the buffer, or the entry names a buffer beyond 3.
  ByteSpan Value(const RecordBuffers& buffers, int line = 0) const;

  // The default value's bytes (window length of them at offset 36, fewer when the entry is
  // shorter); empty without a default.
  ConstByteSpan DefaultValue() const;
  // Everything after the default value up to the end of the entry.
  ConstByteSpan CheckData() const;
  // The code lookup of a kind 1 or 5 field; nullopt for other kinds, or when the entry is
  // too short to hold it.
  std::optional<CodeLookup> Lookup() const;
  // The list text of a kind 2 or 6 field, up to its NUL ("" for other kinds).
  std::string ListText() const;
  // Minimum and maximum of a kind 3 or 7 field; nullopt for other kinds or a short entry.
  std::optional<std::array<double, 2>> Range() const;

 private:
  ConstByteSpan bytes_;
};

}  // namespace ov::forms

#endif  // OV_FORMS_FIELD_ENTRY_H_
