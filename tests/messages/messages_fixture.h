// A fixture for message and help tests: the screen fixture plus a scratch system directory
// that is the current directory (with UPPER.ALT, so that record files can be made there), the
// record manager initialised, and keys typed from a list.

#ifndef OV_TESTS_UI_MESSAGES_FIXTURE_H_
#define OV_TESTS_UI_MESSAGES_FIXTURE_H_

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/console/cell_grid.h"
#include "platform/console/console.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "testing/temp_dir.h"
#include "tools/ovsetup/help_pages.h"
#include "tools/ovsetup/message_catalogue.h"
#include "ui/keyboard.h"
#include "ui/screen_fixture.h"

namespace ov::ui {

// Keys typed one after another; Esc once they run out. Remembers the screen and the cursor
// at the moment each key is taken.
class TypedKeys : public KeySource {
 public:
  struct Moment {
    console::CellGrid screen;
    int cursor_row, cursor_column;
  };

  explicit TypedKeys(std::vector<KeyCode> keys) : keys_(std::move(keys)) {}
  bool KeyReady() override { return true; }
  KeyCode GetKey() override {
    moments_.push_back({console::Video(), console::CursorRow(), console::CursorColumn()});
    return taken_ < keys_.size() ? keys_[taken_++] : console::kKeyEsc;
  }
  void AwaitKey(int) override {}

  const std::vector<Moment>& moments() const { return moments_; }
  // Columns first ... last of a row of the screen when key `n` was taken.
  std::string Row(std::size_t n, int row, int first = 0, int last = console::kColumns - 1) const {
    std::string text;
    for (int column = first; column <= last; ++column) {
      const std::uint8_t c = moments_.at(n).screen.Get(row, column).character;
      text += c == 0 ? ' ' : static_cast<char>(c);
    }
    return text;
  }

 private:
  std::vector<KeyCode> keys_;
  std::size_t taken_ = 0;
  std::vector<Moment> moments_;
};

class MessagesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    old_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    std::string table =
        "\xAC"
        "UPPER   ";
    for (int c = 0; c < 256; ++c) table += static_cast<char>(std::toupper(c));
    std::ofstream("UPPER.ALT", std::ios::binary) << table;
    TheSession().users = 1;
    ASSERT_EQ(store::Initialise(), 0);
  }
  void TearDown() override {
    SetKeySource(nullptr);
    (void)store::CloseAll();
    std::filesystem::current_path(old_directory_);
    ScreenTest::TearDown();
  }

  // MESSAGES.SYS in the current directory with these messages.
  static void WriteMessages(const setup::MessageCatalogue& catalogue) {
    ASSERT_EQ(setup::WriteMessageFile("", catalogue), "");
  }
  // HELP.SYS in the current directory with these pages.
  static void WriteHelp(const std::vector<setup::HelpPage>& pages) {
    ASSERT_EQ(setup::WriteHelpFile("", pages), "");
  }

  ov::testing::TempDir dir_;
  std::filesystem::path old_directory_;
};

}  // namespace ov::ui

#endif  // OV_TESTS_UI_MESSAGES_FIXTURE_H_
