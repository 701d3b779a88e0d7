/*
 * Shows contacts in lettered pages and returns the ten-byte number of the one chosen, or an empty
 * string when none is. BrowseColumns settles once which parts of a contact are shown, and Line
 * turns each record into text by them. PickContact reads further contacts only when a page needs
 * them and keeps what it has read, so paging back reads nothing again.
 */
#include "selection/contact_pick.h"

#include <cctype>
#include <vector>

#include "forms/formats.h"
#include "messages/messages.h"
#include "platform/console/keys.h"
#include "records/browse_layout.h"
#include "records/contact_record.h"
#include "records/volume_kinds.h"
#include "records/volume_records.h"
#include "session/session.h"
#include "ui/screen_writer.h"

namespace ov::selection {
namespace {

using layout::Named;

// Sixteen lines from row 4 fill rows 4 to 19, inside the area cleared for each page, and take the
// letters A to P.
constexpr int kPageLines = 16;
constexpr int kFirstRow = 4;
constexpr int kCompanyKey = 1;

struct Column {
  int position = 0, width = 0, decimals = 0, type = 0;
};

std::vector<Column> BrowseColumns() {
  std::vector<Column> columns;
  std::string name = records::kVolumeFileName;
  store::Handle volume = 0;
  std::vector<Byte> record(1024, 0);
  // A volume file that cannot be opened, or a layout that cannot be read, is not reported here:
  // the built-in columns below serve instead.
  if (store::OpenFile(name, store::kOpenReadOnly, &volume) == 0) {
    const Session& s = TheSession();
    if (store::ReadRecord(volume,
                          records::VolumeKindKey(records::kContactBrowseLayout, s.database_name),
                          record) == 0) {
      const ConstByteSpan browse =
          ConstByteSpan(record).subspan(records::kBrowseLayoutOffset, records::kBrowseLayoutSize);
      for (int i = 0; i < records::kBrowseColumns; ++i) {
        Column c;
        c.position = layout::GetWord(browse, Named(records::kBrowseLayoutFields, "positions"), i);
        c.width = layout::GetWord(browse, Named(records::kBrowseLayoutFields, "widths"), i);
        c.decimals = layout::GetWord(browse, Named(records::kBrowseLayoutFields, "decimals"), i);
        c.type = layout::GetByte(browse, Named(records::kBrowseLayoutFields, "types"), i);
        // A column of width 0 has nothing to show and is left out.
        if (c.width > 0) columns.push_back(c);
      }
    }
    (void)store::CloseFile(volume);
  }
  if (columns.empty()) columns = {{10, 30, 0, 0}, {213, 20, 0, 0}};  // company, last name
  return columns;
}

std::string Line(const std::vector<Column>& columns, ConstByteSpan contact) {
  std::string line;
  for (const Column& c : columns) {
    // Positions do not count the two length bytes at the front of the record: position 10 is byte
    // 12, just after the contact number in bytes 2 to 11.
    const std::size_t at = static_cast<std::size_t>(c.position) + 2;
    // A column reaching past the buffer is skipped, as are further ones once the line is longer
    // than will be shown.
    if (at + c.width > contact.size() || line.size() > 74) continue;
    const ConstByteSpan value = contact.subspan(at, c.width);
    std::string text;
    // Numbers and dates need eight bytes; a narrower column of these types is shown as text.
    if (c.type >= 7 && c.type <= 9 && c.width >= 8) {
      text = forms::FormatNumber(10, c.decimals,
                                 layout::GetDouble(value, {"v", 0, 8, layout::Kind::kDouble}));
    } else if (c.type == 10 && c.width >= 8) {
      text = forms::FormatDate(value.first(8));
    } else {
      text.assign(value.begin(), value.end());
      // NULs and control bytes become blanks. The cast matters because isprint is undefined for
      // negative values other than EOF.
      for (char& ch : text) ch = std::isprint(static_cast<unsigned char>(ch)) ? ch : ' ';
    }
    line += text + " ";
  }
  // With the letter and blank put before it, a line has at most 76 characters and, from column 2,
  // ends at column 77.
  return line.substr(0, 74);
}

}  // namespace

std::string PickContact(store::Handle p1) {
  const Session& s = TheSession();
  const std::vector<Column> columns = BrowseColumns();
  // Both lists grow together, so one index finds a contact's number and its line.
  std::vector<std::string> numbers, lines;
  std::vector<Byte> contact(records::kContactBufferSize);
  bool at_end = false;
  (void)store::Start(p1, kCompanyKey, "");
  for (std::size_t page = 0;;) {
    // Page 0 needs 16 contacts, page 1 needs 32. Any nonzero result from the read ends the list
    // for good.
    while (!at_end && numbers.size() < (page + 1) * kPageLines) {
      if (store::ReportFileError("read", p1, store::ReadNext(p1, contact)) != 0) {
        at_end = true;
        break;
      }
      numbers.emplace_back(contact.begin() + 2, contact.begin() + 12);
      lines.push_back(Line(columns, contact));
    }
    ui::ClearRect(kFirstRow, 1, 20, 78);
    const std::size_t first = page * kPageLines;
    for (std::size_t i = first; i < numbers.size() && i < first + kPageLines; ++i) {
      const std::string text =
          std::string(1, static_cast<char>('A' + (i - first))) + " " + lines[i];
      ui::WriteTextAt(kFirstRow + static_cast<int>(i - first), 2, s.colours.normal, text);
    }
    // With 20 contacts, page 0 is not the last; page 1 meets the end of the file and is.
    const bool last = at_end && numbers.size() <= first + kPageLines;
    const console::KeyCode key =
        messages::Ask(last ? messages::kMessageChooseLastPage : messages::kMessageChooseOrMore);
    // Codes of 256 and above become 0, which keeps them out of toupper and gives a negative
    // letter. On page 1, 'c' gives 2 and picks entry 18.
    const int letter = std::toupper(key < 256 ? key : 0) - 'A';
    // The size check refuses letters beyond the end of a short page.
    if (letter >= 0 && letter < kPageLines && first + letter < numbers.size()) {
      return numbers[first + letter];
    }
    // Tested before `last`, so that PgUp goes back from the last page too, where other keys that
    // choose nothing leave the list.
    if (key == console::kKeyPgUp) {
      if (page > 0) --page;
    } else if (key == console::kKeyEsc || last) {
      return "";
    } else {
      ++page;
    }
  }
}

}  // namespace ov::selection
