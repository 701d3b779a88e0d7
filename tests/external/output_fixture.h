// A fixture for output tests: a demo installation (ovsetup --demo) that is the current
// directory, the record manager initialised, a current printer definition chosen by the
// test, and keys typed from a script with every question asked remembered.

#ifndef OV_TESTS_EXTERNAL_OUTPUT_FIXTURE_H_
#define OV_TESTS_EXTERNAL_OUTPUT_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "external/file_locks.h"
#include "external/printer_records.h"
#include "forms/forms_fixture.h"
#include "messages/messages.h"
#include "messages/messages_fixture.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "testing/programs.h"
#include "testing/temp_dir.h"
#include "ui/screen_fixture.h"

namespace ov::external {

class OutputTest : public ui::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    old_directory_ = std::filesystem::current_path();
    system_ = dir_ / "sys";
    ASSERT_EQ(ov::testing::MakeDemo(system_), 0);
    std::filesystem::current_path(system_);
    Session& s = TheSession();
    s.users = 1;
    s.user_id = "ABC";
    s.abort_flag = 0;
    s.printer_definition.fill(0);
    s.printer_table.fill('?');
    ASSERT_EQ(store::Initialise(), 0);
    TEST_SetLockPause(1);
    Type("");
  }
  void TearDown() override {
    ui::SetKeySource(nullptr);
    (void)store::CloseAll();
    std::filesystem::current_path(old_directory_);
    for (const char* name : {"OV_LPT1", "OV_LPT2", "OV_LPT3"}) unsetenv(name);
    ScreenTest::TearDown();
  }

  // Keys in the headless key syntax ("ab<ENTER><F9>"); Esc once they run out.
  void Type(std::string_view script) {
    keys_ = std::make_unique<ui::TypedKeys>(forms::ScriptedKeys(script));
    ui::SetKeySource(keys_.get());
  }

  // How many times message `number` was asked (shown on row 22 from column 2 when a key was
  // taken).
  int Asked(int number, messages::MessageArgs args = {}) const {
    std::string text = messages::FormatMessage(number, args);
    int count = 0;
    for (std::size_t i = 0; i < keys_->moments().size(); ++i) {
      if (keys_->Row(i, 22, 2).starts_with(text)) ++count;
    }
    return count;
  }

  static ByteSpan Definition() { return ByteSpan(TheSession().printer_definition); }

  static void Choose(char destination, std::string_view file_name = "") {
    layout::PutByte(Definition(), PrinterField("destination"), static_cast<Byte>(destination));
    layout::PutText(Definition(), PrinterField("file name"), file_name);
  }

  // Sets printer code n to these bytes, the rest of its 30 bytes zero.
  static void SetCode(int n, std::string_view bytes) {
    ByteSpan code = layout::Bytes(Definition(), PrinterField("codes"), n);
    std::fill(code.begin(), code.end(), Byte{0});
    std::copy(bytes.begin(), bytes.end(), code.begin());
  }

  ov::testing::TempDir dir_;
  std::string system_;
  std::filesystem::path old_directory_;
  std::unique_ptr<ui::TypedKeys> keys_;
};

}  // namespace ov::external

#endif  // OV_TESTS_EXTERNAL_OUTPUT_FIXTURE_H_
