/*
 * Runs the loop in which each record number, typed or picked, adds or removes one entry of the
 * selection file. A number is normalised, its contact read and shown, and its sort key built;
 * whether the file holds that key decides between adding and removing. Entries are written at
 * once, so the return value tells the caller whether the file is worth keeping.
 */
#include "selection/hand_entry.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "dictionary/field_pointers.h"
#include "forms/editors.h"
#include "messages/help.h"
#include "messages/messages.h"
#include "records/contact_record.h"
#include "records/record_number.h"
#include "records/screen_definition.h"
#include "selection/contact_pick.h"
#include "selection/sort_key.h"
#include "selection/step_messages.h"
#include "session/session.h"
#include "ui/paint.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::selection {
namespace {

constexpr char kScreenKey[] = "OPFM41";
constexpr char kHelpId[] = "FL-158";
constexpr std::size_t kNumberWidth = 10;
constexpr console::KeyCode kKeyF7 = 0x4100;
constexpr console::KeyCode kKeyF9 = 0x4300;

// Blanks take the place of NULs because the text goes through snprintf's %s, which would end at
// the first NUL.
std::string Text(const records::ContactRecord& r, std::size_t offset, std::size_t width) {
  std::string text(r.begin() + offset, r.begin() + offset + width);
  for (char& c : text) {
    if (c == 0) c = ' ';
  }
  return text;
}

void PaintEntryScreen() {
  std::string path = "CONTROL.SYS";
  store::Handle control = 0;
  const store::Status status = store::OpenFile(path, store::kOpenReadOnly, &control);
  if (status == 0 || status == store::kAlreadyOpen) {
    (void)records::LoadScreenDefinition(control, kScreenKey, TheSession().country_code);
    // A control file that was open already is used but left open; only one opened here is closed.
    if (status == 0) (void)store::CloseFile(control);
  }
  ui::PaintScreen();
}

}  // namespace

int EnterByHand(const SelectionRequest& request, store::Handle p1, store::Handle selection) {
  Session& s = TheSession();
  const std::vector<SortField> fields = SortFieldsOf(request.header);
  auto contact = std::make_unique<records::ContactRecord>();
  const dictionary::FieldPointers table =
      dictionary::BuildFieldPointers(*request.contacts, *contact, {});
  PaintEntryScreen();
  int count = 0;
  for (;;) {
    std::array<Byte, kNumberWidth> number;
    number.fill(' ');
    const console::KeyCode key = forms::EditFixedText(number, 10, 21, 'A', "", true);
    if (key == console::kKeyF1) {
      (void)messages::ShowHelp(kHelpId);
      continue;
    }
    if (key == console::kKeyEsc || key == console::kKeyF10) return 1;
    if (key == kKeyF7) {
      const std::string chosen = PickContact(p1);
      PaintEntryScreen();
      if (chosen.empty()) continue;
      // The copy relies on a chosen number of at most 10 characters, the size of `number`.
      std::copy(chosen.begin(), chosen.end(), number.begin());
    }
    // Removals lower the count too, so F9 after adding and then removing the same contact returns
    // 1.
    if (key == kKeyF9) return count > 0 ? 0 : 1;
    if (ui::IsBlank(reinterpret_cast<const char*>(number.data()), kNumberWidth)) continue;
    records::NormaliseRecordNumber(number);
    const std::string wanted(number.begin(), number.end());
    if (store::ReportFileError("read", p1, store::ReadRecord(p1, wanted, *contact)) != 0) {
      (void)messages::Ask(kMessageNoSuchContact);
      continue;
    }
    char line[100];
    // The parts of 10, 28, 19, 2 and 15 characters with 4 blanks between them make 78, the width
    // cleared below, and fit the buffer.
    std::snprintf(line, sizeof line, "%s %28.28s %19.19s %2.2s %15.15s", wanted.c_str(),
                  Text(*contact, 12, 30).c_str(), Text(*contact, 215, 20).c_str(),
                  Text(*contact, 152, 2).c_str(), Text(*contact, 164, 20).c_str());
    ui::ClearRect(12, 1, 13, 78);
    ui::WriteTextAt(12, 1, s.colours.highlight, line);
    const std::string sort_key = BuildSortKey(fields, *request.contacts, table, *contact, {});
    if (store::ReportFileError("read", selection, store::ReadRecord(selection, sort_key, {})) ==
        store::kKeyNotFound) {
      // The entry is made for the record read last through `p1`, so no other read of `p1` may come
      // between; the look for the key goes through `selection`.
      store::ReportIfFailed("add sort entry", selection,
                            store::AddSortEntry(p1, selection, sort_key));
      ++count;
    } else if (Upper(messages::Ask(kMessageAlreadySelected)) == 'Y') {
      store::ReportIfFailed("delete", selection, store::DeleteRecord(selection, sort_key));
      ui::ClearRect(12, 1, 13, 78);
      --count;
    }
    ui::WriteTextAt(20, 2, s.colours.label, "Records selected: ");
    char shown[8];
    std::snprintf(shown, sizeof shown, "%3d", count);
    ui::WriteTextAt(20, 20, s.colours.highlight, shown);
  }
}

}  // namespace ov::selection
