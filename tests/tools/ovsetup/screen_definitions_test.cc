// The screen definitions of the installation data: each compiles, writes back to the same
// text, shows every field on the screen without overlapping another, keeps every value inside
// the record its screen edits, has the fields the screens' code relies on where it expects
// them, puts every contact and company field on the field its data dictionary names, names
// only help pages the installation has, and loads through the program's own loader.

#include "tools/ovsetup/screen_definitions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "external/email_records.h"
#include "external/printer_records.h"
#include "forms/field_entry.h"
#include "forms/field_types.h"
#include "messages/messages_fixture.h"
#include "platform/console/cell_grid.h"
#include "records/activity_record.h"
#include "records/company_record.h"
#include "records/contact_record.h"
#include "records/field_dictionary.h"
#include "records/screen_definition.h"
#include "records/volume_kinds.h"
#include "tools/ovsetup/catalogue_text.h"
#include "tools/ovsetup/database_files.h"
#include "tools/ovsetup/dictionary_text.h"
#include "tools/ovsetup/help_pages.h"
#include "ui/paint.h"
#include "ui/screen_block.h"

namespace ov::setup {
namespace {

namespace fs = std::filesystem;

constexpr char kDatabase[] = "SALES     ";
const fs::path kScreens = fs::path(OV_SOURCE_DIR) / "data" / "screens";

std::map<std::string, std::string> SourceTexts() {
  std::map<std::string, std::string> texts;
  for (const fs::directory_entry& entry : fs::directory_iterator(kScreens)) {
    if (entry.path().extension() != ".txt") continue;
    std::string text;
    EXPECT_TRUE(ReadTextFile(entry.path().string(), &text));
    texts[entry.path().filename().string()] = text;
  }
  return texts;
}

ScreenRecord Compiled(const std::string& text) {
  ScreenRecord screen;
  EXPECT_EQ(ParseScreenDefinition(text, kDatabase, &screen), "");
  return screen;
}

// The record buffers each screen's caller passes, by source file: contact screens (and the
// contact's system fields and next letter) edit a contact with its company and the screen's
// work area (the name line at 0, the record count at 65); the activity screen an activity,
// its contact and the name line; company screens a company. The other screens of
// CONTROL.SYS edit one buffer each, laid out in data/screens/README.md.
const std::map<std::string, std::vector<std::size_t>>& BufferSizes() {
  static const std::map<std::string, std::vector<std::size_t>> sizes = [] {
    const std::vector<std::size_t> contact = {records::kContactBufferSize,
                                              records::kCompanyBufferSize, 187};
    const std::vector<std::size_t> company = {records::kCompanyBufferSize};
    return std::map<std::string, std::vector<std::size_t>>{
        {"volume-02.txt", contact},
        {"volume-03.txt", contact},
        {"volume-09.txt", contact},
        {"volume-34.txt", contact},
        {"volume-04.txt", {records::kActivityWorkingSize, records::kContactBufferSize, 65}},
        {"volume-31.txt", company},
        {"volume-32.txt", company},
        {"volume-33.txt", company},
        {"control-SYSTEM.txt", contact},
        {"control-OVPM20.txt", contact},
        {"control-OVPM07.txt", {52}},
        {"control-OVPM13.txt", {18}},
        {"control-OVPM14.txt", {18}},
        {"control-OVPM15.txt", {32}},
        {"control-OVPM16.txt", {32}},
        {"control-OPFM42.txt", {32}},
        {"control-OVPM18.txt", {704}},
        {"control-OVWP18.txt", {704}},
        {"control-OVPM19.txt", {704}},
        {"control-OVPM21.txt", {15}},
        {"control-OPFM39.txt", {916}},
        {"control-OPFM43.txt", {9 * 60}},
        {"control-CHNGRF.txt", {20}},
        {"control-CHNG01.txt", {44}},
        {"control-SETCMP.txt", {26}},
        {"control-SETREF.txt", {26}},
        {"control-PRINTR.txt", {external::kPrinterDefinitionSize}},
        {"control-EMAIL.txt", {external::kEmailFormSize}},
        {"control-OPFM41.txt", contact}};
  }();
  return sizes;
}

std::vector<forms::FieldEntry> Entries(const ScreenRecord& screen, std::vector<Byte>* block) {
  block->assign(screen.record.begin() + records::kScreenDefinitionKeyWidth, screen.record.end());
  EncodeFixed16(ByteSpan(*block), static_cast<std::uint16_t>(block->size()));
  std::vector<forms::FieldEntry> entries;
  for (ConstByteSpan entry : ui::FieldEntries(ConstByteSpan(*block))) entries.emplace_back(entry);
  return entries;
}

// The columns a field's value takes on the screen.
int DisplayWidth(const forms::FieldEntry& e) {
  switch (e.Type()) {
    case forms::kDate:
      return 10;
    case forms::kTime:
      return 5;
    case forms::kInteger:
    case forms::kNumeric:
    case forms::kDollar:
    case forms::kPercent:
    case forms::kTinyInteger:
      return forms::NumberWidth(e.WindowLength(), e.Decimals());
    default:
      return e.WindowLength();
  }
}

TEST(ScreenDefinitionsTest, EveryScreenCompilesAndWritesBackTheSameText) {
  const auto texts = SourceTexts();
  ASSERT_EQ(texts.size(), BufferSizes().size());
  for (const auto& [name, text] : texts) {
    SCOPED_TRACE(name);
    const ScreenRecord screen = Compiled(text);
    if (name.starts_with("volume-")) {
      EXPECT_EQ(screen.file, records::kVolumeFileName);
      EXPECT_EQ(screen.key, name.substr(7, 2) + kDatabase);
    } else {
      EXPECT_EQ(screen.file, kControlFileName);
      // A key's trailing blanks ("EMAIL ") are left out of its file name.
      EXPECT_EQ(screen.key.substr(0, screen.key.find_last_not_of(' ') + 1),
                name.substr(8, name.size() - 12));
    }
    std::string error;
    EXPECT_EQ(ScreenDefinitionText(screen.file, screen.record, &error), text);
    EXPECT_EQ(error, "");
  }
}

TEST(ScreenDefinitionsTest, PaintedTextLeavesEveryFieldItsOwnCellsOnTheScreen) {
  for (const auto& [name, text] : SourceTexts()) {
    SCOPED_TRACE(name);
    std::vector<Byte> block;
    const ScreenRecord screen = Compiled(text);
    const std::vector<forms::FieldEntry> entries = Entries(screen, &block);
    ASSERT_FALSE(entries.empty());
    console::CellGrid grid;
    ui::PaintText(grid, ConstByteSpan(block).subspan(ui::kScreenPaintedText), 0x70);
    std::vector<std::vector<int>> owner(25, std::vector<int>(80, -1));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const forms::FieldEntry& e = entries[i];
      const int width = DisplayWidth(e);
      const int lines = e.Type() == forms::kTextBlock ? e.Lines() : 1;
      ASSERT_GE(width, 1) << "field " << i;
      ASSERT_LE(e.Column() + width, 80) << "field " << i;
      ASSERT_LE(e.Row() + lines, 21) << "field " << i << " lies below the form area";
      ASSERT_GE(e.Row(), 4) << "field " << i << " lies above the form area";
      for (int r = e.Row(); r < e.Row() + lines; ++r) {
        for (int c = e.Column(); c < e.Column() + width; ++c) {
          EXPECT_EQ(owner[r][c], -1) << "fields " << owner[r][c] << " and " << i << " overlap";
          owner[r][c] = static_cast<int>(i);
          const console::Cell cell = grid.Get(r, c);
          EXPECT_TRUE(cell.character == ' ' || cell.attribute != 0x70)
              << "text painted over field " << i << " at " << r << "," << c;
        }
      }
    }
  }
}

TEST(ScreenDefinitionsTest, EveryValueLiesInsideItsRecordBuffer) {
  for (const auto& [name, text] : SourceTexts()) {
    SCOPED_TRACE(name);
    std::vector<Byte> block;
    const ScreenRecord screen = Compiled(text);
    const std::vector<std::size_t>& sizes = BufferSizes().at(name);
    std::vector<std::vector<Byte>> buffers;
    forms::RecordBuffers spans{};
    for (std::size_t b = 0; b < sizes.size(); ++b) buffers.emplace_back(sizes[b]);
    for (std::size_t b = 0; b < sizes.size(); ++b) spans[b] = ByteSpan(buffers[b]);
    const std::vector<forms::FieldEntry> entries = Entries(screen, &block);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const forms::FieldEntry& e = entries[i];
      ASSERT_LT(static_cast<std::size_t>(e.Buffer()), sizes.size()) << "field " << i;
      const int lines = std::max(e.Lines(), 1);
      const ByteSpan value = e.Value(spans, 0);
      EXPECT_FALSE(value.empty()) << "field " << i << " lies outside its buffer";
      const std::size_t end = layout::GetWord(e.bytes(), ui::EntryField("value offset")) +
                              static_cast<std::size_t>(lines) * e.StorageWidth();
      EXPECT_LE(end, sizes[e.Buffer()]) << "field " << i << " ends outside its buffer";
    }
  }
}

struct FixedField {
  const char* file;
  int index;
  int buffer;
  int offset;
};

// The fields the screens' code finds by index.
constexpr FixedField kFixedFields[] = {
    {"volume-02.txt", 0, 0, 2},
    {"volume-02.txt", 1, 0, 12},
    {"volume-02.txt", 7, 0, 154},
    {"volume-02.txt", 9, 0, 189},
    {"volume-02.txt", 12, 0, 215},
    {"volume-02.txt", 13, 2, 0},
    {"volume-02.txt", 15, 0, 265},
    {"volume-02.txt", 16, 2, 65},
    {"volume-02.txt", 17, 0, 373},
    {"volume-34.txt", 0, 0, 2},
    {"volume-34.txt", 1, 0, 12},
    {"volume-34.txt", 7, 0, 154},
    {"volume-34.txt", 9, 0, 189},
    {"volume-34.txt", 12, 0, 215},
    {"volume-34.txt", 13, 2, 0},
    {"volume-34.txt", 15, 0, 265},
    {"volume-34.txt", 17, 0, 373},
    {"volume-04.txt", 5, 0, 12},
    {"volume-04.txt", 6, 0, 21},
    {"volume-04.txt", 7, 0, 35},
    {"volume-04.txt", 8, 0, 24},
    {"volume-04.txt", 9, 0, 32},
    {"volume-04.txt", 10, 0, 43},
    {"volume-04.txt", 11, 0, 46},
    {"volume-04.txt", 12, 0, 54},
    {"volume-04.txt", 13, 0, 67},
    {"volume-04.txt", 14, 0, 146},
    {"volume-31.txt", 7, 0, 154},
    {"volume-31.txt", 9, 0, 223},
    {"control-SYSTEM.txt", 8, 0, 396},
    {"control-OVPM20.txt", 2, 0, 329},
    {"control-OVPM20.txt", 3, 0, 335},
    // The company report's period: from date, to date, the ten codes.
    {"control-OVPM07.txt", 0, 0, 0},
    {"control-OVPM07.txt", 1, 0, 10},
    {"control-OVPM07.txt", 2, 0, 20},
    // The field pickers of the find: the field number, the name shown beside it.
    {"control-OVPM13.txt", 0, 0, 0},
    {"control-OVPM13.txt", 1, 0, 3},
    {"control-OVPM14.txt", 0, 0, 0},
    {"control-OVPM14.txt", 1, 0, 3},
    // The find screens: the test and the value of the key under the cursor.
    {"control-OVPM15.txt", 0, 0, 0},
    {"control-OVPM15.txt", 1, 0, 2},
    {"control-OVPM16.txt", 0, 0, 0},
    {"control-OVPM16.txt", 1, 0, 2},
    {"control-OPFM42.txt", 0, 0, 0},
    {"control-OPFM42.txt", 1, 0, 2},
    // The letters screens over the letter header, the letter name first.
    {"control-OVPM18.txt", 0, 0, 3},
    {"control-OVPM18.txt", 2, 0, 112},
    {"control-OVPM18.txt", 6, 0, 53},
    {"control-OVPM18.txt", 7, 0, 54},
    {"control-OVPM18.txt", 8, 0, 60},
    {"control-OVPM18.txt", 9, 0, 104},
    {"control-OVWP18.txt", 0, 0, 3},
    {"control-OVWP18.txt", 2, 0, 112},
    {"control-OVWP18.txt", 6, 0, 53},
    {"control-OVWP18.txt", 7, 0, 54},
    {"control-OVWP18.txt", 8, 0, 60},
    {"control-OVWP18.txt", 9, 0, 104},
    {"control-OVWP18.txt", 12, 0, 63},
    // The reports screen over the report header, the report id first.
    {"control-OVPM19.txt", 0, 0, 3},
    {"control-OVPM19.txt", 2, 0, 39},
    {"control-OVPM19.txt", 4, 0, 46},
    // Preferences: the five colours, then positions 10 to 14 one a field.
    {"control-OVPM21.txt", 0, 0, 0},
    {"control-OVPM21.txt", 4, 0, 8},
    {"control-OVPM21.txt", 5, 0, 10},
    {"control-OVPM21.txt", 9, 0, 14},
    // Report options: kind, destination, printer id, output name.
    {"control-OPFM39.txt", 0, 0, 14},
    {"control-OPFM39.txt", 1, 0, 15},
    {"control-OPFM39.txt", 2, 0, 16},
    {"control-OPFM39.txt", 3, 0, 22},
    // Report prompts: prompt n is field n - 1, on row n + 4 at column 16.
    {"control-OPFM43.txt", 0, 0, 0},
    {"control-OPFM43.txt", 8, 0, 480},
    // The company number change: old and new number; its selection: field, test, value.
    {"control-CHNGRF.txt", 0, 0, 0},
    {"control-CHNGRF.txt", 1, 0, 10},
    {"control-CHNG01.txt", 0, 0, 0},
    {"control-CHNG01.txt", 2, 0, 18},
    {"control-CHNG01.txt", 3, 0, 20},
    // The counter: the prefix and the next numbers.
    {"control-SETCMP.txt", 0, 0, 0},
    {"control-SETCMP.txt", 1, 0, 3},
    {"control-SETCMP.txt", 2, 0, 13},
    {"control-SETREF.txt", 0, 0, 0},
    {"control-SETREF.txt", 1, 0, 3},
    {"control-PRINTR.txt", 0, 0, 0},
    {"control-PRINTR.txt", 1, 0, 1},
    {"control-PRINTR.txt", 2, 0, 8},
    {"control-EMAIL.txt", 0, 0, 10},
    {"control-EMAIL.txt", 9, 0, 73},
    {"control-EMAIL.txt", 10, 0, 80},
    {"control-EMAIL.txt", 11, 0, 140},
    {"control-EMAIL.txt", 14, 0, 230},
};

TEST(ScreenDefinitionsTest, FieldsTheScreensFindByIndexAreWhereTheyExpectThem) {
  std::map<std::string, ScreenRecord> screens;
  for (const auto& [name, text] : SourceTexts()) {
    screens[name] = Compiled(text);
  }
  for (const FixedField& f : kFixedFields) {
    SCOPED_TRACE(std::string(f.file) + " field " + std::to_string(f.index));
    std::vector<Byte> block;
    const std::vector<forms::FieldEntry> entries = Entries(screens.at(f.file), &block);
    ASSERT_LT(static_cast<std::size_t>(f.index), entries.size());
    EXPECT_EQ(entries[f.index].Buffer(), f.buffer);
    EXPECT_EQ(layout::GetWord(entries[f.index].bytes(), ui::EntryField("value offset")), f.offset);
  }
  // Custom screens begin their entry at field 5 (contacts) and 4 (companies); the fields
  // before it only show who the screen is about.
  for (const auto& [kind, first] : {std::pair{"volume-03.txt", 5},
                                    {"volume-09.txt", 5},
                                    {"volume-32.txt", 4},
                                    {"volume-33.txt", 4}}) {
    std::vector<Byte> block;
    const std::vector<forms::FieldEntry> entries = Entries(screens.at(kind), &block);
    ASSERT_GT(entries.size(), static_cast<std::size_t>(first)) << kind;
    for (int i = 0; i < first; ++i) EXPECT_EQ(entries[i].InputFlag(), 0) << kind << " " << i;
    EXPECT_NE(entries[first].InputFlag(), 0) << kind;
  }
  // The report prompts are painted beside their values: prompt n on row n + 4, its value
  // at column 16, 60 characters wide.
  std::vector<Byte> block;
  const std::vector<forms::FieldEntry> prompts = Entries(screens.at("control-OPFM43.txt"), &block);
  ASSERT_EQ(prompts.size(), 9u);
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(prompts[n - 1].Row(), n + 4) << "prompt " << n;
    EXPECT_EQ(prompts[n - 1].Column(), 16) << "prompt " << n;
    EXPECT_EQ(prompts[n - 1].WindowLength(), 60) << "prompt " << n;
  }
}

// A dictionary field, its name without trailing blanks and the code kind of a coded one.
struct DictionaryField {
  records::FieldEntry entry;
  std::string name;
  std::string kind;
};

// The fields of the installed dictionary `file` by the record offset of their value.
std::map<int, DictionaryField> DictionaryByOffset(const std::string& file, const char* key) {
  std::string text;
  EXPECT_TRUE(
      ReadTextFile((fs::path(OV_SOURCE_DIR) / "data" / "dictionary" / file).string(), &text));
  DictionaryRecords records;
  EXPECT_EQ(ParseDictionary(text, key, kContactRecordLength, &records), "") << file;
  std::string stored = key;
  stored.resize(kDictionaryKeyLength, '\0');
  records::DictionaryBlock block{};
  const auto found = records.find(stored);
  if (found != records.end()) std::copy_n(found->second.begin(), block.size(), block.begin());
  std::map<int, DictionaryField> fields;
  for (int slot = 0; slot < records::FieldCount(block); ++slot) {
    const records::FieldEntry entry = records::EntryAt(block, slot);
    std::string name = entry.name;
    name.erase(name.find_last_not_of(' ') + 1);
    fields[entry.position + 2] = {entry, name, CodeKind(records, name)};
  }
  return fields;
}

// A type as a form edits it: upper-case text or codes differ only in how they are typed.
int EditedType(int type) {
  if (type == forms::kAlphaUpper) return forms::kAlpha;
  if (type == forms::kCodedUpper) return forms::kCoded;
  return type;
}

TEST(ScreenDefinitionsTest, ContactAndCompanyFieldsLieOnTheirDictionaryFields) {
  const std::map<int, DictionaryField> contact =
      DictionaryByOffset("DDB.txt", records::kContactDictionaryKey);
  const std::map<int, DictionaryField> company =
      DictionaryByOffset("DCB.txt", records::kCompanyDictionaryKey);
  const std::map<std::string, const std::map<int, DictionaryField>*> dictionaries = {
      {"volume-02.txt", &contact},      {"volume-03.txt", &contact},
      {"volume-09.txt", &contact},      {"volume-34.txt", &contact},
      {"control-SYSTEM.txt", &contact}, {"control-OVPM20.txt", &contact},
      {"volume-31.txt", &company},      {"volume-32.txt", &company},
      {"volume-33.txt", &company}};
  const auto texts = SourceTexts();
  for (const auto& [name, dictionary] : dictionaries) {
    std::vector<Byte> block;
    const std::vector<forms::FieldEntry> entries = Entries(Compiled(texts.at(name)), &block);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const forms::FieldEntry& e = entries[i];
      if (e.Buffer() != 0) continue;
      const int offset = layout::GetWord(e.bytes(), ui::EntryField("value offset"));
      const std::string where = name + " field " + std::to_string(i) + " \"" + e.Name() +
                                "\" at offset " + std::to_string(offset);
      const auto found = dictionary->find(offset);
      if (found == dictionary->end()) {
        ADD_FAILURE() << where << ": no dictionary field starts there";
        continue;
      }
      const records::FieldEntry& d = found->second.entry;
      const std::string& d_name = found->second.name;
      const bool block_value = e.Type() == forms::kTextBlock || e.Type() == forms::kLineList;
      const int width = e.StorageWidth() * (block_value ? std::max(e.Lines(), 1) : 1);
      EXPECT_LE(width, forms::StorageWidth(d.type, d.length))
          << where << " is wider than " << d_name;
      EXPECT_EQ(EditedType(e.Type()), EditedType(d.type)) << where << " is not typed as " << d_name;
      if (EditedType(d.type) != forms::kCoded) continue;
      // The contact screens fill the name prefix with a prefix's text from their own list.
      if (d_name == "Name Prefix") continue;
      // A code typed in is checked against the dictionary's code kind; a shown one may be bare.
      const std::optional<forms::CodeLookup> lookup = e.Lookup();
      if (e.InputFlag() == 0 && !lookup) continue;
      EXPECT_TRUE(lookup && lookup->prefix == found->second.kind)
          << where << " does not look up code kind " << found->second.kind << " of " << d_name;
    }
  }
}

// F1 and Shift with a function key show the help page a screen names for its fields and
// keys: every one of them is among the help pages of the installation.
TEST(ScreenDefinitionsTest, EveryHelpIdAScreenNamesHasAPage) {
  const fs::path help = fs::path(OV_SOURCE_DIR) / "data" / "help";
  for (const auto& [name, text] : SourceTexts()) {
    std::vector<Byte> block;
    const std::vector<forms::FieldEntry> entries = Entries(Compiled(text), &block);
    std::vector<std::pair<std::string, std::string>> ids;  // what names it, the id
    for (int k = 0; k < ui::kScreenKeys; ++k) {
      const auto* at = block.data() + ui::kScreenKeyHelpIds + k * ui::kScreenKeyHelpIdWidth;
      ids.emplace_back("F" + std::to_string(k + 1),
                       std::string(reinterpret_cast<const char*>(at), ui::kScreenKeyHelpIdWidth));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
      ids.emplace_back("field " + std::to_string(i), entries[i].HelpId());
    }
    for (auto& [what, id] : ids) {
      id.erase(std::min(id.find('\0'), id.size()));
      id.erase(id.find_last_not_of(' ') + 1);
      if (id.empty()) continue;
      EXPECT_TRUE(fs::exists(help / HelpPageFileName(id)))
          << name << " " << what << " names the help page " << id << ", which has no file";
    }
  }
}

// A small screen to change line by line for the cases the compiler refuses.
std::string SmallScreen(const std::string& row4, const std::string& field) {
  std::string text = "screen volume 02 \"MAIN\"\n";
  for (int k = 1; k <= 10; ++k) text += "key F" + std::to_string(k) + " \"\" \"\"\n";
  return text + "04|" + row4 + "\n" + field + "\n";
}

TEST(ScreenDefinitionsTest, RefusesFieldsThatDoNotMatchThePictureOrTheScreen) {
  const std::string good =
      "field 0 \"A\" \"\" at 4 5 type alpha buffer 0 offset 2 window 3 data 3 input 1";
  ScreenRecord screen;
  ASSERT_EQ(ParseScreenDefinition(SmallScreen(" No: ___", good), kDatabase, &screen), "");
  struct Case {
    std::string row4, field, error;
  };
  const Case cases[] = {
      {" No: __", good, "do not match"},
      {" No: ____", good, "do not match"},
      {" No: ___",
       good + "\nfield 1 \"B\" \"\" at 4 6 type alpha buffer 0 offset 2 window 3 data 3 input 1",
       "overlaps"},
      {" No: ___",
       "field 0 \"A\" \"\" at 4 78 type alpha buffer 0 offset 2 window 3 data 3 input 1",
       "outside the screen"},
      {" No: ___", "field 1 \"A\" \"\" at 4 5 type alpha buffer 0 offset 2 window 3 data 3 input 1",
       "expected field 0"},
      {" No: ___", good + " check code lookup P3.DAT 2 12 5 1 4", "overlaps"},
      {" No: ___", good + " color red", "unknown field setting"},
      {" No: ___", good + " list \"/A/\"", "list-leave a list"},
      {" No: ___", good + " check code", "code-shown take a lookup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string error =
        ParseScreenDefinition(SmallScreen(c.row4, c.field), kDatabase, &screen);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

class CompiledScreensTest : public ui::MessagesTest {};

TEST_F(CompiledScreensTest, EveryScreenLoadsFromVolumeSysThroughTheProgramsLoader) {
  std::string volume = records::kVolumeFileName;
  ASSERT_EQ(store::CreateFile(volume, 12, records::kScreenDefinitionSize, 14), 0);
  ASSERT_EQ(CompileScreens(kScreens.string(), kDatabase), "");
  EXPECT_TRUE(fs::exists(kControlFileName));
  std::map<std::string, store::Handle> handles;
  for (std::string file : {volume, std::string(kControlFileName)}) {
    ASSERT_EQ(store::OpenFile(file, store::kOpenReadOnly, &handles[file]), 0);
  }
  for (const auto& [name, text] : SourceTexts()) {
    SCOPED_TRACE(name);
    const ScreenRecord screen = Compiled(text);
    ASSERT_EQ(records::LoadScreenDefinition(handles.at(screen.file), screen.key, "US"), 0);
    const ConstByteSpan block = ui::CurrentScreenBlock();
    ASSERT_EQ(block.size() >= screen.record.size() - 12, true);
    EXPECT_TRUE(std::equal(screen.record.begin() + 14, screen.record.end(), block.begin() + 2));
    std::vector<Byte> compiled;
    EXPECT_EQ(ui::FieldEntries(block).size(), Entries(screen, &compiled).size());
  }
}

TEST_F(CompiledScreensTest, TheRecordFilesWriteBackTheSourceFiles) {
  std::string volume = records::kVolumeFileName;
  ASSERT_EQ(store::CreateFile(volume, 12, records::kScreenDefinitionSize, 14), 0);
  ASSERT_EQ(CompileScreens(kScreens.string(), kDatabase), "");
  ASSERT_EQ(DecompileScreens("text"), "");
  std::map<std::string, std::string> written;
  for (const fs::directory_entry& entry : fs::directory_iterator("text")) {
    std::string text;
    EXPECT_TRUE(ReadTextFile(entry.path().string(), &text));
    written[entry.path().filename().string()] = text;
  }
  EXPECT_EQ(written, SourceTexts());
}

}  // namespace
}  // namespace ov::setup
