#include "letters/letters_screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/editors.h"
#include "forms/screen_keys.h"
#include "letters/document_files.h"
#include "letters/fax_commands.h"
#include "letters/letter_fields.h"
#include "letters/letter_print.h"
#include "letters/letter_text.h"
#include "letters/page_editor.h"
#include "letters/word_processor.h"
#include "merge/definition_screens.h"
#include "merge/letter_list.h"
#include "messages/messages.h"
#include "platform/dos/path_text.h"
#include "records/contact_record.h"
#include "records/form_record.h"
#include "records/letter_records.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "store/scoped_file.h"
#include "ui/screen_writer.h"
#include "wpmerge/merge_formats.h"

namespace ov::letters {
namespace {

using console::FunctionKey;
using console::IsYes;
using console::KeyCode;
using records::LetterField;

constexpr char kPageScreen[] = "OVPM18";
constexpr char kDocumentScreen[] = "OVWP18";
constexpr int kPromptRow = 22;
constexpr char kFaxNumberPrompt[] = "Enter the FAX number: ";
constexpr char kCallTypePrompt[] = "Enter the Call Type: ";
// A page letter is edited only on a form of at least this many lines a page.
constexpr int kLeastEditLines = 16;

constexpr const layout::Field& kName = LetterField("name");
constexpr const layout::Field& kLocked = LetterField("locked");
constexpr const layout::Field& kLockedBy = LetterField("locked by");
constexpr const layout::Field& kCode = LetterField("word processor");
constexpr const layout::Field& kDocument = LetterField("document");
// Bytes 651-654: the lock flag, its owner and the byte after them, cleared on a copy.
constexpr std::size_t kLockBytes = 4;

bool UsesWordProcessor() { return TheSession().word_processor > '0'; }
bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

constexpr merge::DefinitionKind kLetters = {
    .kind = records::kLetterKind,
    .key_width = records::kLetterKeyWidth,
    .key = records::LetterKey,
    .name = kName,
    .name_width = records::kLetterNameWidth,
    .copy_label = "Letter Name:",
    .list = merge::ListLetters,
    .in_use_message = kMessageLetterInUse,
    .no_further_message = kMessageNoFurtherLetter,
    .deleting_message = kMessageDeleting,
};
static_assert(records::kLetterHeaderSize == merge::kDefinitionHeaderSize);

class LettersScreen : public merge::DefinitionScreen {
 public:
  explicit LettersScreen(records::ContactRecord& contact)
      : DefinitionScreen(kLetters),
        contact_(contact),
        parm_(settings::kParmFileName, store::kOpenNormal) {}

 private:
  const char* ScreenName() const override {
    return UsesWordProcessor() ? kDocumentScreen : kPageScreen;
  }
  merge::DefinitionHeader NewHeader(const std::string& name) const override {
    return records::NewLetterHeader(name, TheSession().word_processor);
  }
  void StoreCopy(const std::string& from, const std::string& name) override;
  void DeleteRest() override;
  void Loaded() override;
  bool Locked() const override { return locked_; }
  bool MayDelete() override;
  forms::ScreenKeys OwnKeys() override;

  void Edit();
  void EditText();
  void ToggleLock();
  char FaxCallType();
  void Send(bool fax);

  records::ContactRecord& contact_;
  store::ScopedFile parm_;
  bool locked_ = false;  // the stored lock flag, as read
};

void LettersScreen::Loaded() {
  if (UsesWordProcessor()) layout::PutText(header(), kDocument, LetterDocument(loaded()));
  locked_ = layout::Bytes(header(), kLocked)[0] == 'Y';
  if (layout::Bytes(header(), kCode)[0] < ' ') layout::Bytes(header(), kCode)[0] = ' ';
}

// The new letter gets the old letter's text, and no lock.
void LettersScreen::StoreCopy(const std::string& from, const std::string& name) {
  std::fill_n(layout::Bytes(header(), kLocked).begin(), kLockBytes, 0);
  WriteHeader();
  if (UsesWordProcessor()) {
    const std::string source = LetterDocument(from), target = LetterDocument(name);
    if (source.empty() || target.empty() || !DocumentExists(source)) return;
    if (DocumentExists(target) && !IsYes(messages::Ask(kMessageReplaceDocument, {target}))) {
      return;
    }
    (void)CopyDocument(source, target);
  } else {
    CopyPages(p6(), records::LetterKey(from), Key());
  }
}

bool LettersScreen::MayDelete() {
  if (locked_) (void)messages::Ask(kMessageLockedNoDelete);
  return !locked_;
}

void LettersScreen::DeleteRest() {
  if (UsesWordProcessor()) {
    DeleteDocument(LetterDocument(loaded()));
  } else {
    DeletePages(p6(), Key());
  }
}

void LettersScreen::Edit() {
  if (locked_) {
    (void)messages::Ask(kMessageLockedNoEdit);
    return;
  }
  const char system = TheSession().word_processor;
  if (is_new() || layout::Bytes(header(), kCode)[0] != static_cast<Byte>(system)) {
    layout::Bytes(header(), kCode)[0] = static_cast<Byte>(system);
    WriteHeader();
    if (!StartText(p5(), p6(), header())) return;
  }
  WriteHeader();
  if (UsesWordProcessor()) {
    EditDocument(header());
  } else {
    EditText();
  }
  LoadScreen();
}

void LettersScreen::EditText() {
  std::array<Byte, records::kFormRecordSize> form{};
  const std::string form_key = records::FormKey(layout::GetText(header(), LetterField("form")));
  if (store::ReportFileError("read", parm_.handle(),
                             store::ReadRecord(parm_.handle(), form_key, form)) != 0) {
    (void)messages::Ask(kMessageNoLetterForm);
    return;
  }
  const int lines = layout::GetSignedWord(form, records::FormField("lines per page"));
  if (lines < kLeastEditLines) {
    (void)messages::Ask(kMessageFormTooShort);
    return;
  }
  auto fields = std::make_unique<records::DictionaryBlock>();
  if (!LoadLetterFields(fields.get())) return;
  EditPages(p5(), p6(), header(), lines, *fields);
}

void LettersScreen::ToggleLock() {
  const Session& s = TheSession();
  if (!locked_) {
    layout::Bytes(header(), kLocked)[0] = 'Y';
    layout::PutText(header(), kLockedBy, s.user_id);
    (void)messages::Ask(kMessageNowLocked);
  } else {
    const std::string owner = layout::GetText(header(), kLockedBy);
    if (!IsBlank(owner) && owner != s.user_id && owner != "NNN") {
      (void)messages::Ask(kMessageLockedBy, {owner});
      return;
    }
    layout::Bytes(header(), kLocked)[0] = 'N';
    locked_ = false;
    (void)messages::Ask(kMessageNowUnlocked);
  }
  Show();
}

// A fax goes to the contact's fax number, asked when it is blank, with the contact's call
// type, asked (for this fax) when it has none; 0 when the user cancelled.
char LettersScreen::FaxCallType() {
  const Session& s = TheSession();
  ByteSpan number = layout::Bytes(ByteSpan(contact_), records::contact::kFaxNumber);
  if (IsBlank(GetText(number))) {
    ui::ClearRect(kPromptRow + 1, 0, kPromptRow + 1, 79);
    ui::WriteTextAt(kPromptRow + 1, 1, s.colours.label, kFaxNumberPrompt);
    const KeyCode key = forms::EditFixedText(number, kPromptRow + 1,
                                             1 + static_cast<int>(std::strlen(kFaxNumberPrompt)),
                                             'a', "", /*echo=*/true);
    ui::ClearRect(kPromptRow + 1, 0, kPromptRow + 1, 79);
    if (key == console::kKeyEsc || IsBlank(GetText(number))) return 0;
  }
  if (const char stored = letters::FaxCallType(contact_); stored != 0) return stored;
  std::array<Byte, 1> type{' '};
  ui::ClearRect(kPromptRow, 0, kPromptRow, 79);
  ui::WriteTextAt(kPromptRow, 1, s.colours.label, kCallTypePrompt);
  const KeyCode key =
      forms::EditFixedText(type, kPromptRow, 1 + static_cast<int>(std::strlen(kCallTypePrompt)),
                           'c', kFaxCallTypes, /*echo=*/true);
  ui::ClearRect(kPromptRow, 0, kPromptRow, 79);
  const char typed = static_cast<char>(type[0]);
  if (key == console::kKeyEsc || kFaxCallTypes.find(typed) == std::string_view::npos) return 0;
  return typed;
}

void LettersScreen::Send(bool fax) {
  const char call_type = fax ? FaxCallType() : 0;
  if (fax && call_type == 0) return;
  if (!locked_) WriteHeader();
  const Byte code = layout::Bytes(header(), kCode)[0];
  // Letters of a word processor but WordPerfect fax as they print: the user sends them from it.
  const wpmerge::MergeFormat* format = wpmerge::FindMergeFormat(static_cast<char>(code));
  if (format != nullptr && (!fax || format->family != wpmerge::Family::kWordPerfect)) {
    MergeForContact(contact_, header(), fax);
  } else if (fax) {
    FaxForContact(contact_, header(), call_type, p5(), p6(), parm_.handle());
  } else {
    PrintForContact(contact_, header(), p5(), p6(), parm_.handle());
  }
  LoadScreen();
}

forms::ScreenKeys LettersScreen::OwnKeys() {
  return {
      {.key = FunctionKey(3), .run = forms::Stay([this] { Edit(); })},
      {.key = FunctionKey(8), .run = forms::Stay([this] { Send(true); })},
      {.key = FunctionKey(9), .run = forms::Stay([this] { Send(false); })},
      {.key = console::kKeyCtrlHome, .run = forms::Stay([this] { ToggleLock(); })},
  };
}

}  // namespace

void RunLettersScreen(records::ContactRecord& contact) { LettersScreen(contact).Run(); }

}  // namespace ov::letters
