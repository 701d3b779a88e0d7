// What other programs read of the CSV and vCard exports: Python's csv module reads every
// field of the contacts and their activities back; python-vobject, khard (over a scratch
// address book) and abook --convert read the vCards of both versions, field by field. The
// cards' lines are CRLF-ended, at most 75 octets and valid UTF-8.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "export/export_fixture.h"
#include "platform/console/cp437.h"

namespace ov::exporting {
namespace {

namespace fs = std::filesystem;

// Runs CSV and vCard exports and hands the files to outside programs, then compares what those
// programs read with the contact records or with fixed expected values. Output runs a program and
// returns its standard output; Fields turns the tab-separated lines of the Python scripts into a
// map keyed by row or card and by column or field name. khard's and abook's output is searched or
// parsed where it is used. Expected text taken from a record goes through TextOf first, because
// the exports write UTF-8 without the records' trailing blanks.
constexpr char kPython[] = "/usr/bin/python3";

// Standard output of a program run in the current directory; its exit status in *status.
std::string Output(const std::vector<std::string>& argv, int* status = nullptr) {
  // Every call writes the same file, so the text is read back before the next program runs.
  const std::string out = (fs::current_path() / "program.out").string();
  const int s = ov::testing::RunProgram(argv, {"", {}, out});
  if (status != nullptr) *status = s;
  return ov::testing::ReadFile(out);
}

// "<index>\t<name>\t<value>" lines as a map from (index, name) to value ("\n" for "\\n").
std::map<std::pair<int, std::string>, std::string> Fields(const std::string& text) {
  std::map<std::pair<int, std::string>, std::string> fields;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // The value is all that follows the second tab, further tabs included. A line whose first part
    // is not a number makes stoi throw.
    const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
    std::string value;
    for (std::size_t i = b + 1; i < line.size(); ++i) {
      // An escaped n gives a newline and another escaped character gives itself, so two
      // backslashes give one. A backslash at the very end of the line has nothing to escape and is
      // kept.
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[i + 1] == 'n' ? '\n' : line[i + 1];
        ++i;
      } else {
        value += line[i];
      }
    }
    fields[{std::stoi(line.substr(0, a)), line.substr(a + 1, b - a - 1)}] = value;
  }
  return fields;
}

using Table = std::map<std::pair<int, std::string>, std::string>;
// A CSV cell by row and column.
const std::string& At(const Table& t, int row, int column) {
  // A missing cell makes at throw, which fails the test; ask Has first where a row or column may
  // be absent.
  return t.at({row, std::to_string(column)});
}
bool Has(const Table& t, int row, int column) {
  return t.count({row, std::to_string(column)}) != 0;
}

std::string Script(const char* name) { return std::string(OV_SOURCE_DIR "/tests/export/") + name; }

// A record's text field as the exports give it: UTF-8, trailing blanks gone.
std::string TextOf(const selection::Contact& c, int offset, int width) {
  std::string text = console::Cp437TextToUtf8(c.Text(offset, width));
  // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so everything
  // is erased. Smith with blanks up to 20 is cut from position 5.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class ReadersTest : public ExportTest {};

TEST_F(ReadersTest, PythonsCsvModuleReadsEveryFieldBack) {
  // Without a fields line every field from 21 up is exported, which the column count below relies
  // on.
  DefineExports(
      "export ALLCSV\n  format CSV\n  file CONTACTS.CSV\n  code-descriptions\n  activities\n"
      "  comments\n");
  DefineTask("ALLCSV", true);
  ASSERT_EQ(Export("ALLCSV", "ALLCSV"), selection::kStepDone);
  const std::string csv = ov::testing::ReadFile("CONTACTS.CSV");
  ASSERT_TRUE(csv.ends_with("\r\n"));
  const auto rows = Fields(Output({kPython, Script("read_csv.py"), "CONTACTS.CSV"}));
  const std::vector<selection::Contact> contacts = Contacts();

  // The names of the fields from 21 up, then the company's.
  std::map<std::string, int> column;
  // Header names become keys, so two columns of the same name would fall together and the size
  // check below would fail.
  for (int c = 0; Has(rows, 0, c); ++c) column[At(rows, 0, c)] = c;
  const int fields = records::FieldCount(contacts_) - records::kFirstOwnField;
  // The six extra columns are the company's; the first of them has index fields, right after the
  // contact's own.
  EXPECT_EQ(column.size(), static_cast<std::size_t>(fields + 6));
  EXPECT_EQ(At(rows, 0, 0), "Contact Number");
  EXPECT_EQ(At(rows, 0, fields), "Company's Number");

  // One row a contact, in record-number order; the fixture contact's values.
  int fixture = 0;
  for (std::size_t r = 0; r < contacts.size(); ++r) {
    // Row 0 holds the names, so contact r is in row r + 1; that also leaves 0 free to mean that
    // the fixture contact was not found.
    const int row = static_cast<int>(r) + 1;
    EXPECT_EQ(At(rows, row, column.at("Contact Number")), TextOf(contacts[r], 2, 10));
    EXPECT_EQ(At(rows, row, column.at("Last Name")), TextOf(contacts[r], kLast, 20));
    if (contacts[r].number == number_) fixture = row;
  }
  EXPECT_FALSE(Has(rows, static_cast<int>(contacts.size()) + 1, 0));
  ASSERT_NE(fixture, 0);
  // These values show the conversions: code-descriptions turns NY into New York, dates get
  // hyphens, and the revenue is more than a signed 32-bit number can hold.
  const std::map<std::string, std::string> expected = {
      {"First Name", "Jürgen"},
      {"Company Name", "Acme Tools, \"East\""},
      {"Address 2", "Suite 4; Floor 2"},
      {"State", "New York"},
      {"Phone", "5185550123"},
      {"Follow-up Date", "1994-01-05"},
      {"Last Changed", "2024-03-10"},
      {"Account Rep", "Jane Smith"},
      {"Expected Rev.", "3000000000.00"},
      {"Probability", "12.50"},
      {"Rating", "7"},
      {"Employees", "250"},
      {"Best Call Time", "09:30"},
      {"E-mail Address", "jurgen.smith@acme.example"},
      {"Notes", TextOf(Contacts()[0], kNotes, 240)},
      {"Company Number", TextOf(contacts[0], kCompanyNumber, 10)},
      {"Company's Number", TextOf(contacts[0], kCompanyNumber, 10)},
      {"Company's Phone", "5185550100"},
  };
  for (const auto& [name, value] : expected) {
    EXPECT_EQ(At(rows, fixture, column.at(name)), value) << name;
  }

  // The activities: every one but the private ones, the fixture's with their comments.
  const auto acts = Fields(Output({kPython, Script("read_csv.py"), "CONTACTS-ACT.CSV"}));
  EXPECT_EQ(At(acts, 0, 9), "Comment");
  int fixture_rows = 0;
  for (int r = 1; Has(acts, r, 0); ++r) {
    EXPECT_NE(At(acts, r, 2), "PRI");
    // Other contacts' rows and the fixture's activities of other days are passed over; the count
    // below makes sure that exactly one row was compared.
    if (At(acts, r, 0) != TextOf(contacts[0], 2, 10) || At(acts, r, 1) != "1994-01-05") continue;
    ++fixture_rows;
    const std::vector<std::string> call = {TextOf(contacts[0], 2, 10),
                                           "1994-01-05",
                                           "Phone call",
                                           "1994-01-12",
                                           "Meet",
                                           "1234.50",
                                           "Jane Smith",
                                           "1994-01-06",
                                           "Robert K.",
                                           "Asked for a quote, \"urgent\"\nCall back Friday"};
    for (int c = 0; c < 10; ++c) EXPECT_EQ(At(acts, r, c), call[c]) << c;
  }
  EXPECT_EQ(fixture_rows, 1);
}

TEST_F(ReadersTest, LibreOfficeOpensTheCsv) {
  if (!fs::exists("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice is not installed";
  DefineExports("export ALLCSV\n  format CSV\n  file CONTACTS.CSV\n");
  DefineTask("ALLCSV", true);
  ASSERT_EQ(Export("ALLCSV", "ALLCSV"), selection::kStepDone);
  int status = 0;
  (void)Output({"/usr/bin/soffice", "--headless", "--convert-to",
                "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", "lo", "CONTACTS.CSV"},
               &status);
  ASSERT_EQ(status, 0);
  // LibreOffice writes the file anew, and both files are read by the same script, so a difference
  // in quoting does not matter but a changed cell does.
  EXPECT_EQ(Fields(Output({kPython, Script("read_csv.py"), "lo/CONTACTS.csv"})),
            Fields(Output({kPython, Script("read_csv.py"), "CONTACTS.CSV"})));
}

// The fixture contact's card as every reader should give it.
const std::map<std::string, std::string>& FixtureCard() {
  // Built once and returned by reference. The keys are those the script prints: the property, then
  // a part of it or, for TEL, its types.
  static const std::map<std::string, std::string> card = {
      {"FN", "Mr. Jürgen Q Smith Jr."},
      {"N.family", "Smith"},
      {"N.given", "Jürgen"},
      {"N.additional", "Q"},
      {"N.prefix", "Mr."},
      {"N.suffix", "Jr."},
      {"ORG", "Acme Tools, \"East\""},
      {"TITLE", "Buyer"},
      {"TEL.work,voice", "5185550123"},
      {"TEL.fax", "5185550199"},
      {"ADR.street", "12 Main Street\nSuite 4; Floor 2"},
      {"ADR.city", "Albany"},
      {"ADR.region", "NY"},
      {"ADR.code", "12207"},
      {"ADR.country", "United States"},
      {"EMAIL", "jurgen.smith@acme.example"},
      {"NOTE",
       "Prefers mail, not calls; long-standing customer whose notes run past one folded vCard "
       "line of 75 octets"},
  };
  return card;
}

TEST_F(ReadersTest, VobjectAndKhardReadEveryFieldOfBothVersions) {
  DefineExports(
      "export VC3\n  format VC3\n  file CARD3.VCF\n  email-field 51\n  note-field 61\n"
      "export VC4\n  format VC4\n  file CARD4.VCF\n  email-field 51\n  note-field 61\n");
  DefineTask("CARDS");
  for (const char* version : {"3", "4"}) {
    SCOPED_TRACE(version);
    const std::string file = std::string("CARD") + version + ".VCF";
    ASSERT_EQ(Export("CARDS", std::string("VC") + version), selection::kStepDone);
    const std::string text = ov::testing::ReadFile(file);
    // CRLF lines of at most 75 octets, valid UTF-8 (so no character split by a fold).
    std::size_t at = 0, folds = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
      EXPECT_LE(end - at, 75u);
      folds += text[at] == ' ';
    }
    // Equal only if the last line also ends in CRLF; a leftover tail would leave at short of the
    // size.
    EXPECT_EQ(at, text.size());
    EXPECT_GT(folds, 0u);
    // Every physical line is whole UTF-8: no fold split a character.
    std::string bytes;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      line.erase(line.find_last_not_of('\r') + 1);
      EXPECT_TRUE(console::Utf8TextToCp437(line, &bytes)) << line;
    }

    const auto card = Fields(Output({kPython, Script("read_vcards.py"), file}));
    for (const auto& [name, value] : FixtureCard()) EXPECT_EQ(card.at({0, name}), value) << name;
    EXPECT_EQ(card.at({0, "VERSION"}), std::string(version) + ".0");
    std::string number = TextOf(Contacts()[0], 2, 10);
    // TextOf removes only trailing blanks, while the UID holds the number without leading ones:
    // eight blanks and 42 give urn:ov:SALES:42.
    number.erase(0, number.find_first_not_of(' '));
    const std::string uid = "urn:ov:SALES:" + number;
    EXPECT_EQ(card.at({0, "UID"}), uid);
    // The first ten characters are a whole date in version 3 but, without hyphens, a date, the T
    // and the first digit of the hour in version 4. The rest of the time is not compared.
    EXPECT_EQ(card.at({0, "REV"}).substr(0, 10),
              std::string(version) == "3" ? "2024-03-10" : "20240310T0");
    EXPECT_EQ(card.count({1, "FN"}), 0u);

    // khard over a scratch address book of this one card.
    const fs::path book = fs::current_path() / ("book" + std::string(version));
    // Each version gets a directory of its own, so khard finds one Smith and not the card of the
    // other version as well.
    fs::create_directories(book);
    fs::copy_file(file, book / "card.vcf", fs::copy_options::overwrite_existing);
    ov::testing::WriteFile("khard.conf",
                           "[addressbooks]\n[[scratch]]\npath = " + book.string() + "\n");
    const std::vector<std::string> khard = {"/usr/bin/khard", "-c", "khard.conf"};
    const auto run = [&](std::vector<std::string> args) {
      std::vector<std::string> argv = khard;
      argv.insert(argv.end(), args.begin(), args.end());
      int status = 0;
      const std::string out = Output(argv, &status);
      // The status is checked with EXPECT because ASSERT returns without a value, which does not
      // compile in a lambda that returns a string.
      EXPECT_EQ(status, 0) << args[0];
      return out;
    };
    const std::string shown = run({"show", "--format", "yaml", "Smith"});
    for (const char* expected :
         {"Formatted name: Mr. Jürgen Q Smith Jr.", "Prefix: Mr.", "First name: Jürgen",
          "Additional: Q", "Last name: Smith", "Suffix: Jr.", "-   - Acme Tools, \"East\"",
          "Title: Buyer", "Note: Prefers mail, not calls; long-standing customer"}) {
      EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\n" << shown;
    }
    EXPECT_NE(run({"email", "--parsable"}).find("jurgen.smith@acme.example\tJürgen Q Smith"),
              std::string::npos);
    const std::string phones = run({"phone", "--parsable"});
    EXPECT_NE(phones.find("5185550123\tJürgen Q Smith\twork, voice"), std::string::npos) << phones;
    EXPECT_NE(phones.find("5185550199\tJürgen Q Smith\tfax"), std::string::npos) << phones;
    const std::string post = run({"postaddress", "--parsable"});
    // The doubled backslash stands for a printed backslash and n: khard shows the line break
    // within the street in escaped form.
    for (const char* expected :
         {"'street': '12 Main Street\\nSuite 4; Floor 2'", "'code': '12207'", "'city': 'Albany'",
          "'region': 'NY'", "'country': 'United States'"}) {
      EXPECT_NE(post.find(expected), std::string::npos) << expected << "\n" << post;
    }
  }
}

TEST_F(ReadersTest, AbookConvertsTheCardsOfTheDemosNewYorkContacts) {
  DefineExports("export NYCARD\n  format VC3\n  file NY.VCF\n  email-field 51\n");
  // abook 0.6.1 aborts on an escaped semicolon within an address, a fault of its own: the
  // fixture contact, whose address holds one, is left out.
  DefineTasks("task NYCARDS\nselection F\nsort 21 A\nstep 1 EXPORT NYCARD\n",
              {CriteriaRecord("NYCARDS", "A AND B", {{27, "EQ", "NY"}, {63, "NE", "GOLDEN"}})});
  ASSERT_EQ(Build("NYCARDS", {'-'}), 0);
  ASSERT_EQ(Export("NYCARDS", "NYCARD"), selection::kStepDone);
  int status = 0;
  const std::string text = Output({"/usr/bin/abook", "--convert", "--informat", "vcard", "--infile",
                                   "NY.VCF", "--outformat", "abook"},
                                  &status);
  ASSERT_EQ(status, 0) << text;
  // abook's records: "[n]" then "key=value" lines.
  std::vector<std::map<std::string, std::string>> cards;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("[") && line != "[format]") {
      cards.emplace_back();
    } else if (!cards.empty() && line.find('=') != std::string::npos) {
      // Split at the first equals sign, so a value may contain others. Lines ahead of the first
      // numbered record, such as those of a leading [format] section, are dropped because cards is
      // still empty.
      cards.back()[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
  }
  std::vector<selection::Contact> ny;
  for (const selection::Contact& c : Contacts()) {
    if (c.Text(kState, 2) == "NY" && c.number != number_) ny.push_back(c);
  }
  ASSERT_EQ(cards.size(), ny.size());
  ASSERT_GT(ny.size(), 1u);
  // Card i is paired with contact i. This holds because the task sorts by field 21, the contact
  // number, and Contacts() comes in the same order.
  for (std::size_t i = 0; i < ny.size(); ++i) {
    const selection::Contact& c = ny[i];
    std::map<std::string, std::string> expected = {
        {"address", TextOf(c, kAddress1, 30)},
        {"city", TextOf(c, kCity, 20)},
        {"state", "NY"},
        {"zip", TextOf(c, kZip, 10)},
        {"email", TextOf(c, kEmail, 40)},
        {"workphone", TextOf(c, kPhone, 20)},
        {"fax", TextOf(c, kFax, 20)},
    };
    std::string name;
    for (const auto& [offset, width] :
         {std::pair{kPrefix, 10}, std::pair{kFirst, 15}, std::pair{kMiddle, 1},
          std::pair{kLast, 20}, std::pair{kSuffix, 10}}) {
      const std::string piece = TextOf(c, offset, width);
      // Only pieces with text are joined, so an empty middle name leaves no double blank: Ann,
      // nothing and Lee give Ann Lee.
      if (!piece.empty()) name += (name.empty() ? "" : " ") + piece;
    }
    expected["name"] = name;
    for (const auto& [key, value] : expected) {
      if (value.empty()) {
        // abook writes no line for an empty value, so the key must be absent rather than empty.
        EXPECT_EQ(cards[i].count(key), 0u) << key << " of " << c.number;
      } else {
        EXPECT_EQ(cards[i][key], value) << key << " of " << c.number;
      }
    }
  }
}

}  // namespace
}  // namespace ov::exporting
