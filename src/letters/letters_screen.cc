/*
 * Runs the form on which stored letters are looked up, changed and sent. Run passes a key that
 * leaves the form first through the name lookup, when the name field was edited, and then to the
 * action Keys lists for it. The header being edited lives in header_, while loaded_ names the
 * letter it belongs to and supplies the record key, so a new name typed into the form does not
 * redirect a write. Load takes the record lock and Release gives it back. Leaving a letter by F10,
 * paging or another name stores its header, unless locked_ is set; Esc drops the changes.
 */
#include "letters/letters_screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "forms/editors.h"
#include "forms/form.h"
#include "forms/form_fields.h"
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
#include "records/screen_definition.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "store/scoped_file.h"
#include "ui/paint.h"
#include "ui/screen_writer.h"
#include "wpmerge/merge_formats.h"

namespace ov::letters {
namespace {

using console::FunctionKey;
using console::IsYes;
using console::KeyCode;
using records::LetterField;
using Header = std::array<Byte, records::kLetterHeaderSize>;

constexpr char kPageScreen[] = "OVPM18";
constexpr char kDocumentScreen[] = "OVWP18";
constexpr int kNameField = 0;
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

class LettersScreen {
 public:
  explicit LettersScreen(records::ContactRecord& contact)
      : contact_(contact),
        p5_(dos::JoinPath(TheSession().definitions_dir, "P5.DAT"), store::kOpenNormal),
        p6_(dos::JoinPath(TheSession().definitions_dir, "P6.DAT"), store::kOpenNormal),
        control_("CONTROL.SYS", store::kOpenReadOnly),
        parm_(settings::kParmFileName, store::kOpenNormal) {}
  // The members are destroyed after this body, so P5.DAT is still open when the lock is given
  // back.
  ~LettersScreen() { Release(); }

  void Run();

 private:
  // The form edits header_ directly through the first buffer; the other three stay empty.
  forms::RecordBuffers Buffers() { return {ByteSpan(header_), {}, {}, {}}; }
  std::string Name() const { return layout::GetText(header_, kName); }
  // Built from loaded_, not from the name field, so it is only meaningful while a letter is
  // loaded.
  std::string Key() const { return records::LetterKey(loaded_); }
  store::Handle p5() const { return p5_.handle(); }
  store::Handle p6() const { return p6_.handle(); }

  bool LoadScreen();
  void Show() {
    forms::BlankFields(0);
    forms::ShowFields(0, 0, Buffers());
  }
  // The name field was left: loads the letter named there. False when it stays empty.
  bool NameEntered();
  bool Load(const std::string& name);
  void StartNew(const std::string& name);
  void MakeCopy(const std::string& name);
  void WriteHeader();
  void Release();
  void ClearScreen();
  void Step(bool forward);
  void Delete();
  void Edit();
  void EditText();
  void Copy();
  void ToggleLock();
  char FaxCallType();
  void Send(bool fax);
  forms::ScreenKeys Keys();

  records::ContactRecord& contact_;
  store::ScopedFile p5_, p6_, control_, parm_;
  Header header_{};
  std::string loaded_;      // the name of the letter on screen; empty when none
  std::string lock_key_;    // the key locked against other users; empty when none
  std::string last_shown_;  // the key of the letter last shown, where PgUp and PgDn go from
  // No record is stored yet under Key(); Edit then starts the text.
  bool is_new_ = false;
  bool locked_ = false;  // the stored lock flag, as read
  bool leave_ = false;
  Header copy_source_{};
  // Tells Load to turn a name without a record into a copy rather than a new letter.
  bool copy_pending_ = false;
  int start_field_ = kNameField;
};

bool LettersScreen::LoadScreen() {
  const char* screen = UsesWordProcessor() ? kDocumentScreen : kPageScreen;
  if (records::LoadScreenDefinition(control_.handle(), screen, TheSession().country_code) != 0) {
    return false;
  }
  ui::PaintScreen();
  Show();
  return true;
}

// Can be called at any time: with no key held it does nothing, and a second call finds the key
// cleared.
void LettersScreen::Release() {
  if (lock_key_.empty()) return;
  (void)store::ReportFileError("unlock", p5(), store::UnlockRecord(p5(), lock_key_));
  lock_key_.clear();
}

void LettersScreen::ClearScreen() {
  Release();
  header_.fill(0);
  loaded_.clear();
  is_new_ = locked_ = false;
  Show();
  start_field_ = kNameField;
}

void LettersScreen::WriteHeader() {
  if (loaded_.empty()) return;
  (void)store::ReportFileError("write", p5(), store::WriteRecord(p5(), Key(), header_));
  is_new_ = false;
}

bool LettersScreen::NameEntered() {
  const std::string name = Name();
  if (!loaded_.empty() && name != loaded_) {
    // Another name typed over the letter on screen: that letter is kept first, as F10 keeps it.
    layout::PutText(header_, kName, loaded_);
    // The write finds its record through Key(), so it must come before loaded_ is emptied. The
    // lock goes before Load takes the next one, as lock_key_ holds a single key.
    if (!locked_) WriteHeader();
    Release();
    layout::PutText(header_, kName, name);
    loaded_.clear();
  }
  if (IsBlank(name)) return false;
  // Passing through the name field unchanged must not load again, which would overwrite unsaved
  // changes in the other fields.
  return loaded_ == name || Load(name);
}

// Locks and reads the letter, or makes a new or copied one when the read fails. Returns false only
// when another user holds the record; the typed name then stays on the form but loaded_ is not
// set. Callers release the previous lock first.
bool LettersScreen::Load(const std::string& name) {
  const std::string key = records::LetterKey(name);
  const store::Status lock = store::LockRecord(p5(), key);
  if (lock == store::kRecordInUse) {
    (void)messages::Ask(kMessageLetterInUse);
    header_.fill(0);
    layout::PutText(header_, kName, name);
    Show();
    copy_pending_ = false;
    return false;
  }
  (void)store::ReportFileError("lock", p5(), lock);
  lock_key_ = TheSession().users > 1 ? key : "";
  // Set before the read, since MakeCopy writes under Key().
  loaded_ = name;
  const store::Status read =
      store::ReportFileError("read", p5(), store::ReadRecord(p5(), key, header_));
  // A copy onto a name that is stored already is not made: the read succeeds and that letter is
  // simply loaded.
  if (read != 0 && copy_pending_) {
    MakeCopy(name);
  } else if (read != 0) {
    StartNew(name);
  } else {
    is_new_ = false;
  }
  copy_pending_ = false;
  if (UsesWordProcessor()) layout::PutText(header_, kDocument, LetterDocument(name));
  locked_ = layout::Bytes(header_, kLocked)[0] == 'Y';
  if (layout::Bytes(header_, kCode)[0] < ' ') layout::Bytes(header_, kCode)[0] = ' ';
  last_shown_ = key;
  Show();
  return true;
}

void LettersScreen::StartNew(const std::string& name) {
  header_ = records::NewLetterHeader(name, TheSession().word_processor);
  is_new_ = true;
}

// The header in memory, now named `name`, becomes the new letter with the old letter's text.
void LettersScreen::MakeCopy(const std::string& name) {
  header_ = copy_source_;
  layout::PutText(header_, kName, name);
  // The copy starts unlocked even when its source is locked.
  std::fill_n(layout::Bytes(header_, kLocked).begin(), kLockBytes, 0);
  const std::string from = layout::GetText(copy_source_, kName);
  (void)store::ReportFileError("write", p5(), store::WriteRecord(p5(), Key(), header_));
  is_new_ = false;
  if (UsesWordProcessor()) {
    const std::string source = LetterDocument(from), target = LetterDocument(name);
    // Only the text is skipped here: the copied header is stored already.
    if (source.empty() || target.empty() || !DocumentExists(source)) return;
    if (DocumentExists(target) && !IsYes(messages::Ask(kMessageReplaceDocument, {target}))) {
      return;
    }
    (void)CopyDocument(source, target);
  } else {
    CopyPages(p6(), records::LetterKey(from), Key());
  }
}

// Moves to the neighbour of last_shown_, which ClearScreen leaves alone, so paging goes on from
// there even with an empty screen.
void LettersScreen::Step(bool forward) {
  const std::string from = last_shown_;
  ClearScreen();
  const std::string key =
      merge::NextDefinitionKey(p5(), records::kLetterKind, from, forward, records::kLetterKeyWidth);
  if (key.empty()) {
    (void)messages::Ask(kMessageNoFurtherLetter);
    return;
  }
  // The key's first character is the record kind: LOV2STD gives the name OV2STD.
  if (Load(key.substr(1))) start_field_ = kNameField + 1;
}

void LettersScreen::Delete() {
  if (locked_) {
    (void)messages::Ask(kMessageLockedNoDelete);
    return;
  }
  if (!IsYes(messages::Ask(messages::kMessageDelete))) return;
  (void)messages::ShowMessageAt(kPromptRow, 1, TheSession().colours.message, kMessageDeleting);
  (void)store::ReportFileError("delete", p5(), store::DeleteRecord(p5(), Key()));
  // The session's setting decides here, not the code stored in the letter.
  if (UsesWordProcessor()) {
    DeleteDocument(LetterDocument(loaded_));
  } else {
    DeletePages(p6(), Key());
  }
  ui::ClearRect(kPromptRow, 0, kPromptRow, 79);
  // Last, since it empties loaded_, from which the record key, the page keys and the document name
  // above are made.
  ClearScreen();
}

void LettersScreen::Edit() {
  if (locked_) {
    (void)messages::Ask(kMessageLockedNoEdit);
    return;
  }
  const char system = TheSession().word_processor;
  // The text is started for a new letter and also when the letter's code differs from the
  // session's setting, as it may then have no text of the kind now in use.
  if (is_new_ || layout::Bytes(header_, kCode)[0] != static_cast<Byte>(system)) {
    layout::Bytes(header_, kCode)[0] = static_cast<Byte>(system);
    WriteHeader();
    if (!StartText(p5(), p6(), header_)) return;
  }
  WriteHeader();
  if (UsesWordProcessor()) {
    EditDocument(header_);
  } else {
    EditText();
  }
  // The page editor draws over the form, so the form is loaded and painted again.
  LoadScreen();
}

void LettersScreen::EditText() {
  std::array<Byte, records::kFormRecordSize> form{};
  const std::string form_key = records::FormKey(layout::GetText(header_, LetterField("form")));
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
  EditPages(p5(), p6(), header_, lines, *fields);
}

void LettersScreen::Copy() {
  // Taken from memory, so unsaved changes go into the copy and the source record stays as stored.
  copy_source_ = header_;
  Release();
  const std::string typed = merge::AskNewName("Letter Name:", records::kLetterNameWidth);
  loaded_.clear();
  if (typed.empty()) {
    ClearScreen();
    return;
  }
  layout::PutText(header_, kName, typed);
  copy_pending_ = true;
  // Load clears copy_pending_ on both its outcomes, so a later load cannot copy by accident.
  if (Load(typed)) {
    start_field_ = kNameField + 1;
  } else {
    ClearScreen();
  }
}

// Changes the flag in header_ only; the record follows when the header is next written.
void LettersScreen::ToggleLock() {
  const Session& s = TheSession();
  if (!locked_) {
    // locked_ stays false after locking: were it set, F10 would skip the write and the new flag
    // would not be stored.
    layout::Bytes(header_, kLocked)[0] = 'Y';
    layout::PutText(header_, kLockedBy, s.user_id);
    (void)messages::Ask(kMessageNowLocked);
  } else {
    const std::string owner = layout::GetText(header_, kLockedBy);
    // A blank owner, the user's own id or NNN lets the lock be taken off.
    if (!IsBlank(owner) && owner != s.user_id && owner != "NNN") {
      (void)messages::Ask(kMessageLockedBy, {owner});
      return;
    }
    layout::Bytes(header_, kLocked)[0] = 'N';
    // Cleared so that the next F10 writes the header and stores the N.
    locked_ = false;
    (void)messages::Ask(kMessageNowUnlocked);
  }
  Show();
}

// A fax goes to the contact's fax number, asked when it is blank, with the contact's call
// type, asked (for this fax) when it has none; 0 when the user cancelled.
char LettersScreen::FaxCallType() {
  const Session& s = TheSession();
  // The span points into contact_, so a number typed here stays in the caller's record.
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
  // Qualified, because inside the class the plain name means this method.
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
  // Asked before anything is written, so a cancelled fax changes no letter record.
  const char call_type = fax ? FaxCallType() : 0;
  if (fax && call_type == 0) return;
  if (!locked_) WriteHeader();
  // The letter's own code picks the path. A code with no merge format goes to the fax or print
  // routine; one with a format is merged, except a WordPerfect fax, which goes to FaxForContact.
  const Byte code = layout::Bytes(header_, kCode)[0];
  // Letters of a word processor but WordPerfect fax as they print: the user sends them from it.
  const wpmerge::MergeFormat* format = wpmerge::FindMergeFormat(static_cast<char>(code));
  if (format != nullptr && (!fax || format->family != wpmerge::Family::kWordPerfect)) {
    MergeForContact(contact_, header_, fax);
  } else if (fax) {
    FaxForContact(contact_, header_, call_type, p5(), p6(), parm_.handle());
  } else {
    PrintForContact(contact_, header_, p5(), p6(), parm_.handle());
  }
  LoadScreen();
}

// F10 and Esc are listed twice: with a letter loaded they clear the screen, F10 after storing it;
// without one they leave the screen if the name is blank. The actions hold this, so the list must
// not outlive the object.
forms::ScreenKeys LettersScreen::Keys() {
  const auto loaded = [this] { return !loaded_.empty(); };
  const auto keep = [this] {
    if (!locked_) WriteHeader();
    ClearScreen();
  };
  const auto leave_empty = [this] {
    if (IsBlank(Name())) leave_ = true;
  };
  return {
      {.key = FunctionKey(2), .when = loaded, .run = forms::Stay([this] { Delete(); })},
      {.key = FunctionKey(3), .when = loaded, .run = forms::Stay([this] { Edit(); })},
      {.key = FunctionKey(6), .when = loaded, .run = forms::Stay([this] { Copy(); })},
      {.key = FunctionKey(8), .when = loaded, .run = forms::Stay([this] { Send(true); })},
      {.key = FunctionKey(9), .when = loaded, .run = forms::Stay([this] { Send(false); })},
      {.key = console::kKeyCtrlHome, .when = loaded, .run = forms::Stay([this] { ToggleLock(); })},
      {.key = console::kKeyF10, .when = loaded, .run = forms::Stay(keep)},
      {.key = console::kKeyF10, .run = forms::Stay(leave_empty)},
      {.key = console::kKeyEsc, .when = loaded, .run = forms::Stay([this] { ClearScreen(); })},
      {.key = console::kKeyEsc, .run = forms::Stay(leave_empty)},
      {.key = console::kKeyPgUp, .run = forms::Stay([this, keep] {
                                   if (!loaded_.empty()) keep();
                                   Step(false);
                                 })},
      {.key = console::kKeyPgDn, .run = forms::Stay([this, keep] {
                                   if (!loaded_.empty()) keep();
                                   Step(true);
                                 })},
  };
}

void LettersScreen::Run() {
  if (!p5_.ok() || !p6_.ok()) {
    (void)store::ReportFileError("open", 0, p5_.ok() ? p6_.status() : p5_.status());
    return;
  }
  if (!LoadScreen()) return;
  const forms::ScreenKeys keys = Keys();
  while (!leave_) {
    forms::FormCursor cursor;
    const KeyCode key = forms::Form(0, 0, start_field_, cursor, Buffers());
    start_field_ = cursor.next;
    // A key other than Esc that leaves an edited name loads the letter first and then acts on it:
    // a name followed by F3 loads the letter and edits it at once.
    if (cursor.edited == kNameField && key != console::kKeyEsc) {
      // F7 lets the user pick a name into the field, which is then loaded as if typed; the key is
      // used up and not passed on.
      if (key == FunctionKey(7) && merge::ListLetters(layout::Bytes(header_, kName))) Show();
      const bool entered = NameEntered();
      // After a load the cursor does not return to the name: a next field of 0 becomes 1.
      start_field_ = entered ? std::max(cursor.next, kNameField + 1) : kNameField;
      if (key == FunctionKey(7)) continue;
    }
    const bool acts_without_letter = key == console::kKeyEsc || key == console::kKeyF10 ||
                                     key == console::kKeyPgUp || key == console::kKeyPgDn;
    if (loaded_.empty() && !acts_without_letter) {
      start_field_ = kNameField;
      continue;
    }
    (void)forms::RunKey(keys, key);
  }
  Release();
}

}  // namespace

void RunLettersScreen(records::ContactRecord& contact) { LettersScreen(contact).Run(); }

}  // namespace ov::letters
