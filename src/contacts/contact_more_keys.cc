// The more-keys menu of the contact screen (F9) and the system fields screen it opens.

#include <algorithm>
#include <vector>

#include "contacts/contact_screen_state.h"
#include "contacts/screen_hooks.h"
#include "external/custom_program.h"
#include "external/run_command.h"
#include "find/find_record.h"
#include "forms/form.h"
#include "forms/form_fields.h"
#include "forms/screen_keys.h"
#include "messages/help.h"
#include "messages/messages.h"
#include "preferences/preferences.h"
#include "records/activity_record.h"
#include "records/company_record.h"
#include "records/copy_rules.h"
#include "records/record_number.h"
#include "records/screen_definition.h"
#include "session/session.h"
#include "ui/function_key_bar.h"
#include "ui/keyboard.h"
#include "ui/paint.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"

namespace ov::contacts {

namespace {

using console::FunctionKey;
using console::KeyCode;

constexpr std::size_t kLabelsFrom = ui::kScreenKeyLabels;

constexpr char kSystemScreen[] = "SYSTEM";
constexpr int kSystemCompanyField = 8;
constexpr int kCompanyNameRow = 14;
constexpr int kCompanyNameColumn = 40;

}  // namespace

// The system fields of the contact: only its company number is edited; when it changes on
// the save, the contact's activities follow it.
class SystemFieldsScreen {
 public:
  explicit SystemFieldsScreen(ContactScreen& screen) : screen_(screen) {}
  void Run();

 private:
  // Loads the screen "SYSTEM" and shows the contact through it; false when it is missing.
  bool Draw();
  void ShowCompanyName();
  void TakeNewCompanyAddress(const std::string& number);
  ContactScreen& screen_;
};

// A contact that uses its company's address takes the new company's along.
void SystemFieldsScreen::TakeNewCompanyAddress(const std::string& number) {
  const store::Handle p2 = screen_.context_.files.p2;
  if (p2 == 0 || layout::Bytes(screen_.record_, records::contact::kUsesCompanyAddress)[0] != 'Y') {
    return;
  }
  records::CompanyRecord company{};
  if (store::ReportFileError("read", p2, store::ReadRecord(p2, number, company)) != 0) return;
  records::CopyCompanyAddress(company, screen_.record_);
  std::copy(company.begin(), company.end(), screen_.address_from_.begin());
  screen_.shown_company_name_ = layout::GetText(screen_.record_, records::contact::kCompanyName);
  screen_.ReadCompanyOf();
}

void SystemFieldsScreen::ShowCompanyName() {
  const records::DatabaseFiles& f = screen_.context_.files;
  const std::string number = layout::GetText(screen_.record_, records::contact::kCompanyNumber);
  std::string name = "Record Not Found";
  if (f.p2 != 0) {
    records::ContactRecord company{};
    if (store::ReportFileError("read", f.p2, store::ReadRecord(f.p2, number, company)) == 0) {
      name = layout::GetText(company, records::company::kCompanyName);
    }
  }
  name.resize(30, ' ');
  ui::WriteTextAt(kCompanyNameRow, kCompanyNameColumn, TheSession().colours.highlight, name);
}

bool SystemFieldsScreen::Draw() {
  if (records::LoadScreenDefinition(screen_.context_.files.control, kSystemScreen, "") != 0) {
    return false;
  }
  PutText(ui::CurrentScreenBlock().subspan(kLabelsFrom + 6 * ui::kScreenKeyLabelWidth,
                                           ui::kScreenKeyLabelWidth),
          screen_.context_.files.p2 != 0 ? "Lookup" : "");
  ui::PaintScreen();
  forms::ShowFields(0, 0, screen_.Buffers());
  ShowCompanyName();
  return true;
}

void SystemFieldsScreen::Run() {
  const std::string before = layout::GetText(screen_.record_, records::contact::kCompanyNumber);
  if (!Draw()) return;
  const store::Handle p2 = screen_.context_.files.p2;
  while (true) {
    forms::FormCursor cursor;
    const KeyCode key =
        forms::Form(kSystemCompanyField, kSystemCompanyField, kSystemCompanyField, cursor,
                    screen_.Buffers(), [&](int) {
                      records::NormaliseRecordNumber(
                          layout::Bytes(screen_.record_, records::contact::kCompanyNumber),
                          kCompanyNameRow, 29);
                      ShowCompanyName();
                    });
    if (key == console::kKeyEsc) {
      layout::PutText(screen_.record_, records::contact::kCompanyNumber, before);
      return;
    }
    if (key == console::kKeyF10) break;
    if (key != FunctionKey(7) || p2 == 0) continue;
    records::CompanyRecord company{};
    const std::string number = find::LookUpCompany({{p2, 0, find::Target::kCompanies},
                                                    screen_.context_.files.volume,
                                                    screen_.context_.files.control},
                                                   company);
    if (!number.empty()) layout::PutText(screen_.record_, records::contact::kCompanyNumber, number);
    // The lookup used the screen block.
    if (!Draw()) return;
  }
  const std::string after = layout::GetText(screen_.record_, records::contact::kCompanyNumber);
  if (after != before) TakeNewCompanyAddress(after);
  if (screen_.Save() != kSaved) return;
  if (after == before) return;
  // Each activity carries its contact's company number.
  const store::Handle p4 = screen_.context_.files.p4;
  const std::string number = screen_.Number();
  std::vector<Byte> activity(records::kActivityStoredMax, 0);
  (void)store::ReportFileError("start", p4, store::Start(p4, 0, number));
  while (true) {
    std::fill(activity.begin(), activity.end(), 0);
    if (store::ReportFileError("read fwrd", p4, store::ReadNext(p4, activity)) != 0) return;
    std::string key;
    (void)store::CurrentKey(p4, &key);
    if (key.compare(0, number.size(), number) != 0) return;
    PutText(ByteSpan(activity).subspan(records::activity::kCompanyNumber.offset, 10), after);
    (void)store::ReportFileError("write", p4, store::WriteRecord(p4, key, activity));
  }
}

forms::ScreenKeys ContactScreen::MenuKeys() {
  const auto shown = [this] { return on_screen_; };
  const auto redrawn = [this](auto action) {
    return forms::Stay([this, action] {
      action();
      Redraw();
    });
  };
  return {
      forms::MenuHelpKey("FK-301"),
      {.key = FunctionKey(2),
       .label = "Preferences",
       .help_id = "FK-325",
       .run = redrawn([this] { (void)preferences::RunPreferences(context_.files.control); })},
      {.key = FunctionKey(3),
       .label = "System Flds",
       .help_id = "FK-293",
       .when = shown,
       .run = redrawn([this] { SystemFieldsScreen(*this).Run(); })},
      {.key = FunctionKey(4),
       .label = "DOS Commands",
       .help_id = "FK-003",
       .when = [] { return TheSession().dos_commands != 0; },
       .run = forms::Stay([this] {
         (void)external::RunCommand("");
         DrawTitle();
       })},
      {.key = FunctionKey(5),
       .label = "Auto Letter",
       .help_id = "FK-294",
       .when = shown,
       .run = redrawn([this] { NextLetter(); })},
      {.key = FunctionKey(6),
       .label = "Reports",
       .help_id = "FK-295",
       .when = shown,
       .run = redrawn([this] { RunReportsScreen(record_); })},
      {.key = FunctionKey(7),
       .label = "Letters",
       .help_id = "FK-296",
       .when = shown,
       .run = redrawn([this] { RunLettersScreen(record_); })},
      {.key = FunctionKey(8),
       .label = "Other Progs",
       .help_id = "FK-298",
       .run = forms::Stay([this] { OtherPrograms(); })},
      {.key = FunctionKey(9), .label = "Orig F-Keys", .help_id = ""},
      {.key = console::kKeyF10,
       .label = "History",
       .help_id = "",
       .when = shown,
       .run = forms::Stay([this] { History(); })},
  };
}

void ContactScreen::OtherPrograms() {
  if (external::RunCustomProgram(record_) == external::CustomResult::kTaken && on_screen_) {
    ShowRecord();
  }
  (void)Save();
}

void ContactScreen::MoreKeys() { (void)forms::RunKeyMenu(menu_keys_); }

}  // namespace ov::contacts
