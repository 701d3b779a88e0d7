// Imports in process on the demo installation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "forms/dates.h"
#include "import/import_definition.h"
#include "import/import_fixture.h"
#include "import/import_step.h"
#include "platform/dos/path_text.h"
#include "platform/recman/engine.h"
#include "records/volume_records.h"
#include "session/session.h"
#include "tasks/export_step.h"
#include "testing/programs.h"

namespace ov::import {
namespace {

// Runs one file through twice in mode 4, which adds a contact it does not find and updates one it
// does. The counters therefore have to swing from 50 added to 50 updated.
TEST_F(ImportTest, CsvAddsContactsWithTheirCompaniesThenUpdatesThemAsDuplicates) {
  DefineImports(
      "import NEWCON\nmode 4\nfile SALES\\NEWCONTS.CSV\nlayout CSV\nsalutation\nduplicates\n"
      "email 51\nnotes 61\n");
  // The demo already holds contacts, so sizes are measured from this count and not from zero.
  const std::size_t before = Contacts().size();
  const ImportOutcome first = Import("NEWCON");
  ASSERT_EQ(first.error, "");
  EXPECT_EQ(first.counters.read, 50);
  EXPECT_EQ(first.counters.added, 50);
  EXPECT_EQ(first.counters.rejected, 0);
  EXPECT_EQ(Contacts().size(), before + 50);
  auto by_mail = ByText(kEmail, 40);
  const selection::Contact& rita = by_mail.at("rita.gray@acme.example");
  EXPECT_EQ(Trim(rita.Text(kTitle, 30)), "Head of Purchasing, East");
  EXPECT_EQ(Trim(rita.Text(kNotes, 240)), "Prefers e-mail Call after 2 pm");
  EXPECT_EQ(Trim(rita.Text(kSalutation, 30)), "Rita");
  // The phone is compared as ten bare digits, the form in which the record keeps it.
  EXPECT_EQ(rita.Text(kPhone, 10), "4462929028");
  EXPECT_EQ(rita.Text(kImportDate, 8), forms::DateText(forms::Today()));
  EXPECT_NE(Trim(rita.Text(kCompanyNumber, 10)), "");
  EXPECT_EQ(rita.Text(kUsesCompany, 1), "Y");

  // Nothing resets the database in between, so this run meets the 50 contacts the first one made.
  // The definition names no record number column; with duplicates set, the rows must still be
  // recognised, and the total stays at before + 50 instead of reaching before + 100.
  const ImportOutcome second = Import("NEWCON");
  ASSERT_EQ(second.error, "");
  EXPECT_EQ(second.counters.added, 0);
  EXPECT_EQ(second.counters.updated, 50);
  EXPECT_EQ(Contacts().size(), before + 50);
}

}  // namespace
}  // namespace ov::import

namespace ov::import {
namespace {

// The first contact of the demo by record number, and the definition of the comma-delimited
// and fixed-field tests: record number (P), company (Y), first name (R), last name (must
// match: Y), expected revenue (+) and phone (Y).
class LineImportTest : public ImportTest {
 protected:
  // The order matters: the base SetUp comes first because the contacts read here depend on it, and
  // first_ is taken before any import runs, so it can serve as the "before" picture in the derived
  // tests.
  void SetUp() override {
    ImportTest::SetUp();
    first_ = Contacts().front();
    // Defaults for new contacts in the database record of VOLUME.SYS: a name prefix, a
    // state, a country, and a sales stage and expected revenue by field name.
    std::string path = "VOLUME.SYS";
    store::Handle volume = 0;
    ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &volume), 0);
    // The whole record is read, patched in place and written back under the same key. Starting
    // from an empty buffer without the read would wipe the other settings of the database record.
    std::vector<Byte> r(records::kDatabaseRecordSize, 0);
    const std::string key =
        records::VolumeKindKey(records::kDatabaseRecordKind, TheSession().database_name);
    ASSERT_EQ(store::ReadRecord(volume, key, r), 0);
    std::memcpy(r.data() + 242, "DR        ", 10);
    std::memcpy(r.data() + 252, "MA", 2);
    std::memcpy(r.data() + 256, "US", 2);
    // A default given by field name is an entry of 40 bytes: the name cut to 10 characters, one
    // type letter, and the value 16 bytes into the entry. "Sales Stage" becomes "Sales Stag" plus
    // C, with its text value at 288 + 16 = 304.
    std::memcpy(r.data() + 288, "Sales StagC", 11);
    std::memcpy(r.data() + 288 + 16, "LD ", 3);
    std::memcpy(r.data() + 288 + 40, "Expected R$", 11);
    // The second entry starts at 288 + 40 = 328, so its value lies at 344 and takes 8 bytes. This
    // one is stored as a double, not as text. The 99.5 is what the tests later add a new contact's
    // revenue to.
    layout::PutDouble(std::span(r).subspan(288 + 40 + 16, 8), {"v", 0, 8, layout::Kind::kDouble},
                      99.5);
    ASSERT_EQ(store::WriteRecord(volume, key, r), 0);
    ASSERT_EQ(store::CloseFile(volume), 0);
  }
  // The mode is a single character appended to the text, so '4' gives "mode 4". Columns are
  // counted after the line's tag: in a CT line, column 1 is the value that follows CT.
  std::string Definition(char mode, const std::string& layout, const std::string& file) {
    return std::string("import LINES\nmode ") + mode + "\nfile SALES\\" + file + "\nlayout " +
           layout +
           "\ncodes\nactivities\ncomments\nsalutation\ntags FD CD CT AC CM END\n"
           "field 21 column 1 match P\nfield 22 column 2 update Y\nfield 31 column 3 update R\n"
           "field 33 column 4 match Y update Y\nfield 55 column 5 update +\n"
           "field 29 column 6 update Y\nfield 59 column 7 update R\n";
  }
  // The comma-delimited file: an update of the first contact, a new contact with an activity
  // and two comment lines, codes, and lines that are rejected.
  std::string AcdFile() const {
    // The number comes from offset 2 of the record, 10 characters wide. The last name has to be
    // the contact's real one, because field 33 carries "match Y" beside the record number's "match
    // P".
    const std::string number = first_.Text(2, 10), last = Trim(first_.Text(kLast, 20));
    return "FD,\"Contact Number\",\"A\",10,0,,1\r\n"
           "FD,\"Account Rep\",\"C\",3,0,2,11\r\n"
           "CD,\"2JSM\",\"J. Smith\"\r\n"
           "CD,\"9PROF\",\"Prof.\"\r\n"
           "CD,\"4XX\",\"not a described kind\"\r\n"
           "7,\"C000000001\",\"Company line\"\r\n"
           "CT,\"" +
           number + "\",\"New Name Inc\",\"\",\"" + last +
           "\",\"-5\",\"(555) 123-4567\",\"09:30\"\r\n"
           "CT,\"\",\"Zed Corp\",\"Zoe\",\"Quixotic\",\"10\",\"555-123-4567\",\"\"\r\n"
           "AC,\"01051994\",\"CAL\",\"\",\"\",\"25.00\",\"JSM\",\"\",\"\"\r\n"
           "CM,\"Asked for the price list\"\r\n"
           "CM,\"Call again in spring\"\r\n"
           "CT,\"\",\"Bad Co\",\"Al\",\"Bad\",\"abc\",\"\",\"\"\r\n"
           "CT,\"\",\"Long Co\",\"" +
           std::string(85, 'x') +
           "\",\"Long\",\"1\",\"\",\"\"\r\n"
           "XX,\"unknown\"\r\n"
           "END\r\n"
           "CT,\"\",\"After End\",\"No\",\"Never\",\"1\",\"\",\"\"\r\n";
  }
  // Besides filling with blanks, resize cuts a longer text to n, so a column never pushes the ones
  // after it out of place.
  static std::string pad(std::string t, std::size_t n) {
    t.resize(n, ' ');
    return t;
  }
  // The field description lines of the fixed-field tests: name (15), type, width (2),
  // decimals, code kind, start (4).
  static std::string FixedDescriptions() {
    // Starts count from 1 just after the two-character tag, and each follows from the start and
    // width before it: 1 + 10 = 11, 11 + 30 = 41, 41 + 15 = 56, 56 + 20 = 76, 76 + 16 = 92, 92 +
    // 10 = 102. Changing a width means changing the later starts and the pad calls in the tests
    // below.
    return "FDContact Number A100    1\r\nFDCompany Name   a300   11\r\n"
           "FDFirst Name     a150   41\r\nFDLast Name      a200   56\r\n"
           "FDExpected Rev.  $162   76\r\nFDPhone          P100   92\r\n"
           "FDBest Call Time T 40  102\r\n";
  }
  // A copy made before the import, against which kept and changed values are compared afterwards.
  selection::Contact first_;
};

// Sends the whole sample file through mode 4 and then follows its effects from place to place: the
// counters, the updated contact, the new contact, its activity, the code records, and finally the
// reject file with its log.
TEST_F(LineImportTest, DelimitedModeFourUpdatesAddsWritesCodesActivitiesAndRejects) {
  DefineImports(Definition('4', "ACD", "IN.ACD"));
  WriteInput("IN.ACD", AcdFile());
  const std::size_t before = Contacts().size();
  const ImportOutcome out = Import("LINES");
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(out.counters.added, 1);
  EXPECT_EQ(out.counters.updated, 1);
  EXPECT_EQ(out.counters.rejected, 3);
  EXPECT_EQ(Contacts().size(), before + 1);
  // The update: Y replaced, R kept the first name for its empty value, + added -5, the phone
  // and the time normalised; the record number is the key and stays.
  const auto all = ByNumber(Contacts());
  const selection::Contact& updated = all.at(first_.number);
  EXPECT_EQ(Trim(updated.Text(kCompanyName, 30)), "New Name Inc");
  EXPECT_EQ(updated.Text(kFirst, 15), first_.Text(kFirst, 15));
  // The file gives "-5" and the field is set to "update +", so the signed value is added to what
  // was there and does not replace it.
  EXPECT_DOUBLE_EQ(updated.Number(kExpectedRevenue), first_.Number(kExpectedRevenue) - 5);
  EXPECT_EQ(updated.Text(kPhone, 10), "5551234567");
  EXPECT_EQ(updated.Text(kBestCallTime, 4), "0930");
  // The new contact: defaults at their fields' places, its values, its salutation, a new
  // company.
  const selection::Contact added = ByText(kLast, 20).at("Quixotic");
  EXPECT_EQ(added.Text(kPrefix, 10), "DR        ");
  EXPECT_EQ(added.Text(kState, 2), "MA");
  EXPECT_EQ(added.Text(kCountry, 2), "US");
  // This is the "LD " that SetUp stored under the field name. Finding it at offset 452 shows that
  // the name was resolved to the field's place in the contact record.
  EXPECT_EQ(added.Text(452, 3), "LD ");
  // The defaults go in before the values of the line: "update +" then adds the file's 10 to the
  // default 99.5 and gives 109.5. In the other order the default would overwrite the 10.
  EXPECT_DOUBLE_EQ(added.Number(kExpectedRevenue), 99.5 + 10);
  EXPECT_EQ(added.Text(kPhone, 10), "5551234567");
  EXPECT_EQ(Trim(added.Text(kSalutation, 30)), "Zoe");
  EXPECT_NE(Trim(added.Text(kCompanyNumber, 10)), "");
  // Its activity with the two comment lines.
  int activities = 0;
  for (const auto& [key, a] : Activities()) {
    // An activity key begins with the 10 characters of its contact's number, so this passes over
    // the activities of other contacts. The date comes next, turned from the file's 01051994 into
    // 19940105, which sorts by time.
    if (key.substr(0, 10) != added.number) continue;
    ++activities;
    EXPECT_EQ(key.substr(10, 8), "19940105");
    EXPECT_EQ(records::CommentLine(a, 0).substr(0, 24), "Asked for the price list");
    EXPECT_EQ(records::CommentLine(a, 1).substr(0, 20), "Call again in spring");
  }
  EXPECT_EQ(activities, 1);
  // Codes: the rep keeps everything but the description; a new title code; a kind no field
  // describes is not written.
  EXPECT_EQ(CodeText("2JSM", 12, 20), "J. Smith            ");
  // The first character of the key is the kind and the rest the code. The description at offset 12
  // has just been replaced, while the name at offset 127 must still be the old one: an existing
  // code record is changed in part, not rebuilt.
  EXPECT_EQ(CodeText("2JSM", 127, 10), "Jane Smith");
  EXPECT_EQ(CodeText("9PROF", 12, 5), "Prof.");
  EXPECT_EQ(CodeText("4XX", 12, 5), "");
  // The reject file: the description lines, the rejected lines as read, the end line; the
  // log gives each line's number and reason.
  ASSERT_NE(out.reject_path, "");
  std::string rejects = ReadAll(out.reject_path);
  // The comparison is exact, so it also shows what stays out: the code lines, the line tagged 7,
  // both contacts that went through with their activity, and the line after END.
  EXPECT_EQ(rejects,
            "FD,\"Contact Number\",\"A\",10,0,,1\r\nFD,\"Account Rep\",\"C\",3,0,2,11\r\n"
            "CT,\"\",\"Bad Co\",\"Al\",\"Bad\",\"abc\",\"\",\"\"\r\n"
            "CT,\"\",\"Long Co\",\"" +
                std::string(85, 'x') +
                "\",\"Long\",\"1\",\"\",\"\"\r\n"
                "XX,\"unknown\"\r\nEND\r\n");
  // The log shares the reject file's name: the last four characters, ".REJ", are cut off and
  // ".LOG" takes their place.
  const std::string log = ReadAll(out.reject_path.substr(0, out.reject_path.size() - 4) + ".LOG");
  EXPECT_NE(log.find("line 12: Expected Rev.: \"abc\" is not a number"), std::string::npos) << log;
  // The text is 85 characters long, one over the limit. Unlike the definition's columns, the log
  // counts the tag as a value: CT is 1, the empty number 2, "Long Co" 3 and the long text 4,
  // although the definition calls that column 3.
  EXPECT_NE(log.find("line 13: value 4 is longer than 84 characters"), std::string::npos) << log;
  EXPECT_NE(log.find("line 14: "), std::string::npos) << log;
}

// Modes 2 (add those not found), 3 (update those found) and 1 (add every line, the record
// number given never taken).
struct ModeCase {
  char mode;
  // The sample file has two usable contact lines, one for the first contact and one for a new one,
  // so the three counts add up to 2 in each case below.
  long added, updated, skipped;
};
// TEST_P needs a fixture that is both a test class and a source of parameters. LineImportTest
// supplies the first part with its SetUp, WithParamInterface the second.
class LineModeTest : public LineImportTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(LineModeTest, AddsUpdatesAndSkipsByMode) {
  const ModeCase& c = GetParam();
  DefineImports(Definition(c.mode, "ACD", "IN.ACD"));
  WriteInput("IN.ACD", AcdFile());
  const std::size_t before = Contacts().size();
  const ImportOutcome out = Import("LINES");
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(out.counters.added, c.added);
  EXPECT_EQ(out.counters.updated, c.updated);
  EXPECT_EQ(out.counters.skipped, c.skipped);
  EXPECT_EQ(Contacts().size(), before + c.added);
  // Compares the full record, byte for byte. Mode 2 finds this contact and skips it; mode 1 adds a
  // second contact from the same line. Only mode 3 may change the original.
  if (c.mode != '3') {  // the first contact is left as it was
    EXPECT_EQ(ByNumber(Contacts()).at(first_.number).record, first_.record);
  }
}

// Mode 2 adds Quixotic and skips the known contact, mode 3 updates the known one and skips
// Quixotic, and mode 1 does not look for matches and adds both.
INSTANTIATE_TEST_SUITE_P(Modes, LineModeTest,
                         ::testing::Values(ModeCase{'2', 1, 0, 1}, ModeCase{'3', 0, 1, 1},
                                           ModeCase{'1', 2, 0, 0}));

TEST_F(LineImportTest, FixedFieldLinesByTheirDescriptions) {
  DefineImports(Definition('4', "FFF", "IN.FFF"));
  const std::string fd = FixedDescriptions();
  const std::string last = Trim(first_.Text(kLast, 20));
  // Each value is padded to the width in its description, with amounts set to the right: 11 blanks
  // and "+2.50" make the 16 characters of the revenue. The blank first name of the first line must
  // leave the stored one alone, since that field is set to "update R".
  const std::string text = fd + "CT" + first_.Text(2, 10) + pad("Fixed Name", 30) + pad("", 15) +
                           pad(last, 20) + pad("           +2.50", 16) + pad("5551112222", 10) +
                           "1015\r\n" + "CT" + pad("", 10) + pad("Fixed New", 30) + pad("Fay", 15) +
                           pad("Fixer", 20) + pad("               1", 16) + pad("", 10) +
                           "    \r\n" + "END\r\n";
  WriteInput("IN.FFF", text);
  const ImportOutcome out = Import("LINES");
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(out.counters.updated, 1);
  EXPECT_EQ(out.counters.added, 1);
  EXPECT_EQ(out.counters.rejected, 0);
  const selection::Contact updated = ByNumber(Contacts()).at(first_.number);
  EXPECT_EQ(Trim(updated.Text(kCompanyName, 30)), "Fixed Name");
  EXPECT_EQ(updated.Text(kFirst, 15), first_.Text(kFirst, 15));
  EXPECT_DOUBLE_EQ(updated.Number(kExpectedRevenue), first_.Number(kExpectedRevenue) + 2.5);
  EXPECT_EQ(updated.Text(kPhone, 10), "5551112222");
  EXPECT_EQ(updated.Text(kBestCallTime, 4), "1015");
  const selection::Contact added = ByText(kLast, 20).at("Fixer");
  EXPECT_EQ(Trim(added.Text(kFirst, 15)), "Fay");
  EXPECT_DOUBLE_EQ(added.Number(kExpectedRevenue), 99.5 + 1);
  EXPECT_EQ(out.reject_path, "");  // nothing rejected: no reject file
}

// The same layout with one amount that is not a number, 13 blanks and "abc" in the 16 characters.
// A fixed-field line cannot be split without its descriptions, so all seven of them must stand
// ahead of it in the reject file.
TEST_F(LineImportTest, FixedFieldRejectFileBeginsWithTheDescriptions) {
  DefineImports(Definition('4', "FFF", "IN.FFF"));
  const std::string bad = "CT" + pad("", 10) + pad("Bad Co", 30) + pad("Al", 15) + pad("Bad", 20) +
                          pad("             abc", 16) + pad("", 10) + "    \r\n";
  WriteInput("IN.FFF", FixedDescriptions() + bad + "END\r\n");
  const ImportOutcome out = Import("LINES");
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(out.counters.rejected, 1);
  EXPECT_EQ(ReadAll(out.reject_path), FixedDescriptions() + bad + "END\r\n");
}

}  // namespace
}  // namespace ov::import

namespace ov::import {
namespace {

using ov::testing::RunProgram;

// No field lines are given: the VCF layout places the card's properties itself. The wildcard lets
// one import take in however many card files the directory holds.
constexpr char kVcardDefinition[] =
    "import VCARDS\nmode 4\nfile SALES\\*.VCF\nlayout VCF\nsalutation\nduplicates\nemail 51\n"
    "notes 61\n";

// A contact for khard's "new" command, in its YAML form.
std::string KhardContact(const std::string& first, const std::string& last, const std::string& org,
                         const std::string& mail) {
  // Only name, organisation and mail differ between the contacts, so the checks find them by mail.
  // The postal code is quoted because a YAML reader may take a bare 02110 for an octal number,
  // 1096, and lose the leading zero.
  return "First name : " + first + "\nLast name : " + last + "\nOrganisation : " + org +
         "\nTitle : Buyer\nPhone :\n    work : (446) 292-9028\n    fax : 446-292-9029\n"
         "Email :\n    work : " +
         mail +
         "\nAddress :\n    work :\n        Street : 429 Main Street\n"
         "        Code : \"02110\"\n        City : Boston\n        Region : MA\n"
         "        Country : US\nNote : Met at the fair\n";
}

// Takes cards written by two other programs, so it needs khard and abook at the paths used below.
// Three khard cards and one abook card make four in all, of which three are added and one is
// rejected.
TEST_F(ImportTest, VcardsOfAScratchKhardBookAndOfAbooksExport) {
  DefineImports(kVcardDefinition);
  // A khard address book made here, its cards written by khard into SALES.
  const std::string home = dir_ / "home";
  std::filesystem::create_directories(home + "/khard");
  // Both programs are given the full path of SALES, where the import's wildcard looks.
  const std::string book = (std::filesystem::current_path() / "SALES").string();
  // XDG_CONFIG_HOME points khard at this file, which keeps the user's own address books out of the
  // run. The editors are set to /bin/false so that none can open and wait for input. The stream is
  // a temporary, closed at the end of the statement and thus complete on disk before khard starts.
  std::ofstream(home + "/khard/khard.conf")
      << ("[addressbooks]\n[[work]]\npath = " + book +
          "\n[general]\neditor = /bin/false\nmerge_editor = /bin/false\n"
          "[vcard]\npreferred_version = 3.0\n");
  int n = 0;
  for (const std::string& yaml :
       {KhardContact("Rita", "Gray", "Acme Tools", "rita.gray@acme.example"),
        KhardContact("J\xC3\xBCrgen", "M\xC3\xBCller", "Birch & Sons", "jm@birch.example"),
        KhardContact("\xC5\x81ukasz", "Nowak", "Cobalt", "ln@cobalt.example")}) {
    const std::string file = home + "/c" + std::to_string(n++) + ".yaml";
    std::ofstream(file) << yaml;
    // Standard output goes to the named file and the errors beside it with ".err" added; both are
    // printed if khard fails.
    ASSERT_EQ(RunProgram({"/usr/bin/khard", "new", "-a", "work", "-i", file},
                         {"", {"XDG_CONFIG_HOME=" + home}, home + "/khard.out"}),
              0)
        << ReadAll(home + "/khard.out.err") << ReadAll(home + "/khard.out");
  }
  // abook's export of an abook file.
  std::ofstream(home + "/abook")
      << "[format]\nprogram=abook\nversion=0.6.1\n\n[0]\nname=Ben Stone\n"
         "email=ben.stone@birch.example\nworkphone=790-799-6499\n"
         "fax=790-799-6400\naddress=971 Main Street\ncity=Albany\n"
         "state=NY\nzip=12207\ncountry=US\nnotes=Office manager, Birch\n";
  ASSERT_EQ(RunProgram({"/usr/bin/abook", "--convert", "--informat", "abook", "--infile",
                        home + "/abook", "--outformat", "vcard", "--outfile", book + "/abook.vcf"},
                       {"", {"HOME=" + home}, home + "/abook.out"}),
            0);
  // khard names its files .vcf: the wildcard finds every card file of the directory.
  const ImportOutcome out = Import("VCARDS");
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(out.counters.added, 3);
  EXPECT_EQ(out.counters.rejected, 1);  // Ł has no place in code page 437
  ASSERT_EQ(out.rejections.size(), 1u);
  // The reason names the character by its code point: the bytes C5 81 in the YAML text are U+0141
  // in UTF-8.
  EXPECT_NE(out.rejections[0].reason.find("U+0141"), std::string::npos);
  auto by_mail = ByText(kEmail, 40);
  const selection::Contact rita = by_mail.at("rita.gray@acme.example");
  EXPECT_EQ(Trim(rita.Text(kFirst, 15)), "Rita");
  EXPECT_EQ(Trim(rita.Text(kLast, 20)), "Gray");
  EXPECT_EQ(Trim(rita.Text(kCompanyName, 30)), "Acme Tools");
  EXPECT_EQ(Trim(rita.Text(kTitle, 30)), "Buyer");
  EXPECT_EQ(rita.Text(kPhone, 10), "4462929028");
  EXPECT_EQ(rita.Text(373, 10), "4462929029");  // the fax
  EXPECT_EQ(Trim(rita.Text(42, 30)), "429 Main Street");
  EXPECT_EQ(Trim(rita.Text(kCity, 20)), "Boston");
  EXPECT_EQ(rita.Text(kState, 2), "MA");
  EXPECT_EQ(Trim(rita.Text(kZip, 10)), "02110");
  EXPECT_EQ(rita.Text(kCountry, 2), "US");
  EXPECT_EQ(Trim(rita.Text(kNotes, 240)), "Met at the fair");
  // The UTF-8 bytes C3 BC of the card have become the single byte 81, which is ü in code page 437.
  // The record holds one byte per character, so field widths count characters.
  EXPECT_EQ(Trim(by_mail.at("jm@birch.example").Text(kLast, 20)), "M\x81ller");
  const selection::Contact ben = by_mail.at("ben.stone@birch.example");
  EXPECT_EQ(Trim(ben.Text(kFirst, 15)), "Ben");
  EXPECT_EQ(ben.Text(kPhone, 10), "7907996499");
  EXPECT_EQ(Trim(ben.Text(kNotes, 240)), "Office manager, Birch");
  // With a position of 0, rfind looks at the start of the text alone: the reject file must open
  // with a card, which shows that the card was kept from its first line and not just from the line
  // at fault.
  EXPECT_EQ(Trim(ReadAll(out.reject_path)).rfind("BEGIN:VCARD", 0), 0u);
  // Imported again, the cards are the same contacts.
  const ImportOutcome again = Import("VCARDS");
  EXPECT_EQ(again.counters.added, 0);
  EXPECT_EQ(again.counters.updated, 3);
}

// Runs the preview first and the real import second on the same database, then compares their
// counters one by one. The other order would not work, as the preview would then find the contacts
// already added.
TEST_F(ImportTest, PreviewCountsWhatTheImportDoesAndWritesNothing) {
  DefineImports(
      "import NEWCON\nmode 4\nfile SALES\\NEWCONTS.CSV\nlayout CSV\nsalutation\nduplicates\n"
      "email 51\nnotes 61\n");
  // Some of the file's contacts are in the database already; one line is its own duplicate
  // and one cannot be stored.
  std::string csv = ReadAll("SALES/NEWCONTS.CSV");
  // Karen Evans is one of the 50 people in the file. The preview stores nothing, so it cannot find
  // her first row in the database when this one comes up, and yet it has to count an update here
  // as the real import does.
  csv += "Karen,Evans,Granite Works,,,,,,,karen.evans@granite.example,again\r\n";
  // The bytes E2 82 AC are the euro sign, which code page 437 does not have, so this row is
  // rejected.
  csv += "Eve,Euro,Money Co,,,,,,,eve@money.example,costs 5 \xE2\x82\xAC\r\n";
  WriteInput("NEWCONTS.CSV", csv);
  const std::string before = DumpDatabase();
  const ImportOutcome preview = Import("NEWCON", true);
  ASSERT_EQ(preview.error, "");
  EXPECT_EQ(DumpDatabase(), before);
  // No journal is made, as there is nothing to take back.
  EXPECT_EQ(preview.journal_path, "");
  const ImportOutcome real = Import("NEWCON");
  ASSERT_EQ(real.error, "");
  EXPECT_EQ(preview.counters.read, real.counters.read);
  EXPECT_EQ(preview.counters.added, real.counters.added);
  EXPECT_EQ(preview.counters.updated, real.counters.updated);
  EXPECT_EQ(preview.counters.skipped, real.counters.skipped);
  EXPECT_EQ(preview.counters.rejected, real.counters.rejected);
  // Fixed numbers for the real run keep the comparisons above from passing on two sets of zeros.
  EXPECT_EQ(real.counters.added, 50);
  EXPECT_EQ(real.counters.updated, 1);
  EXPECT_EQ(real.counters.rejected, 1);
}

// Covers both kinds of change an undo must reverse: contacts that were added have to disappear,
// and a contact that was changed has to get its old content back.
TEST_F(ImportTest, UndoRestoresTheDatabaseByteForByte) {
  DefineImports(
      "import NEWCON\nmode 4\nfile SALES\\NEWCONTS.CSV\nlayout CSV\nsalutation\nduplicates\n"
      "email 51\nnotes 61\n");
  // One of the file's contacts is in the database: the import changes it.
  std::string csv = ReadAll("SALES/NEWCONTS.CSV");
  const selection::Contact first = Contacts().front();
  // The row follows the file's eleven columns: first name, last name, company and title, then
  // seven empty ones. The first three are those of an existing contact, so it is matched and only
  // its title is new.
  csv += Trim(first.Text(kFirst, 15)) + "," + Trim(first.Text(kLast, 20)) + "," +
         Trim(first.Text(kCompanyName, 30)) + ",Changed Title,,,,,,,\r\n";
  WriteInput("NEWCONTS.CSV", csv);
  const std::string before = DumpDatabase();
  const ImportOutcome out = Import("NEWCON");
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(out.counters.added, 50);
  EXPECT_EQ(out.counters.updated, 1);
  // Without this check an import that wrote nothing would make the undo look successful.
  ASSERT_NE(DumpDatabase(), before);
  // The undo is a separate run of the import program and gets nothing from this process except the
  // journal's path.
  EXPECT_EQ(RunProgram({ov::testing::OvImportPath(), "--undo", out.journal_path},
                       {"/", {}, dir_ / "undo"}),
            0)
      << ReadAll(dir_ / "undo.err");
  EXPECT_EQ(DumpDatabase(), before);
  // Once taken back, a second undo changes nothing.
  EXPECT_EQ(RunProgram({ov::testing::OvImportPath(), "--undo", out.journal_path},
                       {"/", {}, dir_ / "undo"}),
            0);
  // A repeated undo still ends with 0 and says so in its output; the dump that follows shows that
  // the old content was not written a second time.
  EXPECT_EQ(ReadAll(dir_ / "undo"), "the import was taken back already\n");
  EXPECT_EQ(DumpDatabase(), before);
}

}  // namespace
}  // namespace ov::import

namespace ov::import {
namespace {

// The same import as in the earlier tests with "preview" at the end, which makes the step show its
// counts and ask before it writes.
constexpr char kNewContacts[] =
    "import NEWCON\nmode 4\nfile SALES\\NEWCONTS.CSV\nlayout CSV\nsalutation\nduplicates\n"
    "email 51\nnotes 61\npreview\n";

// Runs the step twice with different answers. The first key answers the question and the blank
// after it the closing message.
TEST_F(ImportTest, StepShowsThePreviewAndImportsOnlyWhenAskedTo) {
  DefineImports(kNewContacts);
  DefineTasks("task IMP\nselection A\nno-selection-file\nstep 1 IMPORT NEWCON\n");
  const std::size_t before = Contacts().size();
  std::vector<Byte> restart = FreshRestart("IMP");
  // N at the question: the counts stay on the screen, nothing is written.
  ASSERT_EQ(RunStep(PerformImport, "IMP", {}, &restart, {'N', ' '}, 0, "NEWCON"),
            selection::kStepDone);
  EXPECT_EQ(Trim(Text(10)).substr(10), "Preview of the import NEWCON: nothing has been written");
  EXPECT_EQ(Trim(Text(12)).substr(10), "Contacts to add:     50");
  EXPECT_EQ(Trim(Text(13)).substr(10), "Contacts to update:      0");
  EXPECT_EQ(Trim(Text(15)).substr(10), "Lines to reject:      0");
  // The counts on the screen promise 50 contacts, but after N the database must be unchanged; the
  // second run then starts from the same state.
  EXPECT_EQ(Contacts().size(), before);
  // Y imports.
  ASSERT_EQ(RunStep(PerformImport, "IMP", {}, &restart, {'Y', ' '}, 0, "NEWCON"),
            selection::kStepDone);
  EXPECT_EQ(Trim(Text(12)).substr(10), "Lines read:     50");
  EXPECT_EQ(Trim(Text(13)).substr(10), "Contacts added:     50");
  EXPECT_EQ(Contacts().size(), before + 50);
}

// A locked contact costs its own line and not the whole import: the error stays empty, the line
// goes to the reject file, and the record is unchanged.
TEST_F(ImportTest, ContactInUseElsewhereIsRejectedWithItsReason) {
  TheSession().users = 2;
  const selection::Contact first = Contacts().front();
  DefineImports(
      "import UPD\nmode 3\nfile SALES\\UPD.ACD\nfield 21 column 1 match P\n"
      "field 35 column 2 update Y\n");
  WriteInput("UPD.ACD", "\"" + first.number + "\",\"Changed\"\r\n");
  // Another workstation holds the contact's lock.
  std::unique_ptr<recman::File> other;
  const std::string p1 = (std::filesystem::current_path() / "SALES" / "P1.DAT").string();
  // The file is opened through the engine itself and not through the store, so the lock belongs to
  // a separate open file, as another workstation's would.
  ASSERT_EQ(store::EngineFor(p1).Open(p1, recman::kOpenNormal, &other), 0);
  std::array<std::uint8_t, recman::kMaxKeyLength> key{};
  std::memcpy(key.data(), first.number.data(), first.number.size());
  std::vector<std::uint8_t> record(records::kContactBufferSize);
  auto length = static_cast<std::uint16_t>(record.size());
  // The read by key takes the lock along with the record. It has to last until the import has run,
  // which is why the file object is released only at the end.
  ASSERT_EQ(other->GetEqualLock(0, key.data(), record.data(), &length), 0);
  const ImportOutcome out = Import("UPD");
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(out.counters.updated, 0);
  EXPECT_EQ(out.counters.rejected, 1);
  ASSERT_EQ(out.rejections.size(), 1u);
  EXPECT_NE(out.rejections[0].reason.find("in use by another user"), std::string::npos);
  // The input has neither description lines nor an end line, so the reject file consists of the
  // rejected line alone.
  EXPECT_EQ(ReadAll(out.reject_path), "\"" + first.number + "\",\"Changed\"\r\n");
  EXPECT_EQ(ByNumber(Contacts()).at(first.number).record, first.record);
  other.reset();
  TheSession().users = 1;
}

TEST_F(ImportTest, CompaniesAreFoundOrMadeWithNumbersNoRecordHas) {
  // The counter set back to 0: new numbers must pass over those of contacts and companies.
  std::string path = "VOLUME.SYS";
  store::Handle volume = 0;
  ASSERT_EQ(store::OpenFile(path, store::kOpenNormal, &volume), 0);
  std::vector<Byte> counter(38, 0);
  const std::string key = records::VolumeKindKey(records::kCounter, TheSession().database_name);
  ASSERT_EQ(store::ReadRecord(volume, key, counter), 0);
  // The counter takes four bytes at offset 14. The rest of the record is written back as read.
  std::fill(counter.begin() + 14, counter.begin() + 18, Byte{0});
  ASSERT_EQ(store::WriteRecord(volume, key, counter), 0);
  ASSERT_EQ(store::CloseFile(volume), 0);
  const auto companies = [] {
    std::map<std::string, std::vector<Byte>> all;
    std::string p2 = "SALES\\P2.DAT";
    store::Handle h = 0;
    EXPECT_EQ(store::OpenFile(p2, store::kOpenReadOnly, &h), 0);
    std::vector<Byte> r(records::kContactBufferSize);
    (void)store::Start(h, 0, "");
    // The first two bytes of a record hold its length. Copying only that many keeps the remains of
    // a longer record read earlier into the same buffer out of the comparison. The map's key is
    // the company number in bytes 2 to 11.
    while (store::ReadNext(h, r) == 0) {
      all[std::string(r.begin() + 2, r.begin() + 12)].assign(r.begin(),
                                                             r.begin() + DecodeFixed16(r));
    }
    (void)store::CloseFile(h);
    return all;
  };
  const auto before = companies();
  const std::string existing =
      Trim(std::string(before.begin()->second.begin() + 12, before.begin()->second.begin() + 42));
  DefineImports("import CO\nmode 1\nfile SALES\\CO.CSV\nlayout CSV\n");
  // One row names a company that exists, the next a new one, and the last the same new one in
  // capitals. The name is matched without regard to case, so Two and Three must share one company.
  WriteInput("CO.CSV", "First Name,Last Name,Company Name\r\nAl,One," + existing +
                           "\r\nBo,Two,Brand New Co\r\nCy,Three,BRAND NEW CO\r\n");
  const ImportOutcome out = Import("CO");
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(out.counters.added, 3);
  const auto after = companies();
  EXPECT_EQ(after.size(), before.size() + 1);  // one company made, for two contacts
  // Existing companies must be the same byte for byte, even the one that gained a contact.
  for (const auto& [number, record] : before) EXPECT_EQ(after.at(number), record) << number;
  std::set<std::string> numbers;
  for (const auto& [number, record] : after) numbers.insert(number);
  auto by_last = ByText(kLast, 20);
  for (const char* last : {"One", "Two", "Three"}) {
    const selection::Contact& c = by_last.at(last);
    // Contacts and companies must not share a number. With the counter back at 0, a number taken
    // without a look at both files could collide with either.
    EXPECT_EQ(numbers.count(c.number), 0u) << last;  // no company has the contact's number
    EXPECT_EQ(numbers.count(c.Text(kCompanyNumber, 10)), 1u) << last;
  }
  EXPECT_EQ(by_last.at("One").Text(kCompanyNumber, 10), before.begin()->first);
  EXPECT_EQ(by_last.at("Two").Text(kCompanyNumber, 10),
            by_last.at("Three").Text(kCompanyNumber, 10));
}

TEST_F(ImportTest, WildcardsTakeEveryFileInNameOrderAndRejectFilesAreNeverOverwritten) {
  DefineImports(
      "import WILD\nmode 1\nfile SALES\\PART?.ACD\nfield 31 column 1 update Y\n"
      "field 33 column 2 update Y\nfield 43 column 3 update Y\n");
  // The files are written out of order on purpose: PART2 comes before PART1, so the order of
  // creation cannot pass for the order of names.
  WriteInput("PART2.ACD", "\"Second\",\"Wild\",\"\"\r\n");
  WriteInput("PART1.ACD", "\"First\",\"Wild\",\"\"\r\n\"Bad\",\"Date\",\"31/31/99\"\r\n");
  WriteInput("PART10.ACD", "\"Not\",\"Matched\",\"\"\r\n");
  // A reject file of today's first name is there already: the import takes the next.
  const forms::CalendarDate t = forms::Today();
  char taken[32];
  // The name is IMP, two digits each for month and day, and one digit that counts up. On 15 March
  // this gives IMP03150.REJ, and with that taken the import must use IMP03151.REJ. The digit is
  // character 7, where the check below begins.
  std::snprintf(taken, sizeof taken, "IMP%02d%02d0.REJ", t.month, t.day);
  WriteInput(taken, "keep me\r\n");
  const ImportOutcome out = Import("WILD");
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(out.counters.added, 2);
  EXPECT_EQ(out.counters.rejected, 1);
  EXPECT_EQ(ReadAll(std::string("SALES/") + taken), "keep me\r\n");
  EXPECT_EQ(std::string(dos::NamePart(out.reject_path)).substr(7), "1.REJ");
  EXPECT_EQ(ReadAll(out.reject_path), "\"Bad\",\"Date\",\"31/31/99\"\r\n");
  std::vector<std::string> order;
  for (const selection::Contact& c : Contacts()) {
    if (Trim(c.Text(kLast, 20)) == "Wild") order.push_back(c.number);
  }
  // The contacts come in the order of their numbers, so the lower number belongs to the one added
  // first, which must be the one from PART1.
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(Trim(ByNumber(Contacts()).at(order[0]).Text(kFirst, 15)), "First");
  EXPECT_EQ(ByText(kLast, 20).count("Matched"), 0u);
}

}  // namespace
}  // namespace ov::import

namespace ov::import {
namespace {

// Mode 1 adds each row without looking for a match, so it would not notice rows imported before.
// Only the remembered stopping place keeps the second run from adding the first 29 again.
TEST_F(ImportTest, StoppedByTheUserGoesOnWhereItStoppedAddingNothingTwice) {
  DefineImports("import ALL\nmode 1\nfile SALES\\NEWCONTS.CSV\nlayout CSV\n");
  const std::size_t before = Contacts().size();
  ImportRequest request;
  request.name = "ALL";
  request.contacts = &contacts_;
  int asked = 0;
  // The calls return true, true and then false, which ends the import as Esc would.
  request.keep_going = [&] { return ++asked < 3; };  // Esc at the third question
  const ImportOutcome stopped = RunImport(request);
  (void)store::CloseAll();
  (void)store::Initialise();
  EXPECT_EQ(stopped.error, "the import was stopped");
  EXPECT_EQ(stopped.counters.added, 29);  // the contacts before the 30th
  EXPECT_EQ(Contacts().size(), before + 29);
  const ImportOutcome rest = Import("ALL");
  ASSERT_EQ(rest.error, "");
  EXPECT_TRUE(rest.resumed);
  // The counter covers both runs, 29 from before the stop and 21 after it. Starting over would
  // have left before + 79 contacts in the database.
  EXPECT_EQ(rest.counters.added, 50);
  EXPECT_EQ(Contacts().size(), before + 50);
}

}  // namespace
}  // namespace ov::import

namespace ov::setup {
namespace {

// The text lists the settings in the order in which the writer puts them out; the comparison is
// literal, so a setting moved here fails even though it is read correctly.
TEST(ImportDefinitionsTextTest, EverySettingWrittenBackAsItWasRead) {
  const std::string text =
      "\nimport FULL\ndescription Every setting, M\xC3\xBCller\nmode 3\nfile A:IN*.ACD\nlayout "
      "FFF\n"
      "codes\nactivities\ncomments\nsalutation\ntags FD - CT AC CM END\nupdate-by-number\n"
      "company-zip\nduplicates\nzip-extension 12\nemail 51\nnotes 61\npreview\n"
      "field 21 column 1 match P\nfield 33 column 4 match Y update R\nfield 55 update +\n"
      "\nimport MIN\nmode 4\nfile X.CSV\nlayout ACD\n";
  ImportRecords records;
  ASSERT_EQ(ParseImportDefinitions(text, &records), "");
  const std::string written = ImportDefinitionsText(records);
  // Whatever the writer puts ahead of the first import is skipped. The search includes the line
  // break because the expected text begins with one.
  EXPECT_EQ(written.substr(written.find("\nimport")), text);
  ImportRecords again;
  ASSERT_EQ(ParseImportDefinitions(written, &again), "");
  EXPECT_EQ(again.headers, records.headers);
  EXPECT_EQ(again.details, records.details);
  import::ImportDefinition d;
  ASSERT_EQ(
      import::DecodeDefinition(records.headers.at("IFULL  "), records.details.at("IFULL  01"), &d),
      "");
  // The decoded definition splits A:IN*.ACD into drive and name, turns the "-" among the tags into
  // an empty tag, and keeps columns and update rules in tables indexed by field number.
  EXPECT_EQ(d.drive, 'A');
  EXPECT_EQ(d.file_name, "IN*.ACD");
  EXPECT_EQ(d.tags[import::kTagCode], "");
  EXPECT_EQ(d.tags[import::kTagEnd], "END");
  EXPECT_EQ(d.zip_extension_column, 12);
  EXPECT_EQ(d.columns[33], 4);
  EXPECT_EQ(d.update[55], '+');
}

TEST(ImportDefinitionsTextTest, WrongLinesAreNamed) {
  // Most messages give the line, counted from 1. The one for a missing file gives the import's
  // name instead, since it belongs to no single line. Other cases lack a file too, but their
  // faulty line is reported first.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"mode 4\n", "line 1: a setting before the first import line"},
      {"import TOOLONGNAME\n", "line 1: an import name has 1 to 6 characters"},
      {"import A\nmode 5\n", "line 2: mode is 1, 2, 3 or 4"},
      {"import A\nlayout XLS\n", "line 2: layout is ACD, FFF, CSV or VCF"},
      {"import A\nfield 12 column 1\n", "line 2: field needs a field number from 21 to 199"},
      {"import A\nfield 30 match Q\n",
       "line 2: field 30: \"match Q\" is not a column (1-199), match P or Y, or update Y, R, + or "
       "-"},
      {"import A\ntags A B\n", "line 2: tags needs six tags (\"-\" for a blank one)"},
      {"import A\nfile X\nfile Y\n", "line 3: file is given twice"},
      {"import A\nmode 1\n", "import A names no file"},
      {"import A\nfile X\nimport A\n", "line 3: import A is defined twice"},
      {"import A\nwhatever\n", "line 2: unknown setting \"whatever\""},
  };
  for (const auto& c : cases) {
    ImportRecords records;
    EXPECT_EQ(ParseImportDefinitions(c.text, &records), c.error) << c.text;
  }
}

}  // namespace
}  // namespace ov::setup

namespace ov::import {
namespace {

// Field 21 has a column here but no "match P": with update-by-number the number in that column is
// enough to find the contact. The second row's number belongs to nobody, and mode 3 skips it
// instead of adding a contact.
TEST_F(ImportTest, UpdateByNumberTakesTheRecordNumberAlone) {
  const selection::Contact first = Contacts().front();
  DefineImports(
      "import UBN\nmode 3\nupdate-by-number\nfile SALES\\UBN.ACD\nfield 21 column 1\n"
      "field 35 column 2 update Y\n");
  WriteInput("UBN.ACD", "\"" + Trim(first.number) + "\",\"By Number\"\r\n\"NOSUCH\",\"None\"\r\n");
  const ImportOutcome out = Import("UBN");
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(out.counters.updated, 1);
  EXPECT_EQ(out.counters.skipped, 1);
  const selection::Contact after = ByNumber(Contacts()).at(first.number);
  EXPECT_EQ(Trim(after.Text(kTitle, 30)), "By Number");
  EXPECT_EQ(after.Text(2, 10), first.number);  // the key stays
}

}  // namespace
}  // namespace ov::import

namespace ov::import {
namespace {

TEST_F(ImportTest, OurOwnVcardExportComesBackAsTheSameContacts) {
  ASSERT_EQ(Build("NYCARDS", {'-'}), 0);
  const std::size_t exported = SelectedNumbers().size();
  // With no contacts selected, the equal counts further down would hold without proving anything.
  ASSERT_GT(exported, 0u);
  std::vector<Byte> restart = FreshRestart("NYCARDS");
  ASSERT_EQ(RunStep(tasks::PerformExport, "NYCARDS", {}, &restart, {' ', ' ', ' '}, 0, "NYCARD"),
            selection::kStepDone);
  ASSERT_NE(ReadAll("NEWYORK.VCF").find("BEGIN:VCARD"), std::string::npos);
  // Found again by the record number of their UID, and updated with what they were.
  DefineImports(
      "import BACK\nmode 3\nfile NEWYORK.VCF\nlayout VCF\nemail 51\nnotes 61\n"
      "field 21 match P\n");
  const auto before = ByNumber(Contacts());
  const ImportOutcome out = Import("BACK");
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(out.counters.read, static_cast<long>(exported));
  EXPECT_EQ(out.counters.updated, static_cast<long>(exported));
  EXPECT_EQ(out.counters.rejected, 0);
  EXPECT_EQ(out.counters.added, 0);
  // Goes through all contacts, not just the exported ones, so a card that landed on the wrong
  // contact would show up too.
  for (const auto& [number, after] : ByNumber(Contacts())) {
    std::vector<Byte> was = before.at(number).record, is = after.record;
    ASSERT_EQ(was.size(), is.size()) << number;
    // Everything the card carries came back as it was; only the import date is new.
    std::fill(was.begin() + kImportDate, was.begin() + kImportDate + 8, Byte{' '});
    // The date is blanked in both copies, because the import stamps it anew and it would otherwise
    // differ for the updated contacts.
    std::fill(is.begin() + kImportDate, is.begin() + kImportDate + 8, Byte{' '});
    EXPECT_EQ(std::string(is.begin(), is.end()), std::string(was.begin(), was.end())) << number;
  }
  // Added as new contacts, each has every field of its card as the contact it came from.
  DefineImports("import ADD\nmode 1\nfile NEWYORK.VCF\nlayout VCF\nemail 51\nnotes 61\n");
  ASSERT_EQ(Import("ADD").counters.added, static_cast<long>(exported));
  // Offsets and widths of the fields that survive the trip through a card. The record number and
  // the import date are left out, as a new contact has its own.
  const struct {
    int offset, width;
  } carried[] = {{kPrefix, 10}, {kFirst, 15},  {214, 1},    {kLast, 20}, {kCompanyName, 30},
                 {kTitle, 30},  {kPhone, 20},  {373, 20},   {42, 30},    {72, 30},
                 {102, 30},     {kCity, 20},   {kState, 2}, {kZip, 10},  {kCountry, 2},
                 {kEmail, 40},  {kNotes, 240}, {908, 10}};
  int compared = 0;
  for (const auto& [number, added] : ByNumber(Contacts())) {
    // A number that was there before belongs to an old contact; what remains was added by the
    // second import.
    if (before.count(number) > 0) continue;
    // An added contact has a new number, so its original is looked up by name and company.
    const auto original = std::find_if(before.begin(), before.end(), [&](const auto& c) {
      return c.second.Text(kFirst, 35) == added.Text(kFirst, 35) &&
             c.second.Text(kCompanyName, 30) == added.Text(kCompanyName, 30);
    });
    ASSERT_NE(original, before.end()) << number;
    for (const auto& f : carried) {
      EXPECT_EQ(added.Text(f.offset, f.width), original->second.Text(f.offset, f.width))
          << number << " at " << f.offset;
    }
    ++compared;
  }
  // Shows that the loop really compared one new contact for each card.
  EXPECT_EQ(compared, static_cast<int>(exported));
}

}  // namespace
}  // namespace ov::import
