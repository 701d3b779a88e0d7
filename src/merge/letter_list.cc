/*
 * Lets the user pick a stored letter and copies its name into the caller's field. A choice window
 * first decides between one list and two: by name, the letter list opens at once; by folder, a
 * folder list comes first and its code narrows the letter list. Both lists run through one helper,
 * which counts Enter on a shown list as a choice. Esc or a failed pick at each stage ends the
 * whole call.
 */
#include "merge/letter_list.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "forms/code_list.h"
#include "platform/dos/path_text.h"
#include "records/code_record.h"
#include "records/letter_records.h"
#include "session/session.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/region.h"
#include "ui/screen_writer.h"

namespace ov::merge {
namespace {

using console::KeyCode;
using Name = std::array<Byte, records::kLetterNameWidth>;

// 'A' or 'B' from the choice window, or Esc.
KeyCode AskListKind() {
  constexpr int kRow = 10, kColumn = 24, kWidth = 34;
  const Session& s = TheSession();
  // The saved area, 5 rows by 38 columns from row 9, column 22, is one row and two columns larger
  // on each side than the 3 by 34 box.
  std::unique_ptr<ui::SavedRegion> saved = ui::SaveRegion(kColumn - 2, kRow - 1, 5, kWidth + 4);
  ui::LineBox(kColumn, kRow, 3, kWidth, "");
  ui::WriteTextAt(kRow, kColumn + 1, s.colours.normal, "A. List letters by Letter Name");
  ui::WriteTextAt(kRow + 1, kColumn + 1, s.colours.normal, "B. List letters by Folders");
  ui::WriteTextAt(kRow + 2, kColumn + 1, s.colours.normal, "Enter your choice: _");
  KeyCode choice = 0;
  while (choice != 'A' && choice != 'B' && choice != console::kKeyEsc) {
    choice = ui::GetKey();
    // Folding to capitals here lets the loop test just 'A', 'B' and Esc; other keys keep it
    // waiting.
    if (choice == 'a' || choice == 'b') choice -= 'a' - 'A';
    if (choice == console::kKeyEnter) choice = 'A';
  }
  ui::RestoreRegion(std::move(saved));
  return choice;
}

// Fills `value` from a list; false when nothing was chosen.
bool Pick(const forms::CodeLookup& lookup, Name& value, const std::string& title) {
  // The callers pass an uninitialised array, so it must be blanked before the list reads it.
  value.fill(' ');
  const forms::CodeListResult picked =
      forms::CodeList(lookup, value, static_cast<int>(value.size()), title);
  return picked.shown && picked.key == console::kKeyEnter;
}

}  // namespace

bool ListLetters(ByteSpan name) {
  const KeyCode choice = AskListKind();
  if (choice == console::kKeyEsc) return false;
  const Session& s = TheSession();
  forms::CodeLookup letters;
  letters.file = dos::JoinPath(s.definitions_dir, "P5.DAT");
  letters.prefix = std::string(1, records::kLetterKind);
  letters.description_offset = static_cast<int>(records::LetterField("description").offset);
  letters.description_length = static_cast<int>(records::LetterField("description").width);
  std::string title = "Letters";
  if (choice == 'B') {
    forms::CodeLookup folders;
    folders.file = dos::JoinPath(s.database_dir, "P3.DAT");
    folders.prefix = std::string(1, records::kLetterFolders);
    folders.description_offset =
        static_cast<int>(layout::Named(records::kCodeFields, "description").offset);
    folders.description_length = 20;
    Name folder;
    if (!Pick(folders, folder, "Folders")) return false;
    // The prefix grows from the letter kind alone to kind plus folder code, so it matches only in
    // a list ordered by folder; change it together with the title.
    letters.prefix += GetText(folder);
    title = "Letters Folder";  // a P5.DAT list whose title holds "Folder" goes by key 1
  }
  Name chosen;
  if (!Pick(letters, chosen, title)) return false;
  // Reached only after a successful pick, which keeps `name` untouched on a cancel. The copy is
  // unchecked: `name` must hold the full letter-name width.
  std::copy(chosen.begin(), chosen.end(), name.begin());
  return true;
}

}  // namespace ov::merge
