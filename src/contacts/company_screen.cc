#include "contacts/company_screen.h"

#include <algorithm>
#include <type_traits>

#include "activities/activity_listing.h"
#include "activities/dialer.h"
#include "contacts/contact_screen.h"
#include "contacts/field_hooks.h"
#include "contacts/propagate.h"
#include "contacts/screen_hooks.h"
#include "contacts/screen_messages.h"
#include "external/custom_program.h"
#include "external/run_command.h"
#include "find/find_record.h"
#include "forms/dates.h"
#include "forms/form.h"
#include "forms/form_fields.h"
#include "forms/record_screen.h"
#include "forms/screen_keys.h"
#include "history/history.h"
#include "history/history_record.h"
#include "messages/help.h"
#include "messages/messages.h"
#include "preferences/preferences.h"
#include "records/company_record.h"
#include "records/contact_record.h"
#include "records/copy_rules.h"
#include "records/record_number.h"
#include "records/screen_definition.h"
#include "records/volume_kinds.h"
#include "session/session.h"
#include "settings/access_rules.h"
#include "ui/function_key_bar.h"
#include "ui/keyboard.h"
#include "ui/paint.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::contacts {

namespace {

using console::FunctionKey;
using console::KeyCode;
using records::kCompanyFields;

// What a change of propagates to the contacts: the name and address, and the country.
constexpr std::size_t kAddressFrom = 12;
constexpr std::size_t kAddressTo = 164;

constexpr int kZipField = 7;
constexpr int kFaxField = 9;
constexpr int kOwnerField = 10;
constexpr int kCustomStartField = 4;

bool Blank(ConstByteSpan bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](Byte b) { return b == ' ' || b == 0; });
}

static_assert(std::is_same_v<records::CompanyRecord, forms::RecordScreenBuffer>);

class CompanyScreen : public forms::RecordScreen {
 public:
  explicit CompanyScreen(ContactContext& context)
      : RecordScreen(context.files.p2, kCustomStartField),
        context_(context),
        find_files_{{context.files.p2, 0, find::Target::kCompanies},
                    context.files.volume,
                    context.files.control} {
    keys_ = Keys();
    menu_keys_ = MenuKeys();
  }
  KeyCode Run(const std::string& number);

 private:
  // RecordScreen
  void LoadDefinition(forms::ScreenMode mode) override;
  void DrawTitle() override;
  void Draw() override;
  void ShowRecord() override { forms::ShowFields(0, 0, Buffers()); }
  forms::RecordBuffers Buffers() override { return {ByteSpan(record_), {}, {}, {}}; }
  void ShowRead() override;
  void StartNew(const std::string& number) override;
  bool MayRead() override { return settings::MayRead(record_, records::company::kOwnerCode); }
  bool MayChange() const override {
    return settings::MayChange(is_new_ ? record_ : snapshot_, records::company::kOwnerCode);
  }
  bool IsEmpty() const override { return Blank(ConstByteSpan(record_).subspan(12, 162)); }
  void BeforeWrite() override;
  void AfterWrite() override;
  void AfterField(int field) override;

  // F7 with no company on screen: the company find.
  void Find();
  bool AllocateNumber(std::string* number);
  void MoreKeys();
  void Contacts();
  // F5: the activities of all the company's contacts; C there opens the chosen one's contact.
  void Activities();
  // Takes the company as stored now as the screen's record and snapshot.
  void ReadAgain();
  // Enter or Tab at the number field: the company typed there.
  void OpenTyped();
  // F3 with a company on screen: the main screen from a custom one, else its contacts.
  void MainOrContacts();
  void Dial();
  // The keys of the number field (no company on screen) and of the form (a company on screen).
  forms::ScreenKeys Keys();
  forms::ScreenKeys MenuKeys();

  ContactContext& context_;
  find::FindFiles find_files_;
  find::BrowseStates browse_states_;
  forms::ScreenKeys menu_keys_;
  history::Recorder history_{history::kCompanyKind};
};

void CompanyScreen::LoadDefinition(forms::ScreenMode mode) {
  std::string_view kind = records::kCompanyScreen;
  if (mode == forms::ScreenMode::kCustom) kind = records::kCustomCompanyScreen;
  if (mode == forms::ScreenMode::kSecondCustom) kind = records::kSecondCustomCompanyScreen;
  (void)records::LoadScreenDefinition(context_.files.volume,
                                      records::VolumeKindKey(kind, TheSession().database_name),
                                      layout::GetText(record_, records::company::kCountryCode));
}

void CompanyScreen::DrawTitle() {
  ui::ClearRect(1, 1, 1, 62);
  ui::WriteTextAt(1, 36, TheSession().colours.normal, "Company ");
}

void CompanyScreen::Draw() {
  DrawTitle();
  ui::PaintScreen();
  if (on_screen_) {
    ShowRecord();
  } else {
    forms::BlankFields(0);
  }
}

void CompanyScreen::ShowRead() {
  snapshot_ = record_;
  is_new_ = false;
  on_screen_ = true;
  mode_ = forms::ScreenMode::kMain;
  LoadScreen();
  Draw();
}

bool CompanyScreen::AllocateNumber(std::string* number) {
  records::CompanyRecord record{};
  layout::PutText(record, records::company::kNumber, TheSession().id_prefix);
  if (store::ReportFileError(
          "allocate", context_.files.volume,
          records::AllocateRecordNumber(record, context_.files.volume,
                                        {context_.files.p1, context_.files.p2}, true)) != 0) {
    return false;
  }
  *number = layout::GetText(record, records::company::kNumber);
  return true;
}

void CompanyScreen::Find() {
  records::CompanyRecord record{};
  const find::FoundRecord found =
      find::FindRecord(find_files_, browse_states_, find::kFindCompaniesScreen, record, "");
  LoadScreen();
  Draw();
  std::string number = found.number;
  switch (found.found) {
    case find::Found::kRecord:
      if (!found.read) break;
      record_ = record;
      locked_ = TheSession().users > 1 ? Number() : "";
      if (MayRead()) {
        ShowRead();
      } else {
        Clear();
      }
      return;
    case find::Found::kNewRecord:
      if (!AllocateNumber(&number)) return;
      break;
    case find::Found::kNone:
      return;
  }
  Open(number);
}

void CompanyScreen::StartNew(const std::string& number) {
  const Session& s = TheSession();
  EncodeFixed16(ByteSpan(record_).subspan(0, 2),
                static_cast<std::uint16_t>(context_.company_length));
  mode_ = forms::ScreenMode::kMain;
  LoadScreen();
  forms::ResetFields(0, 0, Buffers());
  layout::PutText(record_, records::company::kNumber, number);
  if (s.owner_checks != 0) {
    layout::PutText(record_, records::company::kOwnerCode, s.user_id);
    layout::Bytes(record_, records::company::kOwnerGroup)[0] = static_cast<Byte>(s.user_group);
  }
  MarkNew();
  on_screen_ = true;
  LoadScreen();
  Draw();
}

void CompanyScreen::BeforeWrite() {
  layout::PutText(record_, records::company::kLastChangeDate, forms::DateText(forms::Today()));
}

// The company is stored first: a user letting go of a contact the propagation had to leave
// out then finds the new address.
void CompanyScreen::AfterWrite() {
  const bool moved = is_new_ ||
                     !std::equal(record_.begin() + kAddressFrom, record_.begin() + kAddressTo,
                                 snapshot_.begin() + kAddressFrom) ||
                     layout::GetText(record_, records::company::kCountryCode) !=
                         layout::GetText(snapshot_, records::company::kCountryCode);
  if (!is_new_) history_.Saved(snapshot_, record_);
  if (moved) (void)PropagateCompany(context_, record_);
}

void CompanyScreen::AfterField(int field) {
  if (mode_ != forms::ScreenMode::kMain) return;
  if (field == kZipField &&
      TakeTerritoryOwner(context_.territories, record_, records::company::kZipCode,
                         records::company::kOwnerCode, is_new_)) {
    forms::ShowFields(kOwnerField, kOwnerField, Buffers());
  }
  if (field == kFaxField &&
      TakePhoneAreaCode(record_, records::company::kFaxNumber, records::company::kCompanyPhone)) {
    forms::ShowFields(kFaxField, kFaxField, Buffers());
  }
}

void CompanyScreen::Contacts() {
  ContactScreenSetup setup;
  setup.company = record_;
  (void)RunContactScreen(context_, setup);
}

void CompanyScreen::Activities() {
  const records::DatabaseFiles& files = context_.files;
  activities::CompanyListingResult listed;
  bool ask = false;
  do {
    listed = activities::ListCompanyActivities(files, record_, ask);
    ask = true;
  } while (listed.key == 'F');
  if (listed.key != 'C' || listed.contact.empty()) return;
  ContactScreenSetup setup;
  setup.company = record_;
  setup.start_number = listed.contact;
  (void)RunContactScreen(context_, setup);
}

void CompanyScreen::ReadAgain() {
  records::CompanyRecord stored{};
  if (store::ReportFileError("read", context_.files.p2,
                             store::ReadRecord(context_.files.p2, Number(), stored)) == 0) {
    record_ = stored;
    snapshot_ = stored;
  }
}

void CompanyScreen::OpenTyped() {
  ByteSpan typed = layout::Bytes(record_, records::company::kNumber);
  records::NormaliseRecordNumber(typed, 4, 13);
  if (!Blank(typed)) Open(GetText(typed));
  start_field_ = 1;
}

void CompanyScreen::MainOrContacts() {
  if (Save() != forms::kSaved) return;
  if (mode_ != forms::ScreenMode::kMain) {
    mode_ = forms::ScreenMode::kMain;
  } else {
    Contacts();
    ReadAgain();
  }
  LoadScreen();
  Draw();
  start_field_ = 1;
}

void CompanyScreen::Dial() {
  if (TheSession().dialer != 0) {
    activities::Dial(context_.files.p3, record_, field_, records::company::kOwnerCode);
  } else {
    (void)messages::Ask(kMessageDialNotPossible);
  }
}

forms::ScreenKeys CompanyScreen::Keys() {
  const auto none = [this] { return !on_screen_; };
  const auto shown = [this] { return on_screen_; };
  const auto open = forms::Stay([this] { OpenTyped(); });
  const auto dial = forms::Stay([this] {
    if (on_screen_) Dial();
  });
  // With no company on screen there is nothing to save or unlock.
  const auto leave = [this] {
    if (Save() != forms::kSaved) return false;
    Unlock();
    return true;
  };
  return {
      {.key = console::kKeyEnter, .when = none, .run = open},
      {.key = console::kKeyTab, .when = none, .run = open},
      {.key = FunctionKey(3), .label = "Contacts", .help_id = "FK-330", .run = forms::Stay([this] {
                                                                          if (on_screen_)
                                                                            MainOrContacts();
                                                                        })},
      {.key = FunctionKey(4), .when = none, .run = forms::Stay([this] {
                                              (void)RunContactScreen(context_, {});
                                              Clear();
                                            })},
      {.key = FunctionKey(4), .run = forms::Stay([this] {
                                if (Save() == forms::kSaved) NextCustomScreen();
                              })},
      {.key = FunctionKey(5), .when = shown, .run = forms::Stay([this] {
                                               if (Save() != forms::kSaved) return;
                                               Activities();
                                               ReadAgain();
                                               LoadScreen();
                                               Draw();
                                             })},
      {.key = FunctionKey(7), .when = none, .run = forms::Stay([this] { Find(); })},
      {.key = FunctionKey(7), .label = "", .help_id = ""},
      {.key = FunctionKey(8),
       .label = "",
       .help_id = "",
       .when = [] { return TheSession().dialer == 0; },
       .run = dial},
      {.key = FunctionKey(8), .run = dial},
      {.key = FunctionKey(9), .run = forms::Stay([this] {
                                if (Save() == forms::kSaved) MoreKeys();
                              })},
      {.key = console::kKeyF10, .run = leave},
      {.key = console::kKeyEsc,
       .run =
           [this] {
             Unlock();
             return true;
           }},
  };
}

forms::ScreenKeys CompanyScreen::MenuKeys() {
  return {
      forms::MenuHelpKey("FK-301"),
      {.key = FunctionKey(2),
       .label = "Preferences",
       .help_id = "FK-325",
       .run = forms::Stay([this] {
         (void)preferences::RunPreferences(context_.files.control);
         LoadScreen();
         Draw();
       })},
      {.key = FunctionKey(4),
       .label = "DOS Commands",
       .help_id = "FK-003",
       .when = [] { return TheSession().dos_commands != 0; },
       .run = forms::Stay([this] {
         (void)external::RunCommand("");
         DrawTitle();
       })},
      {.key = FunctionKey(6),
       .label = "Reports",
       .help_id = "FK-295",
       .when = [this] { return on_screen_; },
       .run = forms::Stay([this] {
         RunCompanyReport(record_, context_.company_key);
         LoadScreen();
         Draw();
       })},
      {.key = FunctionKey(7),
       .label = "Letters",
       .help_id = "FK-296",
       .when = [this] { return on_screen_; },
       .run = forms::Stay([this] {
         // A letter to the company goes to its name and address.
         records::ContactRecord contact{};
         records::CopyCompanyToNewContact(record_, contact);
         RunLettersScreen(contact);
         LoadScreen();
         Draw();
       })},
      {.key = FunctionKey(8),
       .label = "Other Progs",
       .help_id = "FK-298",
       .run = forms::Stay([this] {
         (void)external::RunCustomProgram(record_);
         (void)Save();
         Draw();
       })},
      {.key = FunctionKey(9), .label = "Toggle Key", .help_id = ""},
  };
}

void CompanyScreen::MoreKeys() { (void)forms::RunKeyMenu(menu_keys_); }

KeyCode CompanyScreen::Run(const std::string& number) {
  LoadScreen();
  if (!ui::IsBlank(number.c_str(), static_cast<int>(number.size()))) {
    Open(number);
  } else {
    Draw();
  }
  return RunKeys();
}

}  // namespace

KeyCode RunCompanyScreen(ContactContext& context, const std::string& number) {
  // The company finds are the screen's own: the caller's browse state and the key its next
  // find starts on stay as they were.
  Session& session = TheSession();
  const int current_browse = session.current_browse;
  const int last_find_key = session.last_find_key;
  CompanyScreen screen(context);
  const KeyCode key = screen.Run(number);
  session.current_browse = current_browse;
  session.last_find_key = last_find_key;
  return key;
}

}  // namespace ov::contacts
