// A fixture for building selections and running batch steps in process, on a demo
// installation made by ovsetup: the system directory is the current directory, the session
// names the demo database, the task file holds the tasks each test defines, and keys come
// from a list, ready only when the program waits for one (so nothing interrupts a scan)
// unless a test types ahead.

#ifndef OV_TESTS_SELECTION_SELECTION_FIXTURE_H_
#define OV_TESTS_SELECTION_SELECTION_FIXTURE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "criteria/criteria_block.h"
#include "external/printer_records.h"
#include "platform/console/keys.h"
#include "platform/layout.h"
#include "records/activity_record.h"
#include "records/contact_record.h"
#include "records/field_dictionary.h"
#include "selection/selection_builder.h"
#include "selection/selection_file.h"
#include "selection/step_context.h"
#include "selection/task_records.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"
#include "tools/ovsetup/task_definitions.h"
#include "ui/keyboard.h"
#include "ui/screen_fixture.h"

namespace ov::selection {

// Keys for the questions the program asks; with `typed_at` n > 0 the first is typed ahead,
// ready at the n-th look at the keyboard.
class AnswerKeys : public ui::KeySource {
 public:
  explicit AnswerKeys(std::vector<console::KeyCode> keys, int typed_at = 0)
      : keys_(std::move(keys)), typed_at_(typed_at) {}
  bool KeyReady() override {
    if (typed_at_ > 0 && --typed_at_ == 0) ready_ = true;
    return ready_;
  }
  console::KeyCode GetKey() override {
    ready_ = false;
    return taken_ < keys_.size() ? keys_[taken_++] : console::kKeyEsc;
  }
  void AwaitKey(int) override { ready_ = true; }

 private:
  std::vector<console::KeyCode> keys_;
  std::size_t taken_ = 0;
  int typed_at_;
  bool ready_ = false;
};

// A contact as the tests compare it.
struct Contact {
  std::string number;        // 10 characters
  std::vector<Byte> record;  // as stored
  std::string Text(int offset, int width) const {
    std::string t(record.begin() + offset, record.begin() + offset + width);
    for (char& c : t) c = c == 0 ? ' ' : c;
    return t;
  }
  double Number(int offset) const {
    return layout::GetDouble(record,
                             {"v", static_cast<std::size_t>(offset), 8, layout::Kind::kDouble});
  }
};

// Codes shown as "<n>" (code 0 and 1 with a line end), codes 2-4 empty: margins are blanks.
inline std::vector<Byte> VisiblePrinter() {
  std::vector<Byte> record(external::kPrinterDefinitionSize, 0);
  EncodeFixed16(record, external::kPrinterDefinitionSize);
  const std::string key = external::PrinterKey("SHOW");
  std::copy(key.begin(), key.end(), record.begin() + 2);
  for (int n = 0; n < external::kPrinterCodes; ++n) {
    if (n >= 2 && n <= 4) continue;
    const std::string code = "<" + std::to_string(n) + ">" + (n <= 1 ? "\n" : "");
    std::copy(code.begin(), code.end(), record.begin() + 40 + 30 * n);
  }
  return record;
}

class SelectionTest : public ui::ScreenTest {
 protected:
  static constexpr int kContacts = 0;  // the demo's size (ovsetup --demo)

  void SetUp() override { SetUpWith(0); }

  // A demo installation, or one generated with `contacts` contacts when not 0.
  void SetUpWith(int contacts) {
    ScreenTest::SetUp();
    old_ = std::filesystem::current_path();
    const std::string sys = dir_ / "sys";
    if (contacts == 0) {
      ASSERT_EQ(ov::testing::MakeDemo(sys), 0);
    } else {
      ASSERT_EQ(ov::testing::RunProgram(
                    {ov::testing::OvSetupPath(), "--generate", std::to_string(contacts), sys},
                    {"/", {}, sys + ".setup"}),
                0);
    }
    std::filesystem::current_path(sys);
    Session& s = TheSession();
    s.users = 1;
    s.database_dir = "SALES";
    s.activity_dir = "SALES";
    s.definitions_dir = "SALES";
    s.user_id = "NNN";
    s.multi_contact = 'Y';
    s.owner_checks = 0;
    s.access_level = 0;
    s.follow_up_rule = 0;
    s.abort_flag = 0;
    ASSERT_EQ(store::Initialise(), 0);
    ASSERT_TRUE(records::LoadDictionary(records::kContactDictionaryFile, &contacts_));
    ASSERT_TRUE(records::LoadDictionary(records::kCompanyDictionaryFile, &companies_));
  }
  void TearDown() override {
    ui::SetKeySource(nullptr);
    (void)store::CloseAll();
    std::filesystem::current_path(old_);
    TheSession().abort_flag = 0;
    ScreenTest::TearDown();
  }

  // Writes the tasks of the text form into the demo's P7.DAT, with these records added or
  // replaced (by their 12-byte key, which starts at offset 2).
  void DefineTasks(const std::string& text, const std::vector<std::vector<Byte>>& extra = {}) {
    setup::TaskRecords records;
    ASSERT_EQ(setup::ParseTaskDefinitions(text, &records), "");
    for (const auto& record : extra)
      records[std::string(record.begin() + 2, record.begin() + 14)] = record;
    (void)store::CloseAll();
    ASSERT_EQ(store::Initialise(), 0);
    ASSERT_EQ(setup::WriteTaskFile("SALES", records), "");
  }

  // Builds the selection of task `id` with these answers; its result. The path left is in
  // path_.
  int Build(const std::string& id, std::vector<console::KeyCode> keys = {}, int typed_at = 0) {
    AnswerKeys answers(std::move(keys), typed_at);
    ui::SetKeySource(&answers);
    const std::vector<Byte> header = Header(id);
    SelectionRequest request;
    request.p7 = OpenP7();
    request.header = header;
    request.contacts = &contacts_;
    request.companies = &companies_;
    request.attended = !TaskHeader(header).Unattended();
    std::string path = SelectionPath();
    const int result = BuildTaskSelection(request, &path);
    (void)store::CloseFile(request.p7);
    ui::SetKeySource(nullptr);
    path_ = path;
    return result;
  }

  // Runs a step of task `id` over the selection at path_ (empty: none) with this detail,
  // restart record (kept in memory) and argument; its result.
  int RunStep(int (*step)(const StepContext&), const std::string& id, ConstByteSpan detail,
              std::vector<Byte>* restart, std::vector<console::KeyCode> keys = {}, int typed_at = 0,
              std::string_view argument = {}) {
    AnswerKeys answers(std::move(keys), typed_at);
    ui::SetKeySource(&answers);
    const std::vector<Byte> header = Header(id);
    StepContext context;
    context.p7 = OpenP7();
    context.selection_path = path_;
    context.step_number = 1;
    context.argument = argument;
    context.detail = detail;
    context.restart = *restart;
    context.header = header;
    context.contacts = &contacts_;
    context.companies = &companies_;
    context.attended = !TaskHeader(header).Unattended();
    const int result = step(context);
    (void)store::CloseFile(context.p7);
    ui::SetKeySource(nullptr);
    return result;
  }
  static std::vector<Byte> FreshRestart(const std::string& id) {
    std::vector<Byte> restart(kRestartSize, 0);
    PrepareRestart(id, restart);
    return restart;
  }

  // Sets bytes of contact `number` in P1.DAT (or of the record of another file), by offset.
  void Change(const std::string& number, const std::map<int, std::string>& fields,
              std::string path = "SALES\\P1.DAT") {
    store::Handle p1 = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &p1), 0);
    std::vector<Byte> record(records::kContactBufferSize);
    ASSERT_EQ(store::ReadRecord(p1, number, record), 0);
    for (const auto& [offset, bytes] : fields) {
      std::copy(bytes.begin(), bytes.end(), record.begin() + offset);
    }
    record.resize(DecodeFixed16(record));
    ASSERT_EQ(store::WriteRecord(p1, number, record), 0);
    ASSERT_EQ(store::CloseFile(p1), 0);
  }
  static std::string Padded(const std::string& text, std::size_t width) {
    std::string padded = text;
    padded.resize(width, ' ');
    return padded;
  }
  static std::string Double(double value) {
    std::string bytes(8, '\0');
    layout::PutDouble(std::span(reinterpret_cast<Byte*>(bytes.data()), 8),
                      {"v", 0, 8, layout::Kind::kDouble}, value);
    return bytes;
  }

  // The task header of `id`.
  std::vector<Byte> Header(const std::string& id) {
    std::vector<Byte> header(kTaskHeaderSize, 0);
    store::Handle p7 = OpenP7();
    EXPECT_EQ(store::ReadRecord(p7, HeaderKey(id), header), 0);
    (void)store::CloseFile(p7);
    return header;
  }
  store::Handle OpenP7() {
    std::string path = "SALES\\P7.DAT";
    store::Handle h = 0;
    EXPECT_EQ(store::OpenFile(path, store::kOpenNormal, &h), 0);
    return h;
  }

  // A criteria record of task `id`: the expression, conditions (field, operator, value as
  // text or, for numbers, a double) and classes.
  struct Cond {
    int field;
    const char* op;
    std::string text;
    double number = 0;
    bool is_number = false;
    char field_class = ' ';
  };
  static std::vector<Byte> CriteriaRecord(const std::string& id, const std::string& expression,
                                          const std::vector<Cond>& conds) {
    std::vector<Byte> r(kCriteriaSize, 0);
    EncodeFixed16(r, kCriteriaSize);
    const std::string key = CriteriaKey(id);
    std::memcpy(r.data() + 2, key.data(), 12);
    criteria::Criteria c;
    c.expression.fill(' ');
    std::memcpy(c.expression.data(), expression.data(), expression.size());
    for (std::size_t i = 0; i < conds.size(); ++i) {
      criteria::Condition& k = c.conditions[i];
      k.field = conds[i].field;
      k.op = conds[i].op;
      k.value.fill(' ');
      if (conds[i].is_number) {
        k.value.fill(0);
        layout::PutDouble(k.value, {"v", 0, 8, layout::Kind::kDouble}, conds[i].number);
      } else {
        std::memcpy(k.value.data(), conds[i].text.data(), conds[i].text.size());
      }
      r[criteria::kTaskClassesOffset + i] = static_cast<Byte>(conds[i].field_class);
    }
    criteria::EncodeCriteria(c, std::span(r).subspan(criteria::kTaskCriteriaOffset));
    return r;
  }

  // Every contact, in the order of key `key_number`.
  std::vector<Contact> Contacts(int key_number = 0) {
    std::vector<Contact> all;
    std::string path = "SALES\\P1.DAT";
    store::Handle p1 = 0;
    EXPECT_EQ(store::OpenFile(path, store::kOpenReadOnly, &p1), 0);
    (void)store::Start(p1, key_number, "");
    std::vector<Byte> record(records::kContactBufferSize);
    while (store::ReadNext(p1, record) == 0) {
      Contact c;
      c.number.assign(record.begin() + 2, record.begin() + 12);
      c.record.assign(record.begin(), record.begin() + DecodeFixed16(record));
      all.push_back(c);
    }
    (void)store::CloseFile(p1);
    return all;
  }

  static std::map<std::string, Contact> ByNumber(const std::vector<Contact>& all) {
    std::map<std::string, Contact> map;
    for (const Contact& c : all) map[c.number] = c;
    return map;
  }

  // Every activity by its key (contact, date, sequence), in its working form.
  static std::map<std::string, records::ActivityWorkingForm> Activities() {
    std::map<std::string, records::ActivityWorkingForm> all;
    std::string path = "SALES\\P4.DAT";
    store::Handle p4 = 0;
    EXPECT_EQ(store::OpenFile(path, store::kOpenReadOnly, &p4), 0);
    records::ActivityStoredForm stored{};
    (void)store::Start(p4, 0, "");
    while (store::ReadNext(p4, stored) == 0) {
      all[std::string(stored.begin() + 2, stored.begin() + 21)] = records::FromStoredForm(stored);
    }
    (void)store::CloseFile(p4);
    return all;
  }

  // The entries of the selection file: the contact's record number and the entry's key.
  std::vector<std::pair<std::string, std::string>> Selection() {
    std::vector<std::pair<std::string, std::string>> entries;
    std::string p1_path = "SALES\\P1.DAT", sort_path = "SALES\\NNNP8.SRT";
    store::Handle p1 = 0, sort = 0;
    if (store::OpenFile(sort_path, store::kOpenReadOnly, &sort) != 0) return entries;
    EXPECT_EQ(store::OpenFile(p1_path, store::kOpenReadOnly, &p1), 0);
    std::vector<Byte> record(records::kContactBufferSize);
    while (store::ReadNextViaSortFile(p1, sort, record) == 0) {
      std::string key;
      (void)store::CurrentKey(sort, &key);
      entries.emplace_back(std::string(record.begin() + 2, record.begin() + 12), key);
    }
    (void)store::CloseFile(p1);
    (void)store::CloseFile(sort);
    return entries;
  }
  std::vector<std::string> SelectedNumbers() {
    std::vector<std::string> numbers;
    for (const auto& [number, key] : Selection()) numbers.push_back(number);
    return numbers;
  }

  ov::testing::TempDir dir_;
  std::filesystem::path old_;
  std::string path_;
  records::DictionaryBlock contacts_{}, companies_{};
};

}  // namespace ov::selection

#endif  // OV_TESTS_SELECTION_SELECTION_FIXTURE_H_
