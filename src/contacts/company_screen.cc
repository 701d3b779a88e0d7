#include "contacts/company_screen.h"

#include <algorithm>
#include <cstdio>

#include "activities/activity_listing.h"
#include "activities/dialer.h"
#include "contacts/contact_screen.h"
#include "contacts/not_available.h"
#include "contacts/propagate.h"
#include "contacts/record_merge.h"
#include "contacts/screen_messages.h"
#include "find/find_record.h"
#include "forms/field_entry_edit.h"
#include "forms/form.h"
#include "forms/form_fields.h"
#include "messages/help.h"
#include "messages/messages.h"
#include "platform/console/clock.h"
#include "preferences/preferences.h"
#include "records/company_record.h"
#include "records/contact_record.h"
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

constexpr const layout::Field& kNumber = layout::Named(kCompanyFields, "record number");
constexpr const layout::Field& kZip = layout::Named(kCompanyFields, "zip code");
constexpr const layout::Field& kPhone = layout::Named(kCompanyFields, "company phone");
constexpr const layout::Field& kOwner = layout::Named(kCompanyFields, "owner code");
constexpr const layout::Field& kChanged = layout::Named(kCompanyFields, "last change date");
constexpr const layout::Field& kCountry = layout::Named(kCompanyFields, "country code");
constexpr const layout::Field& kFax = layout::Named(kCompanyFields, "fax number");

// What a change of propagates to the contacts: the name and address, and the country.
constexpr std::size_t kAddressFrom = 12;
constexpr std::size_t kAddressTo = 164;

constexpr int kZipField = 7;
constexpr int kFaxField = 9;
constexpr int kOwnerField = 10;
constexpr int kCustomStartField = 4;
constexpr int kEmptyScreenLength = 470;

enum class Mode { kMain, kCustom, kSecondCustom };

bool Blank(ConstByteSpan bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](Byte b) { return b == ' ' || b == 0; });
}

bool IsYes(KeyCode key) { return key == 'Y' || key == 'y'; }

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

class CompanyScreen {
 public:
  explicit CompanyScreen(ContactContext& context)
      : context_(context),
        find_files_{{context.files.p2, 0, find::Target::kCompanies},
                    context.files.volume,
                    context.files.control} {}
  KeyCode Run(const std::string& number);

 private:
  forms::RecordBuffers Buffers() { return {ByteSpan(company_), {}, {}, {}}; }
  std::string Number() const { return Number(company_); }
  static std::string Number(ConstByteSpan company) { return layout::GetText(company, kNumber); }
  void LoadScreen();
  void Draw();
  void Open(std::string number);
  // Shows the company now in the buffer, as read (and locked when `locked`).
  void ShowStored(bool locked);
  // F7 with no company on screen: the company find.
  void Find();
  bool AllocateNumber(std::string* number);
  void Clear();
  void Unlock();
  int Save();
  void AfterField(int field);
  void MoreKeys();
  void Contacts();
  // F5: the activities of all the company's contacts; C there opens the chosen one's contact.
  void Activities();
  // Takes the company as stored now as the screen's record and snapshot.
  void ReadAgain();

  ContactContext& context_;
  find::FindFiles find_files_;
  find::BrowseStates browse_states_;
  records::CompanyRecord company_{};
  records::CompanyRecord snapshot_{};
  Mode mode_ = Mode::kMain;
  bool on_screen_ = false;
  bool is_new_ = false;
  std::string locked_;
};

void CompanyScreen::LoadScreen() {
  const Session& s = TheSession();
  std::string_view kind = records::kCompanyScreen;
  if (mode_ == Mode::kCustom) kind = records::kCustomCompanyScreen;
  if (mode_ == Mode::kSecondCustom) kind = records::kSecondCustomCompanyScreen;
  (void)records::LoadScreenDefinition(context_.files.volume,
                                      records::VolumeKindKey(kind, s.database_name),
                                      layout::GetText(company_, kCountry));
  if (mode_ != Mode::kMain) return;
  PutLabel(2, "Contacts", "FK-330");
  if (on_screen_) PutLabel(6, "", "");
  if (s.dialer == 0) PutLabel(7, "", "");
}

void CompanyScreen::Draw() {
  ui::ClearRect(1, 1, 1, 62);
  ui::WriteTextAt(1, 36, TheSession().colours.normal, "Company ");
  ui::PaintScreen();
  if (on_screen_) {
    forms::ShowFields(0, 0, Buffers());
  } else {
    forms::BlankFields(0);
  }
}

void CompanyScreen::Unlock() {
  if (locked_.empty()) return;
  (void)store::ReportFileError("unlock", context_.files.p2,
                               store::UnlockRecord(context_.files.p2, locked_));
  locked_.clear();
}

void CompanyScreen::Clear() {
  Unlock();
  company_.fill(0);
  snapshot_.fill(0);
  on_screen_ = false;
  is_new_ = false;
  mode_ = Mode::kMain;
  LoadScreen();
  Draw();
}

void CompanyScreen::ShowStored(bool locked) {
  locked_ = locked ? Number() : "";
  if (!settings::MayRead(company_, kOwner.offset)) {
    Clear();
    return;
  }
  snapshot_ = company_;
  is_new_ = false;
  on_screen_ = true;
  mode_ = Mode::kMain;
  LoadScreen();
  Draw();
}

bool CompanyScreen::AllocateNumber(std::string* number) {
  records::CompanyRecord record{};
  layout::PutText(record, kNumber, TheSession().id_prefix);
  if (store::ReportFileError("allocate", context_.files.volume,
                             records::AllocateRecordNumber(record, context_.files.volume,
                                                           context_.files.p2, true)) != 0) {
    return false;
  }
  *number = Number(record);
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
      company_ = record;
      ShowStored(TheSession().users > 1);
      return;
    case find::Found::kNewRecord:
      if (!AllocateNumber(&number)) return;
      break;
    case find::Found::kNone:
      return;
  }
  Open(number);
}

void CompanyScreen::Open(std::string number) {
  const Session& s = TheSession();
  const store::Handle p2 = context_.files.p2;
  number.resize(records::kRecordNumberWidth, ' ');
  const store::Status lock = store::LockRecord(p2, number);
  if (lock == store::kRecordInUse) {
    (void)messages::Ask(kMessageInUse, {number});
    Clear();
    return;
  }
  (void)store::ReportFileError("read", p2, lock);
  locked_ = s.users > 1 ? number : "";
  company_.fill(0);
  const store::Status status =
      store::ReportFileError("read", p2, store::ReadRecord(p2, number, company_));
  if (status == 0) {
    ShowStored(!locked_.empty());
    return;
  }
  EncodeFixed16(ByteSpan(company_).subspan(0, 2),
                static_cast<std::uint16_t>(context_.company_length));
  mode_ = Mode::kMain;
  LoadScreen();
  forms::ResetFields(0, 0, Buffers());
  layout::PutText(company_, kNumber, number);
  if (s.owner_checks != 0) {
    layout::PutText(company_, kOwner, s.user_id);
    layout::Bytes(company_, layout::Named(kCompanyFields, "owner group"))[0] =
        static_cast<Byte>(s.user_group);
  }
  snapshot_.fill(0xFF);
  is_new_ = true;
  on_screen_ = true;
  mode_ = Mode::kMain;
  LoadScreen();
  Draw();
}

int CompanyScreen::Save() {
  const Session& s = TheSession();
  if (!on_screen_ || Blank(layout::Bytes(company_, kNumber))) return kSaved;
  if (company_ == snapshot_) return kSaved;
  if (!settings::MayChange(is_new_ ? company_ : snapshot_, kOwner.offset)) {
    (void)messages::Ask(kMessageNotAllowedToChange);
    return kNotSaved;
  }
  if (Blank(ConstByteSpan(company_).subspan(12, 162)) &&
      !IsYes(messages::Ask(kMessageEmptyRecord))) {
    return kNotSaved;
  }
  const std::string number = Number();
  if (s.users > 1 && !is_new_) {
    records::CompanyRecord stored{};
    const store::Status status = store::ReportFileError(
        "read", context_.files.p2, store::ReadRecord(context_.files.p2, number, stored));
    if (status == 0 && MergeStoredChanges(company_, snapshot_, stored)) {
      forms::ShowFields(0, 0, Buffers());
      (void)messages::Ask(kMessageMerged, {number});
      return kRefreshed;
    }
  }
  const console::DateTime now = console::Now();
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", now.year, now.month, now.day);
  layout::PutText(company_, kChanged, date);
  const bool moved = is_new_ ||
                     !std::equal(company_.begin() + kAddressFrom, company_.begin() + kAddressTo,
                                 snapshot_.begin() + kAddressFrom) ||
                     layout::GetText(company_, kCountry) != layout::GetText(snapshot_, kCountry);
  if (moved) (void)PropagateCompany(context_, company_);
  (void)store::ReportFileError("write", context_.files.p2,
                               store::WriteRecord(context_.files.p2, number, company_));
  snapshot_ = company_;
  is_new_ = false;
  return kSaved;
}

void CompanyScreen::AfterField(int field) {
  if (mode_ != Mode::kMain) return;
  if (field == kZipField && !context_.territories.empty()) {
    if (is_new_) layout::PutText(company_, kOwner, "");
    if (Blank(layout::Bytes(company_, kOwner))) {
      layout::PutText(company_, kOwner,
                      TerritoryOwner(context_.territories, layout::GetText(company_, kZip)));
      forms::ShowFields(kOwnerField, kOwnerField, Buffers());
    }
  }
  if (field == kFaxField) {
    ByteSpan fax = layout::Bytes(company_, kFax);
    if (Blank(fax.subspan(0, 3))) {
      ConstByteSpan phone = layout::Bytes(company_, kPhone);
      std::copy_n(phone.begin(), 3, fax.begin());
      forms::ShowFields(kFaxField, kFaxField, Buffers());
    }
  }
}

void CompanyScreen::Contacts() {
  ContactScreenSetup setup;
  setup.company = company_;
  (void)RunContactScreen(context_, setup);
}

void CompanyScreen::Activities() {
  const activities::ActivityFiles files{context_.files.p1, context_.files.p3, context_.files.p4};
  activities::CompanyListingResult listed;
  bool ask = false;
  do {
    listed = activities::ListCompanyActivities(files, company_, ask);
    ask = true;
  } while (listed.key == 'F');
  if (listed.key != 'C' || listed.contact.empty()) return;
  ContactScreenSetup setup;
  setup.company = company_;
  setup.start_number = listed.contact;
  (void)RunContactScreen(context_, setup);
}

void CompanyScreen::ReadAgain() {
  records::CompanyRecord stored{};
  if (store::ReportFileError("read", context_.files.p2,
                             store::ReadRecord(context_.files.p2, Number(), stored)) == 0) {
    company_ = stored;
    snapshot_ = stored;
  }
}

void CompanyScreen::MoreKeys() {
  const Session& s = TheSession();
  ByteSpan block = ui::CurrentScreenBlock();
  if (block.size() < ui::kScreenPaintedText) return;
  std::vector<Byte> saved(block.begin() + ui::kScreenKeyLabels,
                          block.begin() + ui::kScreenPaintedText);
  struct Key {
    const char* label;
    const char* help;
    bool shown;
  };
  const Key menu[ui::kScreenKeys] = {
      {"Help", "FK-301", true}, {"Preferences", "FK-325", true},
      {"", "", false},          {"DOS Commands", "FK-003", s.dos_commands != 0},
      {"", "", false},          {"Reports", "FK-295", on_screen_},
      {"", "", false},          {"Other Progs", "FK-298", true},
      {"Toggle Key", "", true}, {"", "", false},
  };
  for (int i = 0; i < ui::kScreenKeys; ++i) {
    PutLabel(i, menu[i].shown ? menu[i].label : "", menu[i].shown ? menu[i].help : "");
  }
  ui::ShowFunctionKeyBar();
  const KeyCode key = ui::GetKey();
  std::copy(saved.begin(), saved.end(), block.begin() + ui::kScreenKeyLabels);
  ui::ShowFunctionKeyBar();
  if (key < FunctionKey(1) || key > console::kKeyF10) return;
  const int index = (key >> 8) - 0x3B;
  if (!menu[index].shown) return;
  if (index == 0) {
    (void)messages::ShowHelp(menu[0].help);
  } else if (index == 1) {
    (void)preferences::RunPreferences(context_.files.control);
    LoadScreen();
    Draw();
  } else if (index != 8) {
    ShowNotAvailable();  // DOS commands, the company report, other programs
    if (index == 7) (void)Save();
    Draw();
  }
}

KeyCode CompanyScreen::Run(const std::string& number) {
  LoadScreen();
  if (!ui::IsBlank(number.c_str(), static_cast<int>(number.size()))) {
    Open(number);
  } else {
    Draw();
  }
  int start = 1;
  while (true) {
    if (!on_screen_) {
      const std::vector<ConstByteSpan> entries =
          ui::FieldEntries(ConstByteSpan(ui::CurrentScreenBlock()));
      if (entries.empty()) return console::kKeyEsc;
      const forms::FieldEntry entry(entries[0]);
      const KeyCode key = forms::EditField(entry, Buffers(), entry.Row(), entry.Column());
      if (key == console::kKeyEnter || key == console::kKeyTab) {
        ByteSpan typed = layout::Bytes(company_, kNumber);
        records::NormaliseRecordNumber(typed, 4, 13);
        if (!Blank(typed)) Open(GetText(typed));
        start = 1;
      } else if (key == console::kKeyEsc || key == console::kKeyF10) {
        return key;
      } else if (key == FunctionKey(4)) {
        (void)RunContactScreen(context_, {});
        Clear();
      } else if (key == FunctionKey(7)) {
        Find();
      } else if (key == FunctionKey(9)) {
        MoreKeys();
      }
      continue;
    }
    const int first = mode_ == Mode::kMain ? 1 : kCustomStartField;
    forms::FormCursor cursor;
    const KeyCode key = forms::Form(first, 0, std::max(first, start), cursor, Buffers(),
                                    [this](int field) { AfterField(field); });
    start = std::max(first, cursor.next);
    if (key == FunctionKey(3)) {
      if (Save() != kSaved) continue;
      if (mode_ != Mode::kMain) {
        mode_ = Mode::kMain;
      } else {
        Contacts();
        ReadAgain();
      }
      LoadScreen();
      Draw();
      start = 1;
    } else if (key == FunctionKey(4)) {
      if (Save() != kSaved) continue;
      mode_ = mode_ == Mode::kCustom ? Mode::kSecondCustom : Mode::kCustom;
      LoadScreen();
      if (DecodeFixed16(ConstByteSpan(ui::CurrentScreenBlock()).subspan(0, 2)) <=
          kEmptyScreenLength) {
        mode_ = Mode::kMain;
        LoadScreen();
      }
      Draw();
      start = mode_ == Mode::kMain ? 1 : kCustomStartField;
    } else if (key == FunctionKey(5)) {
      if (Save() != kSaved) continue;
      Activities();
      ReadAgain();
      LoadScreen();
      Draw();
    } else if (key == FunctionKey(8)) {
      if (TheSession().dialer != 0) {
        activities::Dial(context_.files.p3, company_, cursor.edited, kOwner.offset);
      } else {
        (void)messages::Ask(kMessageDialNotPossible);
      }
    } else if (key == FunctionKey(9)) {
      if (Save() == kSaved) MoreKeys();
    } else if (key == console::kKeyF10) {
      const int saved = Save();
      if (saved == kSaved) {
        Unlock();
        return key;
      }
    } else if (key == console::kKeyEsc) {
      Unlock();
      return key;
    }
  }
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
