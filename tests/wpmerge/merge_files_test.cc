// The word processors' merge files: the field names each scan finds in a document, and the
// data files and master documents written for two contacts, compared byte for byte with
// golden files (made by make_golden.py from the byte tables); the WordPerfect 5 data files
// are read back by wpd2text as well.

#include "wpmerge/merge_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "wpmerge/field_scan.h"
#include "wpmerge/merge_formats.h"

namespace ov::wpmerge {
namespace {

using namespace std::string_literals;

const std::string kWordHeader = "\x31\xBE"s + std::string(126, '\0');
const std::string kWordStarHeader = "\x1D\x7D"s + std::string(126, '\0');
// A WordPerfect 5.1 document's 16-byte prefix: the signature, then the text at offset 16.
const std::string kPrefix = "\xFFWPC\x10\0\0\0\x01\x0A\x00\x01\0\0\0\0"s;
const std::string kData = "C:\\OV\\MERGEJD.DAT";
const std::string kDocument = "C:\\DOCS\\SALES\\WELCOM.DOC";
const std::vector<std::vector<std::string>> kRows = {
    {"Acme \"Best\" Foods", "Smith Jr.", "January 5, 1994"}, {"B;touch X", "O'Neil\x0C", ""}};

std::string Golden(const std::string& name) {
  return ov::testing::ReadFile(OV_SOURCE_DIR "/tests/wpmerge/golden/" + name);
}

// Each word processor's document using fields 21, 22 and 25 (date form A), one of them twice
// and in another case, beside names that are no merge fields.
struct Case {
  char code;
  std::string document;
  FieldNames names;
  std::string data, master;
};

// clang-format off
const Case kCases[] = {
    {'1', kWordHeader + "Dear \xAE" "F21\xAF,\r\n\xAE" "F22\xAF \xAE" "f21\xAF \xAE" "F25A\xAF \xAENAME\xAF \xAE" "F9",
     {"F21", "F22", "F25A"}, "word.dat", "word.doc"},
    {'2', kPrefix + "Dear \x06" "FLD21^ \x06" "FLD22?^ \x06" "fld25a^ \x06" "FLD15^ \x06" "FLD21^ \x06" "FLD9",
     {"FLD21", "FLD22", "FLD25A"}, "wp50.dat", ""},
    {'3', kPrefix + "Dear \x36\xDE" "FLD21~ \x36\xDE" "FLD22?~ \x36\xDE" "FLD25A~ \x36\xDE" "NAME~ \x36\xDE" "FLD21",
     {"FLD21", "FLD22", "FLD25A"}, "wp51.dat", ""},
    {'4', kWordStarHeader + "Dear &FLD21& &fld22/O& &FLD25A& &NOTFLD& &FLD9\r\n& &FLD21&\x1A&FLD30&",
     {"FLD21", "FLD22", "FLD25A"}, "wordstar.dat", "wordstar.doc"},
    {'5', kPrefix + "Dear \xDEL\x04\x01\xDE" "FLD21\xDE \xDEL\xDE" "FLD22?\xDE \xDEL\xDE" "FLD25A\xDE \xDEL\xDE" "FLD30",
     {"FLD21", "FLD22", "FLD25A"}, "wp6.dat", ""},
};
// clang-format on

TEST(MergeFilesTest, EachWordProcessorsFilesMatchTheGoldenOnes) {
  const std::string tmpl = kWordHeader +
                           "\xAE"
                           "DATA x\xAF\r\n\xAEINCLUDE y\xAF\r\nThe rest.\r\n";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    const MergeFormat* format = FindMergeFormat(c.code);
    ASSERT_NE(format, nullptr);
    const FieldNames names = ScanDocument(*format, c.document);
    EXPECT_EQ(names, c.names);
    MergeFiles files;
    ASSERT_EQ(format->write({.document = c.document,
                             .document_path = kDocument,
                             .data_path = kData,
                             .master_template = tmpl,
                             .names = &names,
                             .rows = &kRows},
                            &files),
              WriteStatus::kWritten);
    EXPECT_EQ(files.data, Golden(c.data));
    EXPECT_EQ(files.master, c.master.empty() ? "" : Golden(c.master));
  }
  EXPECT_EQ(FindMergeFormat('0'), nullptr);
  EXPECT_EQ(FindMergeFormat(' '), nullptr);
}

TEST(MergeFilesTest, WordPerfectFiveDataFilesReadBackWithTheirValues) {
  ov::testing::TempDir dir;
  for (const char* name : {"wp50.dat", "wp51.dat"}) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    ov::testing::WriteFile(path, Golden(name));
    const std::string text = dir / (std::string(name) + ".txt");
    ASSERT_EQ(ov::testing::RunProgram({"/usr/bin/wpd2text", path},
                                      {.directory = "", .env = {}, .output_file = text}),
              0);
    const std::string out = ov::testing::ReadFile(text);
    for (const char* value : {"FLD21", "FLD25A", "Acme \"Best\" Foods", "Smith Jr.",
                              "January 5, 1994", "B;touch X", "O'Neil"}) {
      EXPECT_NE(out.find(value), std::string::npos) << value << "\n" << out;
    }
  }
}

TEST(MergeFilesTest, BadDocumentsAndPathsAreRefused) {
  const FieldNames names = {"FLD21"};
  const std::vector<std::vector<std::string>> rows = {{"x"}};
  MergeFiles files;
  // A WordPerfect document must begin with its signature and have its prefix inside it.
  std::string past_end = kPrefix + "text";
  past_end[4] = '\x7F';
  for (const std::string& document : {"not a document"s, past_end, kPrefix.substr(0, 12),
                                      "\xFFWPC\x04\0\0\0\x01\x0A\0\x01\0\0\0\0"s}) {
    EXPECT_FALSE(WordPerfectPrefix(document).has_value());
    EXPECT_EQ(ScanDocument(*FindMergeFormat('3'), document), FieldNames{});
    EXPECT_EQ(WriteWordPerfect51({.document = document, .names = &names, .rows = &rows}, &files),
              WriteStatus::kNotADocument);
  }
  EXPECT_EQ(WordPerfectPrefix(kPrefix), 16u);

  // A Word master holds each path in 40 characters: a longer one is refused, never cut.
  const std::string tmpl = kWordHeader + "a\r\nb\r\n";
  const std::string long_path(41, 'D');
  EXPECT_EQ(WriteWord({.document_path = long_path,
                       .data_path = kData,
                       .master_template = tmpl,
                       .names = &names,
                       .rows = &rows},
                      &files),
            WriteStatus::kPathTooLong);
  EXPECT_EQ(WriteWord({.document_path = kDocument,
                       .data_path = long_path,
                       .master_template = tmpl,
                       .names = &names,
                       .rows = &rows},
                      &files),
            WriteStatus::kPathTooLong);
  EXPECT_EQ(WriteWord({.document_path = kDocument,
                       .data_path = kData,
                       .master_template = kWordHeader + "one line\r\n",
                       .names = &names,
                       .rows = &rows},
                      &files),
            WriteStatus::kNoTemplate);

  // WordStar without a field has no ".rv" line.
  const FieldNames none;
  ASSERT_EQ(WriteWordStar({.document = kWordStarHeader,
                           .document_path = "D",
                           .data_path = "M",
                           .names = &none,
                           .rows = &rows},
                          &files),
            WriteStatus::kWritten);
  EXPECT_EQ(files.master, kWordStarHeader + ".df M\r\n.fi D\r\n.pa \r\n");
}

TEST(MergeFilesTest, ScansStopAtTheirBounds) {
  // A name without its closing byte at the end of the document is no name; neither is one
  // longer than ten characters, and the scan goes on after it.
  EXPECT_EQ(ScanWordPerfect51("\x36\xDE"
                              "FLD21"),
            FieldNames{});
  EXPECT_EQ(ScanWordPerfect51("\x36\xDE"
                              "FLD21234567890~\x36\xDE"
                              "FLD22~"),
            FieldNames{"FLD22"});
  EXPECT_EQ(ScanWord(kWordHeader + "\xAE"
                                   "F21"),
            FieldNames{});
  EXPECT_EQ(ScanWord(kWordHeader.substr(0, 100)), FieldNames{});
  EXPECT_EQ(ScanWordPerfect6("\xDEL"), FieldNames{});
  // At most 199 names.
  std::string many;
  for (int i = 0; i < 250; ++i)
    many +=
        "\x06"
        "FLD" +
        std::to_string(21 + i) + "^";
  EXPECT_EQ(ScanWordPerfect50(many).size(), kMaxFieldNames);
}

TEST(MergeFilesTest, MacroLinesFillOnlyTheirTextPlaceholders) {
  const std::vector<std::string> values = {"JDX", "C:\\DOCS\\A.DOC", "/tmp/MERGE.DAT"};
  const struct {
    std::string format, filled;
  } cases[] = {
      {"{%3.3s}{%s}{%s}\r\n", "{JDX}{C:\\DOCS\\A.DOC}{/tmp/MERGE.DAT}\r\n"},
      // Other conversions stand for themselves: no value is ever read as a number.
      {"%d %n %x %s", "%d %n %x JDX"},
      {"100%% %s", "100% JDX"},
      // More placeholders than values: the rest is left out.
      {"%s %s %s %s %s|", "JDX C:\\DOCS\\A.DOC /tmp/MERGE.DAT  |"},
      {"%3.3s", "JDX"},
      {"50%", "50%"},
  };
  for (const auto& c : cases) EXPECT_EQ(FillMacro(c.format, values), c.filled) << c.format;
  EXPECT_EQ(FillMacro(std::string(500, 'a'), values).size(), kMacroLineMax);
}

}  // namespace
}  // namespace ov::wpmerge
