// The next-letter screen of the more-keys menu (F5): the contact's next letter of an
// automatic letter sequence and the date it is due.

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "contacts/contact_screen_state.h"
#include "forms/code_list.h"
#include "forms/form.h"
#include "forms/form_fields.h"
#include "platform/dos/path_text.h"
#include "records/code_record.h"
#include "records/screen_definition.h"
#include "session/session.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/paint.h"
#include "ui/region.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"

namespace ov::contacts {

namespace {

using console::FunctionKey;
using console::KeyCode;

constexpr char kNextLetterScreen[] = "OVPM20";
constexpr int kLetterField = 2;
constexpr int kDueField = 3;
constexpr int kLetterRow = 8;
constexpr int kLetterColumn = 29;
constexpr int kDescriptionColumn = 36;
// At this access level the user may look at the next letter but never change it.
constexpr int kLookOnlyLevel = 12;

// Letter records of P5.DAT: key "L" + the 6-character name, its description at 9. Key 1 puts
// the folder (6 characters) after the "L", and the name after that.
constexpr char kLetterKind = 'L';
constexpr std::size_t kLetterNameWidth = 6;
constexpr int kLetterDescriptionOffset = 9;
constexpr int kLetterDescriptionWidth = 30;
constexpr std::size_t kLetterRecordSize = kLetterDescriptionOffset + kLetterDescriptionWidth;

std::string LetterFile() { return dos::JoinPath(TheSession().definitions_dir, "P5.DAT"); }

// The letter chosen from a list ("A" all letters by name, "B" by folder), into `name`;
// false when none was chosen.
bool ChooseLetter(ByteSpan name) {
  constexpr int kRow = 10, kColumn = 24, kWidth = 34;
  const Session& s = TheSession();
  std::unique_ptr<ui::SavedRegion> saved = ui::SaveRegion(kColumn - 2, kRow - 1, 5, kWidth + 4);
  ui::LineBox(kColumn, kRow, 3, kWidth, "");
  ui::WriteTextAt(kRow, kColumn + 1, s.colours.normal, "A. List letters by Letter Name");
  ui::WriteTextAt(kRow + 1, kColumn + 1, s.colours.normal, "B. List letters by Folders");
  ui::WriteTextAt(kRow + 2, kColumn + 1, s.colours.normal, "Enter your choice: _");
  KeyCode choice = 0;
  while (choice != 'A' && choice != 'B' && choice != console::kKeyEsc) {
    choice = ui::GetKey();
    if (choice == 'a' || choice == 'b') choice -= 'a' - 'A';
  }
  ui::RestoreRegion(std::move(saved));
  if (choice == console::kKeyEsc) return false;

  forms::CodeLookup letters;
  letters.file = LetterFile();
  letters.prefix = std::string(1, kLetterKind);
  letters.description_offset = kLetterDescriptionOffset;
  letters.description_length = kLetterDescriptionWidth;
  std::string title = "Letters";
  if (choice == 'B') {
    forms::CodeLookup folders;
    folders.file = dos::JoinPath(s.database_dir, "P3.DAT");
    folders.prefix = std::string(1, records::kLetterFolders);
    folders.description_offset = layout::Named(records::kCodeFields, "description").offset;
    folders.description_length = 20;
    std::array<Byte, kLetterNameWidth> folder{};
    folder.fill(' ');
    const forms::CodeListResult picked =
        forms::CodeList(folders, folder, static_cast<int>(folder.size()), "Folders");
    if (!picked.shown || picked.key != console::kKeyEnter) return false;
    letters.prefix += GetText(folder);
    title = "Folder letters";  // a P5 list titled with "Folder" goes by folder (key 1)
  }
  std::array<Byte, kLetterNameWidth> chosen{};
  chosen.fill(' ');
  const forms::CodeListResult picked =
      forms::CodeList(letters, chosen, static_cast<int>(chosen.size()), title);
  if (!picked.shown || picked.key != console::kKeyEnter) return false;
  std::copy(chosen.begin(), chosen.end(), name.begin());
  return true;
}

}  // namespace

class NextLetterScreen {
 public:
  explicit NextLetterScreen(ContactScreen& screen) : screen_(screen) {}
  void Run();

 private:
  void ShowLetter();
  ContactScreen& screen_;
};

// The letter's name and description beside the field, or that P5.DAT has no such letter.
void NextLetterScreen::ShowLetter() {
  const Session& s = TheSession();
  const std::string name = layout::GetText(screen_.record_, records::contact::kNextLetter);
  char shown[64];
  std::snprintf(shown, sizeof shown, "%6.6s", name.c_str());
  ui::WriteTextAt(kLetterRow, kLetterColumn, s.colours.highlight, shown);
  std::string description(kLetterDescriptionWidth, ' ');
  if (name.find_first_not_of(' ') != std::string::npos) {
    description = "Letter not found                ";
    std::string path = LetterFile();
    store::Handle p5 = 0;
    std::vector<Byte> letter(kLetterRecordSize + 512, 0);
    if (store::OpenFile(path, store::kOpenReadOnly, &p5) <= 0) {
      if (store::ReadRecord(p5, std::string(1, kLetterKind) + name, letter) == 0) {
        std::snprintf(shown, sizeof shown, "%30.30s",
                      GetText(ConstByteSpan(letter).subspan(kLetterDescriptionOffset,
                                                            kLetterDescriptionWidth))
                          .c_str());
        description = shown;
      }
      (void)store::CloseFile(p5);
    }
  }
  ui::WriteTextAt(kLetterRow, kDescriptionColumn, s.colours.highlight, description);
}

void NextLetterScreen::Run() {
  records::ContactRecord& contact = screen_.record_;
  const std::string letter_before = layout::GetText(contact, records::contact::kNextLetter);
  const std::string due_before = layout::GetText(contact, records::contact::kNextLetterDate);
  if (records::LoadScreenDefinition(screen_.context_.files.control, kNextLetterScreen, "") != 0) {
    return;
  }
  ui::PaintScreen();
  forms::ShowFields(0, 0, screen_.Buffers());
  ShowLetter();
  bool save = false;
  int field = kLetterField;
  while (true) {
    forms::FormCursor cursor;
    const KeyCode key =
        forms::Form(kLetterField, kDueField, field, cursor, screen_.Buffers(), [this](int edited) {
          if (edited == kLetterField) ShowLetter();
        });
    field = cursor.next;
    if (key == console::kKeyEsc) break;
    if (key == console::kKeyF10) {
      save = true;
      break;
    }
    if (key == FunctionKey(2)) {
      layout::PutText(contact, records::contact::kNextLetter, "");
      layout::PutText(contact, records::contact::kNextLetterDate, "");
      forms::ShowFields(kLetterField, kDueField, screen_.Buffers());
      ShowLetter();
    } else if (key == FunctionKey(7) && cursor.edited == kLetterField &&
               ChooseLetter(layout::Bytes(contact, records::contact::kNextLetter))) {
      forms::ShowFields(kLetterField, kLetterField, screen_.Buffers());
      ShowLetter();
    }
  }
  if (!save || TheSession().access_level % 20 == kLookOnlyLevel) {
    layout::PutText(contact, records::contact::kNextLetter, letter_before);
    layout::PutText(contact, records::contact::kNextLetterDate, due_before);
  }
  if (save) (void)screen_.Save();
}

void ContactScreen::NextLetter() { NextLetterScreen(*this).Run(); }

}  // namespace ov::contacts
