#include "forms/field_entry_checks.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "forms/code_list.h"
#include "forms/field_types.h"
#include "messages/messages.h"
#include "platform/console/console.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "ui/attributes.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::forms {

namespace {

constexpr std::string_view kNotFound = "Not Found";
constexpr layout::Field kNumber{"number", 0, 8, layout::Kind::kDouble};

// The first window-length characters of a value, up to a NUL.
std::string WindowText(const FieldEntry& entry, ConstByteSpan value) {
  return GetText(value.first(std::min<std::size_t>(entry.WindowLength(), value.size())));
}

bool IsBlankText(const std::string& text) { return ui::IsBlank(text.c_str(), text.size()); }

void ShowDescription(const CodeLookup& lookup, std::string text, std::uint8_t attribute,
                     console::CellGrid& grid) {
  if (lookup.description_length == 0) return;
  text.resize(lookup.description_length, ' ');
  ui::WriteCells(grid, lookup.description_row, lookup.description_column, text, attribute);
}

// The value of a number field as a double; nullopt for other types or a short value.
std::optional<double> NumberValue(const FieldEntry& entry, ConstByteSpan value) {
  switch (entry.Type()) {
    case kInteger:
      if (value.size() < 2) return std::nullopt;
      return DecodeSigned16(value);
    case kNumeric:
    case kDollar:
    case kPercent:
      if (value.size() < 8) return std::nullopt;
      return layout::GetDouble(value, kNumber);
    case kTinyInteger:
      if (value.empty()) return std::nullopt;
      return value[0];
    default:
      return std::nullopt;
  }
}

}  // namespace

bool LookupCode(const FieldEntry& entry, ConstByteSpan value, std::uint8_t attribute,
                console::CellGrid& grid) {
  const std::optional<CodeLookup> lookup = entry.Lookup();
  if (!lookup) return true;
  std::string code = WindowText(entry, value);
  if (IsBlankText(code)) {
    ShowDescription(*lookup, "", attribute, grid);
    return true;
  }
  code.resize(entry.WindowLength(), ' ');

  std::string path = lookup->file;
  store::Handle handle = 0;
  bool found = false;
  std::vector<Byte> record;
  if (!path.empty() && store::OpenFile(path, store::kOpenReadOnly, &handle) <= 0) {
    try {
      record.resize(lookup->description_offset + lookup->description_length);
    } catch (const std::bad_alloc&) {
      messages::Ask(messages::kMessageNoMemory);
      return false;
    }
    found = store::ReadRecord(handle, LookupKey(*lookup, handle, code), record) == 0;
  }
  if (found) {
    ShowDescription(*lookup,
                    GetText(ConstByteSpan(record).subspan(lookup->description_offset,
                                                          lookup->description_length)),
                    attribute, grid);
    return true;
  }
  const bool required = entry.CheckKind() == kCheckCode;
  ShowDescription(*lookup, required ? std::string(kNotFound) : "", attribute, grid);
  return false;
}

bool ListCheck(const FieldEntry& entry, ConstByteSpan value) {
  std::string text = WindowText(entry, value);
  if (entry.InputFlag() == 0 || IsBlankText(text)) return true;
  const std::string list = entry.ListText();
  if (list.empty()) return false;
  ui::TrimRight(text);
  return ui::FindText(list.front() + text + list.front(), list) != std::string_view::npos;
}

bool RangeCheck(const FieldEntry& entry, ConstByteSpan value) {
  if (entry.InputFlag() == 0) return true;
  const std::optional<double> number = NumberValue(entry, value);
  const std::optional<std::array<double, 2>> range = entry.Range();
  if (!number || !range) return true;
  return (*range)[0] <= *number && *number <= (*range)[1];
}

bool CheckField(const FieldEntry& entry, ConstByteSpan value) {
  switch (entry.CheckKind()) {
    case kCheckCode:
    case kCheckCodeShown:
      return LookupCode(entry, value, ui::CellAttribute(TheSession().colours.highlight),
                        console::Video()) ||
             entry.CheckKind() == kCheckCodeShown;
    case kCheckList:
    case kCheckListLeaving:
      return ListCheck(entry, value);
    case kCheckRange:
    case kCheckRangeLeaving:
      return RangeCheck(entry, value);
    default:
      return true;
  }
}

}  // namespace ov::forms
