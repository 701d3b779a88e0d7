// A fixture for the find tests: one demo installation made by ovsetup for the whole suite,
// a session read from the comm file ov writes for it, the record files open in process, and
// keys typed as a user who waits for the program types them.

#ifndef OV_TESTS_FIND_DEMO_FIXTURE_H_
#define OV_TESTS_FIND_DEMO_FIXTURE_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "find/find_screen.h"
#include "forms/forms_fixture.h"
#include "platform/dos/path_text.h"
#include "program/comm_file.h"
#include "records/contact_record.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"
#include "ui/keyboard.h"

namespace ov::find {

class DemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing::TempDir;
    const std::string sys = *dir_ / "demo";
    ASSERT_EQ(testing::MakeDemo(sys), 0);
    const std::string comm = *dir_ / "comm";
    ASSERT_EQ(testing::RunProgram(
                  {testing::OvPath(), "--system", sys, "--comm", comm, "--keep-comm", "/bin/true"},
                  {"", {}, *dir_ / "ov"}),
              0)
        << testing::ReadFile(*dir_ / "ov.err");
    ASSERT_EQ(chdir(sys.c_str()), 0);
    ASSERT_EQ(store::Initialise(), 0);
    const std::string image = testing::ReadFile(comm);
    ASSERT_EQ(image.size(), program::kCommFileSize);
    Session& session = TheSession();
    program::DecodeCommFile(
        ConstByteSpan(reinterpret_cast<const Byte*>(image.data()), image.size()), &session);
    session.screen_block = std::make_unique<std::array<std::uint8_t, kScreenBlockSize>>();
    files_.browse.records = Open(dos::JoinPath(session.database_dir, "P1.DAT"));
    files_.volume = Open("VOLUME.SYS");
    files_.control = Open("CONTROL.SYS");
  }
  static void TearDownTestSuite() {
    (void)store::CloseAll();
    delete dir_;
  }
  void SetUp() override {
    TheSession().current_browse = 0;
    TheSession().last_find_key = -1;
    record_.fill(0);
  }
  void TearDown() override { ui::SetKeySource(nullptr); }

  static store::Handle Open(std::string path) {
    store::Handle handle = 0;
    EXPECT_EQ(store::OpenFile(path, store::kOpenNormal, &handle), 0) << path;
    return handle;
  }

  // Types `script` (key syntax: "bak<F9>x") from now on.
  void Type(std::string_view script) {
    keys_ = std::make_unique<forms::UserKeys>(forms::ScriptedKeys(script));
    ui::SetKeySource(keys_.get());
  }
  // The screen when key n of the script was taken.
  const console::CellGrid& ScreenAt(std::size_t n) const { return keys_->ScreenAt(n); }
  static std::string Row(const console::CellGrid& screen, int row) {
    return forms::RowText(screen, row, 0, console::kColumns - 1);
  }

  // The record numbers and last names of contacts in last-name order whose last name
  // `keep` keeps.
  struct Contact {
    std::string number, name;
    bool operator==(const Contact&) const = default;
    friend void PrintTo(const Contact& c, std::ostream* out) { *out << c.number << " " << c.name; }
  };
  template <typename Keep>
  static std::vector<Contact> Contacts(Keep keep) {
    std::vector<Contact> contacts;
    const store::Handle p1 = files_.browse.records;
    (void)store::Start(p1, kLastNameKey, "");
    records::ContactRecord contact{};
    while (store::ReadNext(p1, contact) == 0) {
      const std::string name = LastName(contact);
      if (keep(name)) contacts.push_back({Number(contact), name});
    }
    return contacts;
  }
  static std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  static std::string LastName(ConstByteSpan contact) {
    return Trimmed(layout::GetText(contact, records::contact::kLastName));
  }
  static std::string Number(ConstByteSpan contact) {
    return layout::GetText(contact, records::contact::kNumber);
  }

  static constexpr int kLastNameKey = 2;
  // From the first key of the find screen to the last-name key.
  static constexpr char kToLastName[] = "<DN><DN>";

  static testing::TempDir* dir_;
  static FindFiles files_;
  std::unique_ptr<forms::UserKeys> keys_;
  records::ContactRecord record_{};
  BrowseStates states_;
};

inline testing::TempDir* DemoTest::dir_ = nullptr;
inline FindFiles DemoTest::files_;

}  // namespace ov::find

#endif  // OV_TESTS_FIND_DEMO_FIXTURE_H_
