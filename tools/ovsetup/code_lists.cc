#include "tools/ovsetup/code_lists.h"

#include <algorithm>
#include <array>

#include "platform/layout.h"
#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {

namespace {

inline constexpr auto kEntryFields = std::to_array<layout::Field>({
    {"envelope", 0, 2, layout::Kind::kWord},
    {"key", 2, kCodeListKeyLength, layout::Kind::kText},
    {"description", kCodeListDescriptionOffset, 60, layout::Kind::kText},
});
static_assert(layout::IsValidLayout(kEntryFields, kCodeListEntrySize));

const layout::Field& Field(std::string_view name) { return *layout::FindField(kEntryFields, name); }

// Text without the zero bytes and blanks that pad it.
std::string Unpadded(std::string text) {
  text.erase(std::min(text.find('\0'), text.size()));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

std::string ParseCodeLists(std::string_view text, CodeLists* lists) {
  int line_number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++line_number;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (Trimmed(line).empty() || Trimmed(line)[0] == '#') continue;
    const std::vector<std::string> columns = Columns(line, 3);
    if (columns.size() != 3) return where + "an entry has 3 columns: prefix | code | description";
    if (columns[0].size() != 1) return where + "the prefix is one character";
    const std::string key = columns[0] + columns[1];
    if (columns[1].empty() || key.size() > kCodeListKeyLength) {
      return where + "a code has 1 to " + std::to_string(kCodeListKeyLength - 1) + " characters";
    }
    if (columns[2].size() > Field("description").width) {
      return where + "a description has at most 60 characters";
    }
    if (lists->contains(key)) return where + "the entry " + key + " is given twice";
    std::vector<Byte> entry(kCodeListEntrySize, 0);
    layout::PutWord(entry, Field("envelope"), kCodeListEntrySize);
    std::copy(key.begin(), key.end(), entry.begin() + Field("key").offset);
    layout::PutText(entry, Field("description"), columns[2]);
    (*lists)[key] = std::move(entry);
  }
  return "";
}

std::string CodeListsText(const CodeLists& lists) {
  std::string text = "# The lists of CODES.SYS: prefix | code | description\n";
  for (const auto& [key, entry] : lists) {
    if (key.empty() || entry.size() < kCodeListEntrySize) continue;
    text += key.substr(0, 1) + " | " + key.substr(1) + " | " +
            Unpadded(layout::GetText(entry, Field("description"))) + "\n";
  }
  return text;
}

std::string ReadCodeListFile(CodeLists* lists) {
  OpenRecordFile file(kCodeListFileName, store::kOpenReadOnly);
  if (file.status() != 0) return StatusError("open CODES.SYS", file.status());
  if (store::Status s = store::Start(file.handle(), 0, ""); s != 0 && s != 4) {
    return StatusError("start CODES.SYS", s);
  }
  for (;;) {
    std::vector<Byte> entry(kCodeListEntrySize, 0);
    const store::Status s = store::ReadNext(file.handle(), entry);
    if (s == 9) return "";
    if (s != 0) return StatusError("read CODES.SYS", s);
    (*lists)[Unpadded(layout::GetText(entry, Field("key")))] = std::move(entry);
  }
}

}  // namespace ov::setup
