// A fixture for form tests: the message fixture's scratch system directory with the real
// messages of data/messages.txt, screen definitions built from field specs, a P3.DAT with
// both its keys, keys typed as a user types them, and golden screens.

#ifndef OV_TESTS_FORMS_FORMS_FIXTURE_H_
#define OV_TESTS_FORMS_FORMS_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "forms/field_entry.h"
#include "forms/test_screen.h"
#include "messages/messages_fixture.h"
#include "platform/console/key_names.h"
#include "platform/layout.h"
#include "platform/recman/engine.h"
#include "testing/child_process.h"
#include "tools/ovsetup/message_catalogue.h"

namespace ov::forms {

using console::KeyCode;

// Keys typed by a user who waits for the program: a key becomes ready only once the program
// waits for one (so a listing is never interrupted by typing ahead). After the keys run out
// every key is ESC; a program that asks for 1000 keys more fails the test.
class UserKeys : public ui::KeySource {
 public:
  explicit UserKeys(std::vector<KeyCode> keys) : keys_(std::move(keys)) {}
  bool KeyReady() override { return ready_; }
  KeyCode GetKey() override {
    ready_ = false;
    screens_.push_back(console::Video());
    cursors_.push_back({console::CursorRow(), console::CursorColumn()});
    if (taken_ < keys_.size()) return keys_[taken_++];
    if (++extra_ > 1000) {
      ADD_FAILURE() << "the program keeps asking for keys";
      std::abort();
    }
    return console::kKeyEsc;
  }
  void AwaitKey(int) override { ready_ = true; }

  std::size_t taken() const { return taken_; }
  // The screen as it was when key n was taken.
  const console::CellGrid& ScreenAt(std::size_t n) const { return screens_.at(n); }
  // Where the cursor stood when key n was taken.
  std::pair<int, int> CursorAt(std::size_t n) const { return cursors_.at(n); }

 private:
  std::vector<KeyCode> keys_;
  std::size_t taken_ = 0;
  int extra_ = 0;
  bool ready_ = false;
  std::vector<console::CellGrid> screens_;
  std::vector<std::pair<int, int>> cursors_;
};

// Keys in the key syntax of the macro file and the headless console: "ab<ENTER><F10>".
inline std::vector<KeyCode> ScriptedKeys(std::string_view script) {
  std::vector<KeyCode> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '<') {
      const std::size_t end = script.find('>', i);
      keys.push_back(console::LookupKeyName(script.substr(i + 1, end - i - 1)).code);
      i = end;
    } else {
      keys.push_back(static_cast<unsigned char>(script[i]));
    }
  }
  return keys;
}

// Columns first ... last of a row of a screen, one byte a cell (NUL as a blank).
inline std::string RowText(const console::CellGrid& screen, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    const std::uint8_t c = screen.Get(row, column).character;
    text += c == 0 ? ' ' : static_cast<char>(c);
  }
  return text;
}

class FormsTest : public ui::MessagesTest {
 protected:
  void SetUp() override {
    MessagesTest::SetUp();
    setup::MessageCatalogue catalogue;
    ASSERT_EQ(setup::ParseMessageCatalogue(
                  ov::testing::ReadFile(OV_SOURCE_DIR "/data/messages.txt"), &catalogue),
              "");
    WriteMessages(catalogue);
    for (auto& buffer : storage_) buffer.fill(' ');
    for (int i = 0; i < kRecordBuffers; ++i) buffers_[i] = storage_[i];
    unsetenv("NAME-SORT");
  }
  void TearDown() override {
    unsetenv("NAME-SORT");
    MessagesTest::TearDown();
  }

  // Loads a screen definition with these fields, key labels and painted text.
  static void LoadForm(const std::vector<FieldSpec>& fields,
                       const std::array<std::string, 10>& labels = {},
                       std::string_view painted = std::string_view("\x1b\x00\x00", 3)) {
    LoadTestScreen(fields, labels, painted);
  }

  // P3.DAT in the current directory, with key 0 (kind and code, bytes 2-11) and key 1 (kind,
  // description, kind and code), and a record for each (key, description).
  static void MakeCodes(const std::vector<std::pair<std::string, std::string>>& codes) {
    constexpr int kRecordSize = 60;
    recman::FileSpec spec;
    spec.record_length = kRecordSize;
    for (int c = 0; c < 256; ++c) spec.alternate[c] = static_cast<std::uint8_t>(std::toupper(c));
    spec.keys.push_back({{{2, 10, recman::kKeyAlternate}}});
    spec.keys.push_back({{{2, 1, recman::kKeyAlternate | recman::kKeySegmented},
                          {12, 20, recman::kKeyAlternate | recman::kKeySegmented},
                          {2, 10, recman::kKeyAlternate}}});
    const std::string path = (std::filesystem::current_path() / "P3.DAT").string();
    ASSERT_EQ(store::EngineFor(path).Create(path, spec), 0);
    ASSERT_EQ(store::EnterInParameterFile("P3.DAT", 10, kRecordSize, kRecordSize), 0);
    std::string name = "P3.DAT";
    store::Handle handle = 0;
    ASSERT_EQ(store::OpenFile(name, store::kOpenNormal, &handle), 0);
    for (const auto& [key, description] : codes) {
      // Keys are written as the system writes them: the key text, then blanks.
      std::vector<Byte> record(kRecordSize, ' ');
      EncodeFixed16(ByteSpan(record), kRecordSize);
      std::copy(key.begin(), key.end(), record.begin() + 2);
      PutText(ByteSpan(record).subspan(12, 20), description);
      ASSERT_EQ(
          store::WriteRecord(handle, std::string(record.begin() + 2, record.begin() + 12), record),
          0);
    }
    ASSERT_EQ(store::CloseFile(handle), 0);
  }

  // Compares the screen, without the clock (row 2, columns 68-77), with the golden file
  // tests/forms/golden/<name>.txt; with OV_UPDATE_GOLDEN set the file is written instead.
  static void ExpectScreen(const std::string& name,
                           const console::CellGrid& screen = console::Video()) {
    console::CellGrid shown = screen;
    for (int column = 68; column < 78; ++column) shown.Set(2, column, console::kBlankCell);
    const std::string path = OV_SOURCE_DIR "/tests/forms/golden/" + name + ".txt";
    if (std::getenv("OV_UPDATE_GOLDEN") != nullptr) {
      ov::testing::WriteFile(path, shown.Text());
      return;
    }
    EXPECT_EQ(shown.Text(), ov::testing::ReadFile(path)) << "golden screen " << path;
  }

  // The text of `width` bytes of buffer 0 from `offset`.
  std::string Value(int offset, int width, int buffer = 0) const {
    return std::string(reinterpret_cast<const char*>(storage_[buffer].data()) + offset, width);
  }
  void SetValue(int offset, std::string_view text, int buffer = 0) {
    std::copy(text.begin(), text.end(), storage_[buffer].begin() + offset);
  }

  std::array<std::array<Byte, 400>, kRecordBuffers> storage_{};
  RecordBuffers buffers_;
};

}  // namespace ov::forms

#endif  // OV_TESTS_FORMS_FORMS_FIXTURE_H_
