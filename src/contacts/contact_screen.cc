/*
 * Shows one contact at a time and reacts to what is typed into its fields. The contact lives in
 * record_, and drawing works from the buffers that Buffers() hands out: the contact, its company,
 * and a work area for the name line and record count. A stored contact comes in through ShowRead
 * and a new one through StartNew; both renew the remembered names and company name that AfterField
 * compares edits with. One class serves the main screen and the screen of a single company, with
 * ForCompany() choosing the company buffer, screen definition and title.
 */
#include "contacts/contact_screen.h"

#include <algorithm>
#include <cstdio>

#include "contacts/contact_screen_state.h"
#include "contacts/field_hooks.h"
#include "contacts/screen_messages.h"
#include "forms/code_list.h"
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
#include "ui/keyboard.h"
#include "ui/paint.h"
#include "ui/region.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::contacts {

namespace {

using console::IsYes;
using console::KeyCode;

constexpr int kTitleRow = 1;
constexpr int kTitleColumn = 36;

void ShowField(int field, const forms::RecordBuffers& buffers) {
  forms::ShowFields(field, field, buffers);
}

}  // namespace

ContactScreen::ContactScreen(ContactContext& context, const ContactScreenSetup& setup)
    : RecordScreen(context.files.p1, kCustomStartField),
      context_(context),
      setup_(setup),
      find_files_{{context.files.p1, context.files.p8, find::Target::kContacts},
                  context.files.volume,
                  context.files.control} {
  find::CurrentBrowse(browse_states_) = setup.browse;
  keys_ = Keys();
  menu_keys_ = MenuKeys();
}

// The order is the buffer numbering of the screen fields: 0 the contact, 1 the company, 2 the work
// area. The company comes from the caller on a company screen and from own_company_ on the main
// one.
forms::RecordBuffers ContactScreen::Buffers() {
  return {ByteSpan(record_), ForCompany() ? setup_.company : ByteSpan(own_company_),
          ByteSpan(work_), ByteSpan()};
}

void ContactScreen::LoadDefinition(ScreenMode mode) {
  // A custom mode overrides the choice between company and main screen. The country code is read
  // from record_, so the record must hold its final country before this runs.
  std::string_view kind =
      ForCompany() ? records::kCompanyContactScreen : records::kMainContactScreen;
  if (mode == ScreenMode::kCustom) kind = records::kCustomContactScreen;
  if (mode == ScreenMode::kSecondCustom) kind = records::kSecondCustomContactScreen;
  (void)records::LoadScreenDefinition(context_.files.volume,
                                      records::VolumeKindKey(kind, TheSession().database_name),
                                      layout::GetText(record_, records::contact::kCountryCode));
}

void ContactScreen::DrawTitle() {
  ui::ClearRect(kTitleRow, 1, kTitleRow, 62);
  ui::WriteTextAt(kTitleRow, kTitleColumn, TheSession().colours.normal,
                  ForCompany() ? "Company Contacts" : "Contacts");
}

void ContactScreen::Draw() {
  ui::PaintScreen();
  if (on_screen_) {
    ShowRecord();
  } else {
    // With no contact on screen the record count is the one field filled in, and only where
    // CountRecords says this screen has one.
    forms::BlankFields(0);
    if (CountRecords()) ShowField(kRecordCountField, Buffers());
  }
}

bool ContactScreen::CountRecords() {
  if (ForCompany() || mode_ != ScreenMode::kMain) return false;
  const store::Handle counted = Selection() ? context_.files.p8 : context_.files.p1;
  (void)store::FileStatistics(counted);
  char count[16];
  // Right-aligned to fill the 10 characters of the count field: 1234 becomes six blanks and the
  // four digits.
  std::snprintf(count, sizeof count, "%10ld", store::RecordCount(counted));
  PutText(ByteSpan(work_).subspan(kRecordCountOffset, kRecordCountWidth), count);
  return true;
}

void ContactScreen::ShowRecord() {
  // The name line and count are computed into work_ first, because the field drawing below takes
  // them from there.
  const std::string line = NameLine(record_);
  PutText(ByteSpan(work_).subspan(0, kNameLineWidth), line);
  (void)CountRecords();
  forms::ShowFields(0, 0, Buffers());
}

// Has to follow each change of the names that the salutation already reflects; AfterField passes
// names_ to UpdateSalutation to find out whether they differ.
void ContactScreen::KeepNames() {
  std::copy_n(record_.begin() + kNamesOffset, kNamesWidth, names_.begin());
}

bool ContactScreen::MayRead() {
  if (settings::MayRead(record_, records::contact::kOwnerCode)) return true;
  (void)messages::Ask(kMessageNotAllowedToRead);
  return false;
}

void ContactScreen::ShowRead() {
  // Taken before a company address is laid over record_, so the snapshot stays the contact as it
  // was read.
  snapshot_ = record_;
  address_from_.fill(0);
  ReadCompanyOf();
  // Only a contact that has a company takes the company's address: without one the block
  // is the contact's own.
  const std::string company_number = layout::GetText(record_, records::contact::kCompanyNumber);
  if (layout::Bytes(record_, records::contact::kUsesCompanyAddress)[0] == 'Y' &&
      !ui::IsBlank(company_number.c_str(), static_cast<int>(company_number.size()))) {
    ConstByteSpan company = ForCompany() ? setup_.company : ConstByteSpan(own_company_);
    // The numbers must agree, so that a contact never takes the address of a different company
    // that happens to be in the buffer.
    if (layout::GetText(company, records::contact::kNumber) ==
        layout::GetText(record_, records::contact::kCompanyNumber)) {
      records::CopyCompanyAddress(company, record_);
      // Remembers the company as it was when its address was taken. It stays all zeros, from the
      // fill above, when no address was copied.
      std::copy_n(company.begin(), std::min(company.size(), address_from_.size()),
                  address_from_.begin());
    }
  }
  on_screen_ = true;
  is_new_ = false;
  KeepNames();
  shown_company_name_ = layout::GetText(record_, records::contact::kCompanyName);
  LoadScreen();
  Draw();
  start_field_ = kCompanyNameField;
}

// Returns 'Y' or 'N'. Enter means the default 'Y', letters count in either case, and other keys,
// Esc included, keep the question open.
char ContactScreen::AskUseCompanyAddress() {
  constexpr int kRow = 10, kColumn = 24, kWidth = 32;
  // The saved area is larger than the box text so that the frame is restored too: 3 rows by 36
  // columns from row 9, column 22, around a box of 1 by 32 at row 10, column 24.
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

// Builds an empty contact in memory under the given number; nothing is written to the contact file
// here.
void ContactScreen::StartNew(const std::string& number) {
  const Session& s = TheSession();
  record_.fill(0);
  address_from_.fill(0);
  // The first two bytes of the record hold its length, which the fill above has just cleared.
  EncodeFixed16(ByteSpan(record_).subspan(0, 2),
                static_cast<std::uint16_t>(context_.contact_length));
  on_screen_ = true;
  is_new_ = true;
  mode_ = ScreenMode::kMain;
  LoadScreen();
  // The reset comes before the number, owner and company values are put in, so that these are what
  // remains in the record.
  forms::ResetFields(0, 0, Buffers());
  layout::PutText(record_, records::contact::kNumber, number);
  if (s.owner_checks != 0) {
    layout::PutText(record_, records::contact::kOwnerCode, s.user_id);
    layout::Bytes(record_, records::contact::kOwnerGroup)[0] = static_cast<Byte>(s.user_group);
  }
  if (ForCompany()) {
    records::CopyCompanyToNewContact(setup_.company, record_);
    // Blanked after the company copy, so that the new contact starts without an import date
    // whatever was copied.
    layout::PutText(record_, records::contact::kImportDate, "");
    std::copy_n(setup_.company.begin(), std::min(setup_.company.size(), address_from_.size()),
                address_from_.begin());
    layout::Bytes(record_, records::contact::kUsesCompanyAddress)[0] =
        static_cast<Byte>(AskUseCompanyAddress());
  }
  MarkNew();
  KeepNames();
  shown_company_name_ = layout::GetText(record_, records::contact::kCompanyName);
  ReadCompanyOf();
  Draw();
  // With the company's address in use the cursor skips the address fields and starts at field 9;
  // otherwise it starts at field 2.
  start_field_ = layout::Bytes(record_, records::contact::kUsesCompanyAddress)[0] == 'Y'
                     ? kPrefixField
                     : kAddressField;
}

// Changes the number inside the given record, where the caller reads it back. A number already
// there serves as the prefix, and a blank one is replaced by the session's id prefix. False means
// that allocation failed and the error was reported.
bool ContactScreen::AllocateNumber(ByteSpan record) {
  const std::string typed = layout::GetText(record, records::contact::kNumber);
  if (ui::IsBlank(typed.c_str(), static_cast<int>(typed.size()))) {
    layout::PutText(record, records::contact::kNumber, TheSession().id_prefix);
  }
  const store::Status status = records::AllocateRecordNumber(
      record, context_.files.volume, {context_.files.p1, context_.files.p2}, true);
  return store::ReportFileError("allocate", context_.files.volume, status) == 0;
}

void ContactScreen::StartNewAllocated() {
  // With no contact on screen, what was typed at the number field gives the new number its
  // prefix.
  records::ContactRecord record = record_;
  // The number on screen belongs to an existing contact, so it is blanked and AllocateNumber falls
  // back to the id prefix. Working on a copy leaves the screen untouched if allocation fails.
  if (on_screen_) layout::PutText(record, records::contact::kNumber, "");
  if (!AllocateNumber(record)) return;
  // Clearing waits until a number has been obtained; the number survives it because it is in the
  // copy.
  if (on_screen_) Clear();
  Open(layout::GetText(record, records::contact::kNumber));
}

void ContactScreen::OpenTyped() {
  ByteSpan number = layout::Bytes(record_, records::contact::kNumber);
  // Normalises the number in place, so record_ holds the normalised form too. A blank number opens
  // nothing.
  records::NormaliseRecordNumber(number, 4, 13);
  const std::string text = GetText(number);
  if (!ui::IsBlank(text.c_str(), static_cast<int>(text.size()))) OpenChosen(text);
}

void ContactScreen::AfterField(int field) {
  const Session& s = TheSession();
  const forms::RecordBuffers buffers = Buffers();
  switch (field) {
    case kNumberField:
    case kLastNameField:
      PutText(ByteSpan(work_).subspan(0, kNameLineWidth), NameLine(record_));
      ShowField(kNameLineField, buffers);
      records::AdjustPhoneFieldsToCountry(layout::GetText(record_, records::contact::kCountryCode));
      // Only leaving the last name can change the salutation. The remembered names move on only
      // when it did, so otherwise the next comparison still runs against the older names.
      if (field == kLastNameField && UpdateSalutation(record_, names_, s.formal_salutation != 0)) {
        ShowField(kSalutationField, buffers);
        KeepNames();
      }
      break;
    case kZipField:
      if (TakeTerritoryOwner(context_.territories, record_, records::contact::kZipCode,
                             records::contact::kOwnerCode, is_new_)) {
        ShowField(kOwnerField, buffers);
      }
      break;
    case kFaxField:
      if (TakePhoneAreaCode(record_, records::contact::kFaxNumber, records::contact::kCompanyPhone))
        ShowField(kFaxField, buffers);
      break;
    case kCompanyNameField: {
      const std::string name = layout::GetText(record_, records::contact::kCompanyName);
      // Asks only when a non-blank name was replaced; filling in an empty company name passes
      // without a question. Any answer but yes puts the old name back.
      if (name != shown_company_name_ &&
          !ui::IsBlank(shown_company_name_.c_str(), static_cast<int>(shown_company_name_.size()))) {
        if (!IsYes(messages::Ask(kMessageCompanyNameChanged))) {
          layout::PutText(record_, records::contact::kCompanyName, shown_company_name_);
          ShowField(kCompanyNameField, buffers);
        }
      }
      // Read again from the record, since it now holds either the accepted new name or the
      // restored old one.
      shown_company_name_ = layout::GetText(record_, records::contact::kCompanyName);
      break;
    }
    default:
      break;
  }
}

// Lets the user pick a code of one kind from P3.DAT and puts its description, not the code, into
// the contact field.
void ContactScreen::PickText(char kind, const char* title, const layout::Field& into, int field) {
  forms::CodeLookup lookup;
  lookup.file = "P3.DAT";
  lookup.prefix = std::string(1, kind);
  lookup.description_offset = layout::Named(records::kCodeFields, "description").offset;
  // Limits the listed description to the width of the field that will receive it.
  lookup.description_length = static_cast<int>(into.width);
  std::array<Byte, 9> code{};
  code.fill(' ');
  const forms::CodeListResult result =
      forms::CodeList(lookup, code, static_cast<int>(code.size()), title);
  // Leaving the list with a key other than Enter keeps the field as it was.
  if (!result.shown || result.key != console::kKeyEnter) return;
  std::vector<Byte> record(512, 0);
  // The list yields just the code, so the full key is rebuilt from kind and code and the record is
  // read for its description. A failed read is reported and changes nothing.
  const std::string key = records::CodeKey(kind, GetText(code));
  if (store::ReportFileError("read", context_.files.p3,
                             store::ReadRecord(context_.files.p3, key, record)) != 0) {
    return;
  }
  layout::PutText(record_, into, records::CodeDescription(record));
  ShowField(field, Buffers());
}

KeyCode ContactScreen::Run() {
  LoadScreen();
  Draw();
  // A given start number takes precedence over the list of the company's contacts. The main screen
  // without one starts empty and waits for keys.
  if (!setup_.start_number.empty()) {
    OpenChosen(setup_.start_number);
  } else if (ForCompany()) {
    CompanyContacts();
  }
  return RunKeys();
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
