#include "contacts/contact_screen.h"

#include <algorithm>
#include <cstdio>

#include "activities/activity_screen.h"
#include "activities/dialer.h"
#include "contacts/company_screen.h"
#include "contacts/contact_screen_state.h"
#include "contacts/screen_messages.h"
#include "contacts/selection_file.h"
#include "find/step.h"
#include "forms/code_list.h"
#include "forms/field_entry_edit.h"
#include "forms/form.h"
#include "forms/form_fields.h"
#include "messages/messages.h"
#include "records/code_record.h"
#include "records/copy_rules.h"
#include "records/record_number.h"
#include "records/screen_definition.h"
#include "records/volume_kinds.h"
#include "session/session.h"
#include "settings/access_rules.h"
#include "ui/boxes.h"
#include "ui/function_key_bar.h"
#include "ui/keyboard.h"
#include "ui/paint.h"
#include "ui/region.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::contacts {

namespace {

using console::FunctionKey;
using console::KeyCode;
using records::kContactFields;

constexpr const layout::Field& kNumber = layout::Named(kContactFields, "record number");
constexpr const layout::Field& kCompanyName = layout::Named(kContactFields, "company name");
constexpr const layout::Field& kZip = layout::Named(kContactFields, "zip code");
constexpr const layout::Field& kPhone = layout::Named(kContactFields, "company phone");
constexpr const layout::Field& kTitle = layout::Named(kContactFields, "job title");
constexpr const layout::Field& kPrefix = layout::Named(kContactFields, "name prefix");
constexpr const layout::Field& kOwner = layout::Named(kContactFields, "owner code");
constexpr const layout::Field& kOwnerGroup = layout::Named(kContactFields, "owner group");
constexpr const layout::Field& kCountry = layout::Named(kContactFields, "country code");
constexpr const layout::Field& kFax = layout::Named(kContactFields, "fax number");
constexpr const layout::Field& kUsesAddress = layout::Named(kContactFields, "uses company address");
constexpr const layout::Field& kCompanyNumber = layout::Named(kContactFields, "company number");

// Block length up to which a custom screen holds no field entries.
constexpr int kEmptyScreenLength = 470;
constexpr int kTitleRow = 1;
constexpr int kTitleColumn = 36;

constexpr KeyCode AltFunctionKey(int n) {
  return static_cast<KeyCode>(console::kKeyAltF1 + ((n - 1) << 8));
}

bool IsYes(KeyCode key) { return key == 'Y' || key == 'y'; }

bool Blank(ConstByteSpan bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](Byte b) { return b == ' ' || b == 0; });
}

// Sets the label and help id of function key index 0-9 in the current screen block.
void PutLabel(int index, std::string_view label, std::string_view help_id) {
  ByteSpan block = ui::CurrentScreenBlock();
  if (block.size() < ui::kScreenPaintedText) return;
  PutText(block.subspan(ui::kScreenKeyLabels + index * ui::kScreenKeyLabelWidth,
                        ui::kScreenKeyLabelWidth),
          label);
  PutText(block.subspan(ui::kScreenKeyHelpIds + index * ui::kScreenKeyHelpIdWidth,
                        ui::kScreenKeyHelpIdWidth),
          help_id);
}

// Sets only the label of function key index 0-9, keeping its help id.
void PutLabelText(int index, std::string_view label) {
  ByteSpan block = ui::CurrentScreenBlock();
  if (block.size() < ui::kScreenPaintedText) return;
  PutText(block.subspan(ui::kScreenKeyLabels + index * ui::kScreenKeyLabelWidth,
                        ui::kScreenKeyLabelWidth),
          label);
}

// Function key index 0-9 has a label in the current screen block: a key without one does
// nothing.
bool LabelShown(int index) {
  const ByteSpan block = ui::CurrentScreenBlock();
  if (block.size() < ui::kScreenPaintedText) return false;
  const std::string label = ui::KeyLabel(block, index);
  return !ui::IsBlank(label.c_str(), static_cast<int>(label.size()));
}

void ShowField(int field, const forms::RecordBuffers& buffers) {
  forms::ShowFields(field, field, buffers);
}

}  // namespace

ContactScreen::ContactScreen(ContactContext& context, const ContactScreenSetup& setup)
    : context_(context),
      setup_(setup),
      find_files_{{context.files.p1, context.files.p8, find::Target::kContacts},
                  context.files.volume,
                  context.files.control} {
  find::CurrentBrowse(browse_states_) = setup.browse;
}

forms::RecordBuffers ContactScreen::Buffers() {
  return {ByteSpan(contact_), ForCompany() ? setup_.company : ByteSpan(own_company_),
          ByteSpan(work_), ByteSpan()};
}

std::string ContactScreen::Number() const { return layout::GetText(contact_, kNumber); }

std::string_view ContactScreen::ScreenKind() const {
  switch (mode_) {
    case ScreenMode::kCustom:
      return records::kCustomContactScreen;
    case ScreenMode::kSecondCustom:
      return records::kSecondCustomContactScreen;
    case ScreenMode::kMain:
      break;
  }
  return ForCompany() ? records::kCompanyContactScreen : records::kMainContactScreen;
}

void ContactScreen::LoadScreen() {
  const Session& s = TheSession();
  (void)records::LoadScreenDefinition(context_.files.volume,
                                      records::VolumeKindKey(ScreenKind(), s.database_name),
                                      layout::GetText(contact_, kCountry));
  if (mode_ != ScreenMode::kMain) return;
  if (!ForCompany() && s.multi_contact == 'Y') PutLabel(2, "Company", "FK-401");
  if (!on_screen_) {
    for (int index : {1, 3, 4, 5, 7}) PutLabel(index, "", "");
    PutLabel(2, "Add Contact", "FK-401");
    PutLabelText(6, "Find Contact");
  } else {
    // The fields after the number: F7 acts only on the prefix and the title there.
    PutLabelText(6, "");
    if (s.dialer == 0) PutLabelText(7, "");
  }
}

void ContactScreen::DrawTitle() {
  ui::ClearRect(kTitleRow, 1, kTitleRow, 62);
  ui::WriteTextAt(kTitleRow, kTitleColumn, TheSession().colours.normal,
                  ForCompany() ? "Company Contacts" : "Contacts");
}

void ContactScreen::Draw() {
  ui::PaintScreen();
  if (on_screen_) {
    ShowAll();
  } else {
    forms::BlankFields(0);
    if (CountRecords()) ShowField(kRecordCountField, Buffers());
  }
}

bool ContactScreen::CountRecords() {
  if (ForCompany() || mode_ != ScreenMode::kMain) return false;
  const store::Handle counted = Selection() ? context_.files.p8 : context_.files.p1;
  (void)store::FileStatistics(counted);
  char count[16];
  std::snprintf(count, sizeof count, "%10ld", store::RecordCount(counted));
  PutText(ByteSpan(work_).subspan(kRecordCountOffset, kRecordCountWidth), count);
  return true;
}

void ContactScreen::ShowAll() {
  const std::string line = NameLine(contact_);
  PutText(ByteSpan(work_).subspan(0, kNameLineWidth), line);
  (void)CountRecords();
  forms::ShowFields(0, 0, Buffers());
}

KeyCode ContactScreen::EditNumber() {
  const std::vector<ConstByteSpan> entries =
      ui::FieldEntries(ConstByteSpan(ui::CurrentScreenBlock()));
  if (entries.empty()) return console::kKeyEsc;
  const forms::FieldEntry entry(entries[kNumberField]);
  return forms::EditField(entry, Buffers(), entry.Row(), entry.Column());
}

void ContactScreen::Unlock() {
  if (locked_.empty()) return;
  (void)store::ReportFileError("unlock", context_.files.p1,
                               store::UnlockRecord(context_.files.p1, locked_));
  locked_.clear();
}

void ContactScreen::Clear() {
  Unlock();
  contact_.fill(0);
  snapshot_.fill(0);
  on_screen_ = false;
  is_new_ = false;
  mode_ = ScreenMode::kMain;
  LoadScreen();
  Draw();
}

void ContactScreen::ReadCompanyOf() {
  if (ForCompany() || context_.files.p2 == 0) return;
  const std::string number = layout::GetText(contact_, kCompanyNumber);
  if (layout::GetText(own_company_, kNumber) == number) return;
  own_company_.fill(0);
  if (ui::IsBlank(number.c_str(), static_cast<int>(number.size()))) return;
  (void)store::ReportFileError("read", context_.files.p2,
                               store::ReadRecord(context_.files.p2, number, own_company_));
}

void ContactScreen::ShowRead() {
  snapshot_ = contact_;
  address_from_.fill(0);
  ReadCompanyOf();
  if (layout::Bytes(contact_, kUsesAddress)[0] == 'Y') {
    ConstByteSpan company = ForCompany() ? setup_.company : ConstByteSpan(own_company_);
    if (layout::GetText(company, kNumber) == layout::GetText(contact_, kCompanyNumber)) {
      records::CopyCompanyAddress(company, contact_);
      std::copy_n(company.begin(), std::min(company.size(), address_from_.size()),
                  address_from_.begin());
    }
  }
  on_screen_ = true;
  is_new_ = false;
  std::copy_n(contact_.begin() + kNamesOffset, kNamesWidth, names_.begin());
  shown_company_name_ = layout::GetText(contact_, kCompanyName);
  LoadScreen();
  Draw();
  start_field_ = kCompanyNameField;
}

void ContactScreen::OpenNumber(std::string number, bool stepping) {
  const ContactFiles& f = context_.files;
  number.resize(records::kRecordNumberWidth, ' ');
  const store::Status lock = store::LockRecord(f.p1, number);
  if (lock == store::kRecordInUse) {
    (void)messages::Ask(kMessageInUse, {number});
    if (!stepping) Clear();
    return;
  }
  (void)store::ReportFileError("read", f.p1, lock);
  locked_ = TheSession().users > 1 ? number : "";
  contact_.fill(0);
  const store::Status status =
      store::ReportFileError("read", f.p1, store::ReadRecord(f.p1, number, contact_));
  if (status == 0) {
    if (!settings::MayRead(contact_, kOwner.offset)) {
      (void)messages::Ask(kMessageNotAllowedToRead);
      Clear();
      return;
    }
    ShowRead();
    return;
  }
  StartNew(number);
}

char ContactScreen::AskUseCompanyAddress() {
  constexpr int kRow = 10, kColumn = 24, kWidth = 32;
  std::unique_ptr<ui::SavedRegion> saved = ui::SaveRegion(kColumn - 2, kRow - 1, 3, kWidth + 4);
  ui::LineBox(kColumn, kRow, 1, kWidth, "");
  ui::WriteTextAt(kRow, kColumn + 1, TheSession().colours.highlight,
                  "Use Company Address?   (Y/N)");
  char answer = 'Y';
  while (true) {
    const KeyCode key = ui::GetKey();
    if (key == console::kKeyEnter) break;
    if (key == 'Y' || key == 'y' || key == 'N' || key == 'n') {
      answer = static_cast<char>(std::toupper(key));
      break;
    }
  }
  ui::RestoreRegion(std::move(saved));
  return answer;
}

void ContactScreen::StartNew(const std::string& number) {
  const Session& s = TheSession();
  contact_.fill(0);
  address_from_.fill(0);
  EncodeFixed16(ByteSpan(contact_).subspan(0, 2),
                static_cast<std::uint16_t>(context_.contact_length));
  on_screen_ = true;
  is_new_ = true;
  mode_ = ScreenMode::kMain;
  LoadScreen();
  forms::ResetFields(0, 0, Buffers());
  layout::PutText(contact_, kNumber, number);
  if (s.owner_checks != 0) {
    layout::PutText(contact_, kOwner, s.user_id);
    layout::Bytes(contact_, kOwnerGroup)[0] = static_cast<Byte>(s.user_group);
  }
  if (ForCompany()) {
    records::CopyCompanyToNewContact(setup_.company, contact_);
    std::copy_n(setup_.company.begin(), std::min(setup_.company.size(), address_from_.size()),
                address_from_.begin());
    layout::Bytes(contact_, kUsesAddress)[0] = static_cast<Byte>(AskUseCompanyAddress());
  }
  snapshot_.fill(0xFF);
  std::copy_n(contact_.begin() + kNamesOffset, kNamesWidth, names_.begin());
  shown_company_name_ = layout::GetText(contact_, kCompanyName);
  ReadCompanyOf();
  Draw();
  start_field_ = layout::Bytes(contact_, kUsesAddress)[0] == 'Y' ? kPrefixField : kAddressField;
}

bool ContactScreen::AllocateNumber(ByteSpan record) {
  const std::string typed = layout::GetText(record, kNumber);
  if (ui::IsBlank(typed.c_str(), static_cast<int>(typed.size()))) {
    layout::PutText(record, kNumber, TheSession().id_prefix);
  }
  const store::Status status =
      records::AllocateRecordNumber(record, context_.files.volume, context_.files.p1, true);
  return store::ReportFileError("allocate", context_.files.volume, status) == 0;
}

void ContactScreen::StartNewAllocated() {
  // With no contact on screen, what was typed at the number field gives the new number its
  // prefix.
  records::ContactRecord record = contact_;
  if (on_screen_) layout::PutText(record, kNumber, "");
  if (!AllocateNumber(record)) return;
  if (on_screen_) Clear();
  OpenNumber(layout::GetText(record, kNumber), false);
}

void ContactScreen::AfterField(int field) {
  const Session& s = TheSession();
  const forms::RecordBuffers buffers = Buffers();
  switch (field) {
    case kNumberField:
    case kLastNameField:
      PutText(ByteSpan(work_).subspan(0, kNameLineWidth), NameLine(contact_));
      ShowField(kNameLineField, buffers);
      records::AdjustPhoneFieldsToCountry(layout::GetText(contact_, kCountry));
      if (field == kLastNameField && UpdateSalutation(contact_, names_, s.formal_salutation != 0)) {
        ShowField(kSalutationField, buffers);
        std::copy_n(contact_.begin() + kNamesOffset, kNamesWidth, names_.begin());
      }
      break;
    case kZipField:
      if (context_.territories.empty()) break;
      if (is_new_) layout::PutText(contact_, kOwner, "");
      if (Blank(layout::Bytes(contact_, kOwner))) {
        layout::PutText(contact_, kOwner,
                        TerritoryOwner(context_.territories, layout::GetText(contact_, kZip)));
        ShowField(kOwnerField, buffers);
      }
      break;
    case kFaxField: {
      ByteSpan fax = layout::Bytes(contact_, kFax);
      if (Blank(fax.subspan(0, 3))) {
        ConstByteSpan phone = layout::Bytes(contact_, kPhone);
        std::copy_n(phone.begin(), 3, fax.begin());
        ShowField(kFaxField, buffers);
      }
      break;
    }
    case kCompanyNameField: {
      const std::string name = layout::GetText(contact_, kCompanyName);
      if (name != shown_company_name_ &&
          !ui::IsBlank(shown_company_name_.c_str(), static_cast<int>(shown_company_name_.size()))) {
        if (!IsYes(messages::Ask(kMessageCompanyNameChanged))) {
          layout::PutText(contact_, kCompanyName, shown_company_name_);
          ShowField(kCompanyNameField, buffers);
        }
      }
      shown_company_name_ = layout::GetText(contact_, kCompanyName);
      break;
    }
    default:
      break;
  }
}

void ContactScreen::PickText(char kind, const char* title, const layout::Field& into, int field) {
  forms::CodeLookup lookup;
  lookup.file = "P3.DAT";
  lookup.prefix = std::string(1, kind);
  lookup.description_offset = layout::Named(records::kCodeFields, "description").offset;
  lookup.description_length = static_cast<int>(into.width);
  std::array<Byte, 9> code{};
  code.fill(' ');
  const forms::CodeListResult result =
      forms::CodeList(lookup, code, static_cast<int>(code.size()), title);
  if (!result.shown || result.key != console::kKeyEnter) return;
  std::vector<Byte> record(512, 0);
  const std::string key = records::CodeKey(kind, GetText(code));
  if (store::ReportFileError("read", context_.files.p3,
                             store::ReadRecord(context_.files.p3, key, record)) != 0) {
    return;
  }
  layout::PutText(contact_, into, records::CodeDescription(record));
  ShowField(field, Buffers());
}

void ContactScreen::Step(bool forward) {
  records::ContactRecord next{};
  const find::StepResult stepped =
      find::Step(find_files_.browse, find::CurrentBrowse(browse_states_), forward, next, Context());
  if (stepped == find::StepResult::kFound) {
    ShowFound(next);
    return;
  }
  // The contact on screen stays: lock it again.
  if (on_screen_ && locked_.empty() && TheSession().users > 1) OpenNumber(Number(), false);
}

void ContactScreen::ShowFound(ConstByteSpan record) {
  Unlock();
  std::copy_n(record.begin(), std::min(record.size(), contact_.size()), contact_.begin());
  locked_ = TheSession().users > 1 ? Number() : "";
  ShowRead();
}

void ContactScreen::OpenChosen(const std::string& number) {
  OpenNumber(number, false);
  if (!on_screen_ || is_new_) return;
  records::ContactRecord scratch{};
  (void)find::PositionAt(find_files_.browse, find::CurrentBrowse(browse_states_), Number(),
                         scratch);
}

void ContactScreen::TakeFound(const find::FoundRecord& found, ConstByteSpan record) {
  switch (found.found) {
    case find::Found::kRecord:
      if (found.read) {
        ShowFound(record);
      } else {
        Unlock();
        on_screen_ = false;
        OpenChosen(found.number);
      }
      return;
    case find::Found::kNewRecord:
      StartNewAllocated();
      return;
    case find::Found::kNone:
      break;
  }
  // Nothing chosen: the contact on screen stays, locked again.
  if (on_screen_ && locked_.empty() && TheSession().users > 1) OpenNumber(Number(), false);
}

void ContactScreen::Find(bool again) {
  records::ContactRecord record{};
  const find::FoundRecord found =
      again ? find::BrowseAgain(find_files_, browse_states_, record)
            : find::FindRecord(find_files_, browse_states_, find::kFindContactsScreen, record,
                               Context());
  DrawTitle();
  LoadScreen();
  Draw();
  TakeFound(found, record);
}

void ContactScreen::CompanyContacts() {
  records::ContactRecord record{};
  const find::FoundRecord found = find::ContactsOfCompany(
      find_files_, browse_states_, layout::GetText(setup_.company, kNumber), record);
  DrawTitle();
  LoadScreen();
  Draw();
  TakeFound(found, record);
}

void ContactScreen::NextCustomScreen() {
  mode_ = mode_ == ScreenMode::kCustom ? ScreenMode::kSecondCustom : ScreenMode::kCustom;
  LoadScreen();
  if (DecodeFixed16(ConstByteSpan(ui::CurrentScreenBlock()).subspan(0, 2)) <= kEmptyScreenLength) {
    mode_ = ScreenMode::kMain;
    LoadScreen();
  }
  Draw();
  start_field_ = mode_ == ScreenMode::kMain ? kCompanyNameField : kCustomStartField;
}

void ContactScreen::LoadActivityScreen() {
  (void)records::LoadScreenDefinition(
      context_.files.volume,
      records::VolumeKindKey(records::kActivityScreen, TheSession().database_name),
      layout::GetText(contact_, kCountry));
}

bool ContactScreen::Activities(int field) {
  LoadActivityScreen();
  const activities::ActivityFiles files{context_.files.p1, context_.files.p3, context_.files.p4};
  // The more-keys menu draws the contact screen for what it opens: the activity screen's own
  // definition comes back before it redraws.
  const KeyCode key = activities::RunActivityScreen(
      files, contact_, NameLine(contact_),
      [this] {
        MoreKeys();
        LoadActivityScreen();
      },
      activities::kOpenWithListing);
  mode_ = ScreenMode::kMain;
  DrawTitle();
  LoadScreen();
  Draw();
  start_field_ = kCompanyNameField;
  // The activity screen leaves the contact's new activity summary in the buffer, and the
  // contact was saved before it opened: the summary is saved whichever way it was left.
  if (Save() != kSaved) return false;
  if (key == FunctionKey(4)) {
    NextCustomScreen();
  } else if (key == console::kKeyF10) {
    return ContactKey(key, field);
  } else if (key == console::kKeyEsc) {
    Clear();
  }
  return false;
}

void ContactScreen::OpenCompany() {
  const std::string number = layout::GetText(contact_, kCompanyNumber);
  (void)RunCompanyScreen(context_, number);
  DrawTitle();
  // The company screen may have carried a new address into this contact: show it as stored.
  own_company_.fill(0);
  mode_ = ScreenMode::kMain;
  const std::string mine = Number();
  contact_.fill(0);
  if (store::ReportFileError("read", context_.files.p1,
                             store::ReadRecord(context_.files.p1, mine, contact_)) == 0) {
    ShowRead();
  } else {
    on_screen_ = false;
    Clear();
  }
}

bool ContactScreen::Leave() {
  Unlock();
  if (!setup_.task_values) return true;
  return IsYes(messages::Ask(kMessageLeaveStep));
}

// The keys that end the form while a contact is on screen. Returns true when the screen is
// left.
bool ContactScreen::ContactKey(KeyCode key, int field) {
  const Session& s = TheSession();
  switch (key) {
    case FunctionKey(2):
      Delete();
      return false;
    case FunctionKey(3): {
      if (mode_ != ScreenMode::kMain) {
        if (Save() != kSaved) return false;
        mode_ = ScreenMode::kMain;
        LoadScreen();
        Draw();
        start_field_ = kCompanyNameField;
        return false;
      }
      if (Save() != kSaved) return false;
      if (!ForCompany() && s.multi_contact == 'Y' &&
          !Blank(layout::Bytes(contact_, kCompanyNumber)) && context_.files.p2 != 0) {
        OpenCompany();
        return false;
      }
      StartNewAllocated();
      return false;
    }
    case FunctionKey(4):
      if (Save() != kSaved) return false;
      NextCustomScreen();
      return false;
    case FunctionKey(5):
    case AltFunctionKey(5):
      if (Save() != kSaved) return false;
      return Activities(field);
    case FunctionKey(6):
      Copy();
      return false;
    case FunctionKey(7):
    case AltFunctionKey(7):
      if (field == kTitleField && mode_ == ScreenMode::kMain) {
        PickText(records::kTitles, "Titles", kTitle, kTitleField);
        return false;
      }
      if (field == kPrefixField && mode_ == ScreenMode::kMain) {
        PickText(records::kNamePrefixes, "Prefixes", kPrefix, kPrefixField);
        return false;
      }
      // The find screen, or the browse with the last criteria.
      if (mode_ != ScreenMode::kMain || Save() != kSaved) return false;
      Unlock();
      Find(key == AltFunctionKey(7));
      return false;
    case FunctionKey(8):
      if (!LabelShown(7)) return false;
      if (s.dialer != 0 && on_screen_) {
        activities::Dial(context_.files.p3, contact_, field, kOwner.offset);
      } else {
        (void)messages::Ask(kMessageDialNotPossible);
      }
      return false;
    case FunctionKey(9):
      MoreKeys();
      return false;
    case console::kKeyF10: {
      if (Save() != kSaved) return false;
      if (Selection()) {
        const KeyCode answer = messages::Ask(kMessageDropFromSelection);
        if (answer == console::kKeyEsc) return false;
        if (IsYes(answer)) (void)DropFromSelection(context_, Number());
      }
      Clear();
      return false;
    }
    case console::kKeyEsc:
      Clear();
      return false;
    case console::kKeyPgUp:
    case console::kKeyPgDn:
      if (Save() != kSaved) return false;
      Unlock();
      Step(key == console::kKeyPgDn);
      return false;
    default:
      return false;
  }
}

KeyCode ContactScreen::Run() {
  LoadScreen();
  Draw();
  if (!setup_.start_number.empty()) {
    OpenChosen(setup_.start_number);
  } else if (ForCompany()) {
    CompanyContacts();
  }
  while (true) {
    if (!on_screen_) {
      const KeyCode key = EditNumber();
      switch (key) {
        case console::kKeyEnter:
        case console::kKeyTab: {
          ByteSpan number = layout::Bytes(contact_, kNumber);
          records::NormaliseRecordNumber(number, 4, 13);
          const std::string text = GetText(number);
          if (!ui::IsBlank(text.c_str(), static_cast<int>(text.size()))) OpenChosen(text);
          break;
        }
        case FunctionKey(3):
          StartNewAllocated();
          break;
        case console::kKeyEsc:
        case console::kKeyF10:  // nothing to save: as Esc
          if (Leave()) return console::kKeyEsc;
          break;
        case FunctionKey(7):  // the find screen
        case AltFunctionKey(7):
          Find(key == AltFunctionKey(7));
          break;
        case FunctionKey(8):
          if (LabelShown(7)) (void)messages::Ask(kMessageDialNotPossible);
          break;
        case FunctionKey(9):
          MoreKeys();
          break;
        case console::kKeyPgUp:
        case console::kKeyPgDn:
          Step(key == console::kKeyPgDn);
          break;
        default:
          break;
      }
      continue;
    }
    const int first = mode_ == ScreenMode::kMain ? kCompanyNameField : kCustomStartField;
    forms::FormCursor cursor;
    const KeyCode key = forms::Form(first, 0, std::max(first, start_field_), cursor, Buffers(),
                                    [this](int field) { AfterField(field); });
    start_field_ = std::max(first, cursor.next);
    if (ContactKey(key, cursor.edited)) return key;
  }
}

KeyCode RunContactScreen(ContactContext& context, const ContactScreenSetup& setup) {
  // The screen's finds swap the session's current browse state; the caller's screen keeps
  // its own.
  const int current_browse = TheSession().current_browse;
  ContactScreen screen(context, setup);
  const KeyCode key = screen.Run();
  TheSession().current_browse = current_browse;
  return key;
}

}  // namespace ov::contacts
