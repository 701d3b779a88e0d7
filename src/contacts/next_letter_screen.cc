// The next-letter screen of the more-keys menu (F5): the contact's next letter of an
// automatic letter sequence and the date it is due.

#include <cstdio>
#include <string>
#include <vector>

#include "contacts/contact_screen_state.h"
#include "forms/form.h"
#include "forms/form_fields.h"
#include "merge/letter_list.h"
#include "platform/dos/path_text.h"
#include "records/letter_records.h"
#include "records/screen_definition.h"
#include "session/session.h"
#include "store/scoped_file.h"
#include "ui/paint.h"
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

constexpr const layout::Field& kDescription = records::LetterField("description");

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
  std::string description(kDescription.width, ' ');
  if (name.find_first_not_of(' ') != std::string::npos) {
    description = "Letter not found                ";
    // A file open already (its handle shared) stays open.
    const store::ScopedFile p5(dos::JoinPath(s.definitions_dir, "P5.DAT"), store::kOpenReadOnly);
    std::vector<Byte> letter(records::kLetterHeaderSize, 0);
    if (p5.ok() && store::ReadRecord(p5.handle(), records::LetterKey(name), letter) == 0) {
      std::snprintf(shown, sizeof shown, "%30.30s", layout::GetText(letter, kDescription).c_str());
      description = shown;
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
               merge::ListLetters(layout::Bytes(contact, records::contact::kNextLetter))) {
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
