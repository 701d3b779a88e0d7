// The field picker under scripted keys: full and short forms, coded marks, pages, letters,
// PgUp, Esc and a key typed ahead.

#include "dictionary/pick_field.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dictionary_fixture.h"

namespace ov::dictionary {
namespace {

using forms::RowText;
using forms::ScriptedKeys;
using forms::UserKeys;
using records::kContactDictionaryFile;
using records::kContactDictionaryKey;

constexpr std::string_view kChooseMore = "A letter chooses, PgUp goes back a pag";
constexpr std::string_view kChooseEnd = "End of the list: a letter chooses, PgU";

// Entries F00, F01, ... of type 0.
std::vector<Entry> Numbered(int n) {
  std::vector<Entry> entries;
  for (int k = 0; k < n; ++k)
    entries.push_back({"F" + std::string(k < 10 ? "0" : "") + std::to_string(k)});
  return entries;
}

class PickFieldTest : public DictionaryTest {
 protected:
  int Pick(std::string_view keys, const records::DictionaryBlock& dictionary, int first, int end,
           int offset, std::string_view file, bool full) {
    typed_ = std::make_unique<UserKeys>(ScriptedKeys(keys));
    ui::SetKeySource(typed_.get());
    return PickField(dictionary, first, end, offset, file, full);
  }
  std::string Question(std::size_t n) const { return RowText(typed_->ScreenAt(n), 22, 2, 39); }
  std::string Row(std::size_t n, int row, int first, int last) const {
    return RowText(typed_->ScreenAt(n), row, first, last);
  }

  std::unique_ptr<UserKeys> typed_;
};

TEST_F(PickFieldTest, FullFormShowsTypesWidthsAndBothCodedMarks) {
  const std::vector<Entry> entries = {
      {"Source", 1, 3},    // coded record "F"
      {"Industry", 1, 4},  // coded record "f": still coded here
      {"Stage", 1, 2},     // no coded record: plain
      {"Region", 2, 3},    // coded by its type
      {"District", 5, 4},  // Zoned with a coded record "F"
      {"Notes", 0, 60},    // Alpha with a coded record: types 1 and 5 only
      {"Phone", 11, 20},   // EUROPHON decides
      {"Revenue", 8, 7, 2},
  };
  MakeDictionary(kContactDictionaryFile, kContactDictionaryKey, entries);
  MakeCoded(kContactDictionaryFile, "Source", 'F', "S");
  MakeCoded(kContactDictionaryFile, "Industry", 'f', "I");
  MakeCoded(kContactDictionaryFile, "District", 'F', "D");
  MakeCoded(kContactDictionaryFile, "Notes", 'F', "N");
  const records::DictionaryBlock stored = Stored(kContactDictionaryKey, entries);
  const std::string before = console::Video().Text();

  for (const bool euro : {false, true}) {
    if (euro) setenv("EUROPHON", "1", 1);
    // The name is the database directory: DDB.SYS in it is read.
    ASSERT_EQ(Pick("c", stored, 0, 8, 21, "", true), 23);
    EXPECT_EQ(Row(0, 4, 0, 79), "    Field Description       Type" + std::string(24, ' ') +
                                    "Length" + std::string(18, ' '))
        << euro;
    const std::vector<std::string> lines = {
        "A [ 21] Source            ALPHA, Coded                   3",
        "B [ 22] Industry          ALPHA, Coded                   4",
        "C [ 23] Stage             ALPHA                          2",
        "D [ 24] Region            ALPHA, Coded                   3",
        "E [ 25] District          Zoned, Coded                   4",
        "F [ 26] Notes             Alpha                         60",
        euro ? "G [ 27] Phone             Int'l Phone Number            20"
             : "G [ 27] Phone             Phone Number                  14",
        "H [ 28] Revenue           Dollar                        12",
    };
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Row(0, 5 + i, 2, 59), lines[i]) << euro;
    EXPECT_EQ(Row(0, 13, 1, 78), std::string(78, ' '));
    EXPECT_EQ(Question(0), kChooseEnd);
    EXPECT_EQ(console::Video().Text().substr(300), before.substr(300));  // put back
  }
}

TEST_F(PickFieldTest, FullFormFindsTheCodedRecordsOfTheFileNamed) {
  std::filesystem::create_directory("dicts");
  const std::vector<Entry> entries = {{"Branch", 1, 3}};
  ASSERT_EQ(store::CreateFile("dicts\\DCB.SYS", 16, records::kDictionarySize, 18), 0);
  MakeCoded("dicts\\DCB.SYS", "Branch", 'F', "B");
  const records::DictionaryBlock stored = Stored(records::kCompanyDictionaryKey, entries);
  // Named with DCB: the company dictionary itself.
  ASSERT_EQ(Pick("<ESC>", stored, 0, 1, 21, "dicts\\DCB.SYS", true), 0);
  EXPECT_EQ(Row(0, 5, 2, 40), "A [ 21] Branch            ALPHA, Coded ");
  // Named by its directory: DDB.SYS there, which does not exist: plain.
  ASSERT_EQ(Pick("<ESC>", stored, 0, 1, 21, "dicts", true), 0);
  EXPECT_EQ(Row(0, 5, 2, 40), "A [ 21] Branch            ALPHA        ");
}

TEST_F(PickFieldTest, ShortFormPagesForwardAndBackAndChoosesByLetter) {
  const records::DictionaryBlock stored = Stored(kContactDictionaryKey, Numbered(40));
  console::SetCursor(5, 10);
  const std::string before = console::Video().Text();
  // Next page, next page (the last: 6 lines), back, back, back (stays on the first), "b".
  ASSERT_EQ(Pick("x<ENTER><PGUP><PGUP><PGUP>b", stored, 0, 40, 21, "DDB.SYS", false), 22);
  EXPECT_EQ(Row(0, 3, 40, 66), std::string(7, '\xDC') + " Fields " + std::string(12, '\xDC'));
  struct Moment {
    std::string question, first_line, last_line;
  } moments[] = {
      {std::string(kChooseMore), "A [ 21] F00            ", "Q [ 37] F16            "},
      {std::string(kChooseMore), "A [ 38] F17            ", "Q [ 54] F33            "},
      {std::string(kChooseEnd), "A [ 55] F34            ", "                       "},
      {std::string(kChooseMore), "A [ 38] F17            ", "Q [ 54] F33            "},
      {std::string(kChooseMore), "A [ 21] F00            ", "Q [ 37] F16            "},
      {std::string(kChooseMore), "A [ 21] F00            ", "Q [ 37] F16            "},
  };
  for (std::size_t n = 0; n < std::size(moments); ++n) {
    EXPECT_EQ(Question(n), moments[n].question) << n;
    EXPECT_EQ(Row(n, 4, 42, 64), moments[n].first_line) << n;
    EXPECT_EQ(Row(n, 20, 42, 64), moments[n].last_line) << n;
  }
  EXPECT_EQ(Row(2, 9, 42, 64), "F [ 60] F39            ");
  EXPECT_EQ(Row(2, 10, 42, 64), "                       ");
  EXPECT_EQ(console::Video().Text().substr(300), before.substr(300));
}

TEST_F(PickFieldTest, ShortFormLeavesAndStandsLeftOfARightCursor) {
  const records::DictionaryBlock stored = Stored(kContactDictionaryKey, Numbered(20));
  struct Case {
    const char* keys;
    int first;
    int result;
  } cases[] = {
      {"<ESC>", 0, 0},          // Esc on a full page
      {"Q", 0, 21 + 16},        // the last line of a full page, upper case
      {"xc", 0, 21 + 19},       // a letter of the last page
      {"xd", 0, 0},             // past the last page's 3 lines: leaves at the end
      {"x<ESC>", 0, 0},         // Esc at the end leaves too
      {"<PGUP>a", 5, 21 + 5},   // PgUp never goes before the first index
      {"x<PGUP>b", 2, 21 + 3},  // back from the end to the page of the first index
  };
  for (const Case& c : cases) {
    console::SetCursor(5, 50);
    EXPECT_EQ(Pick(c.keys, stored, c.first, 20, 21, "DDB.SYS", false), c.result) << c.keys;
    EXPECT_EQ(Row(0, 4, 3, 9),
              std::string("A [ ") + std::to_string(21 + c.first).substr(0, 2) + "]")
        << c.keys;  // at column 3
  }
}

// Ready at once, as keys typed ahead are.
class TypedAhead : public ui::KeySource {
 public:
  explicit TypedAhead(std::vector<console::KeyCode> keys) : keys_(std::move(keys)) {}
  bool KeyReady() override { return taken_ < keys_.size(); }
  console::KeyCode GetKey() override {
    if (taken_ == 1) screen_ = console::Video();
    return taken_ < keys_.size() ? keys_[taken_++] : console::kKeyEsc;
  }
  void AwaitKey(int) override {}
  console::CellGrid screen_;

 private:
  std::vector<console::KeyCode> keys_;
  std::size_t taken_ = 0;
};

TEST_F(PickFieldTest, AKeyTypedAheadStopsThePageAndIsDropped) {
  const records::DictionaryBlock stored = Stored(kContactDictionaryKey, Numbered(20));
  console::SetCursor(5, 10);
  // "b" stops the page after its first line and is dropped; "a" then chooses that line.
  TypedAhead keys({'b', 'a'});
  ui::SetKeySource(&keys);
  EXPECT_EQ(PickField(stored, 0, 20, 21, "DDB.SYS", false), 21);
  EXPECT_EQ(RowText(keys.screen_, 4, 42, 64), "A [ 21] F00            ");
  EXPECT_EQ(RowText(keys.screen_, 5, 42, 64), "                       ");
}

}  // namespace
}  // namespace ov::dictionary
