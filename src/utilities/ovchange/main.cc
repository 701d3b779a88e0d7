// ovchange: gives a company a new number throughout its database (renumber.h), on the screen
// "CHNGRF" of CONTROL.SYS, for the database the comm file names.

#include <cstdio>
#include <cstring>
#include <string>

#include "forms/form.h"
#include "forms/form_fields.h"
#include "forms/screen_keys.h"
#include "messages/messages.h"
#include "platform/console/console.h"
#include "platform/dos/path_text.h"
#include "program/start.h"
#include "records/record_number.h"
#include "records/screen_definition.h"
#include "records/volume_kinds.h"
#include "records/volume_records.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "ui/paint.h"
#include "ui/screen_writer.h"
#include "utilities/ovchange/contact_selection.h"
#include "utilities/ovchange/renumber.h"

namespace ov::change {
namespace {

constexpr char kUsage[] =
    "usage: ovchange COMMFILE\n"
    "       ovchange --help | --version\n"
    "\n"
    "Gives a company of the database the comm file names a new number, and with it its\n"
    "contacts and their activities; ov writes the comm file and starts it: ov ovchange.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the name and version of ovchange\n";

constexpr char kScreen[] = "CHNGRF";
constexpr int kMessageNoMainFiles = 264;
constexpr int kMessageNoActivities = 265;
constexpr int kMessageNoCodes = 267;

constexpr int kOldField = 0;
constexpr int kNewField = 1;
constexpr std::size_t kNumberWidth = 10;
constexpr int kNameRow = 10;
constexpr int kNameColumn = 41;
constexpr std::size_t kNameOffset = 12;
constexpr std::size_t kNameWidth = 30;
constexpr int kChangingRow = 18;

struct Program {
  ChangeFiles files;
  store::Handle control = 0;
  store::Handle codes = 0;
  std::array<Byte, 2 * kNumberWidth> numbers{};
};

ByteSpan Number(Program& p, int field) {
  return ByteSpan(p.numbers).subspan(field * kNumberWidth, kNumberWidth);
}
std::string Text(ConstByteSpan bytes) { return std::string(bytes.begin(), bytes.end()); }
bool IsBlank(ConstByteSpan bytes) {
  for (Byte b : bytes) {
    if (b != ' ' && b != 0) return false;
  }
  return true;
}

store::Handle OpenOrEnd(const std::string& directory, const char* name, int mode, int message) {
  std::string path = dos::JoinPath(directory, name);
  store::Handle handle = 0;
  if (store::OpenFile(path, mode, &handle) != 0) {
    (void)messages::Ask(message);
    program::EndProgram();
  }
  return handle;
}

void PaintForm(Program& p) {
  (void)records::LoadScreenDefinition(p.control, kScreen, TheSession().country_code);
  ui::PaintScreen();
  forms::ShowFields(0, 0, {ByteSpan(p.numbers), {}, {}, {}});
}

// The database's key table: the key number of P1.DAT that orders contacts by company.
int CompanyKey(store::Handle volume) {
  const Session& s = TheSession();
  std::array<Byte, records::kDatabaseRecordSize> database{};
  if (store::ReadRecord(volume,
                        records::VolumeKindKey(records::kDatabaseRecordKind, s.database_name),
                        database) != 0) {
    // The database's name, not the comm file's path: that is what is missing.
    console::Close();
    std::printf("The Database '%s' does not exist?\n", s.database_name.c_str());
    program::EndProgram();
  }
  std::array<Byte, records::kKeyTableRecordSize> keys{};
  store::ReportIfFailed(
      "read volume.sys", volume,
      store::ReadRecord(volume, records::VolumeKindKey(records::kKeyTableKind, s.database_name),
                        keys));
  return layout::GetSignedWord(keys, records::KeyTableField("company key"));
}

void Start(Program& p, const char* comm_path) {
  (void)program::StartFromCommFile(comm_path);
  std::string volume = records::kVolumeFileName;
  store::ReportIfFailed("open volume.sys", p.files.volume,
                        store::OpenFile(volume, store::kOpenNormal, &p.files.volume));
  p.files.company_key = CompanyKey(p.files.volume);
  std::string control = "CONTROL.SYS";
  store::ReportIfFailed("open control.sys", p.control,
                        store::OpenFile(control, store::kOpenReadOnly, &p.control));
  p.numbers.fill(' ');
  PaintForm(p);

  const Session& s = TheSession();
  p.files.p2 = OpenOrEnd(s.database_dir, "P2.DAT", store::kOpenNormal, kMessageNoMainFiles);
  p.files.p1 = OpenOrEnd(s.database_dir, "P1.DAT", store::kOpenNormal, kMessageNoMainFiles);
  p.files.p4 = OpenOrEnd(s.activity_dir, "P4.DAT", store::kOpenNormal, kMessageNoActivities);
  p.codes = OpenOrEnd(s.database_dir, "P3.DAT", store::kOpenReadOnly, kMessageNoCodes);
}

void Tell(const ChangeResult& result) {
  if (result.message != 0) (void)messages::Ask(result.message, {result.what, result.number});
}

// The company of the old number, by name at row 10, column 41; blank when there is none.
void ShowCompanyName(Program& p) {
  std::vector<Byte> company(std::max(store::RecordLength(p.files.p2), 5290), 0);
  std::string name(kNameWidth, ' ');
  const store::Status read = store::ReadRecord(p.files.p2, Text(Number(p, kOldField)), company);
  if (read != store::kKeyNotFound) store::ReportIfFailed("read", p.files.p2, read);
  if (read == 0)
    name.assign(company.begin() + kNameOffset, company.begin() + kNameOffset + kNameWidth);
  ui::WriteTextAt(kNameRow, kNameColumn, TheSession().colours.highlight, name);
}

// F7 on the old number: the company found through one of its contacts becomes the old
// number. Returns the field to go on with.
int Select(Program& p) {
  const std::string company =
      SelectCompany({.control = p.control, .volume = p.files.volume, .p1 = p.files.p1});
  if (!company.empty()) PutText(Number(p, kOldField), company);
  PaintForm(p);
  if (IsBlank(Number(p, kOldField))) return kOldField;
  records::NormaliseRecordNumber(Number(p, kOldField));
  forms::ShowFields(0, 0, {ByteSpan(p.numbers), {}, {}, {}});
  ShowCompanyName(p);
  return company.empty() ? kOldField : kNewField;
}

void Change(Program& p) {
  Tell(ChangeCompanyNumber(p.files, Text(Number(p, kOldField)), Text(Number(p, kNewField))));
  ui::ClearRect(10, 30, 12, 78);
  ui::ClearRect(kChangingRow, 1, kChangingRow, 78);
  p.numbers.fill(' ');
  forms::ShowFields(0, 0, {ByteSpan(p.numbers), {}, {}, {}});
}

[[noreturn]] void Run(const char* comm_path) {
  Program p;
  Start(p, comm_path);
  Tell(FinishOpenChange(p.files));
  ui::ClearRect(kChangingRow, 1, kChangingRow, 78);

  const forms::RecordBuffers buffers = {ByteSpan(p.numbers), {}, {}, {}};
  forms::FormCursor cursor;
  int start = kOldField;
  bool leave = false;
  int field = kOldField;
  const forms::ScreenKeys keys = {
      {.key = console::kKeyEsc, .run = [] { return true; }},
      {.key = console::FunctionKey(10), .run = [] { return true; }},
      {.key = console::FunctionKey(7),
       .when = [&] { return field == kOldField; },
       .run = forms::Stay([&] { start = Select(p); })},
      {.key = console::FunctionKey(9), .run = forms::Stay([&] {
                                         const int blank =
                                             IsBlank(Number(p, kOldField)) ? kOldField : kNewField;
                                         if (IsBlank(Number(p, blank))) {
                                           start = blank;
                                           return;
                                         }
                                         Change(p);
                                         start = kOldField;
                                       })},
  };
  while (!leave) {
    const console::KeyCode key = forms::Form(0, 0, start, cursor, buffers);
    field = cursor.edited;
    start = cursor.next;
    const forms::ScreenKey* entry = forms::FindKey(keys, key);
    if (entry == nullptr || key == console::FunctionKey(9)) {
      // Leaving a field: a blank number keeps the cursor, any other is normalised.
      const ByteSpan number = Number(p, field);
      if (IsBlank(number)) {
        start = field;
        if (key != console::FunctionKey(9)) continue;
      } else {
        records::NormaliseRecordNumber(number);
        forms::ShowFields(0, 0, buffers);
        if (field == kOldField) ShowCompanyName(p);
      }
    }
    leave = forms::RunKey(keys, key);
  }
  program::EndProgram();
}

}  // namespace
}  // namespace ov::change

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("ovchange " OV_VERSION "\n", stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(ov::change::kUsage, stdout);
    return 0;
  }
  if (argc > 1 && argv[1][0] == '-') {
    std::fprintf(stderr, "ovchange: unknown option %s (ovchange --help tells more)\n", argv[1]);
    return 2;
  }
  ov::change::Run(argc > 1 ? argv[1] : nullptr);
}
