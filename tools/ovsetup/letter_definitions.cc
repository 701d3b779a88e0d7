#include "tools/ovsetup/letter_definitions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>

#include "platform/console/cp437.h"
#include "records/form_record.h"
#include "records/letter_records.h"
#include "store/record_manager.h"
#include "tools/ovsetup/catalogue_text.h"
#include "tools/ovsetup/parm_records.h"

namespace ov::setup {
namespace {

using records::LetterField;

constexpr char kHeader[] =
    "# Letters: ovsetup compiles the files of data/letters/ into P5.DAT and P6.DAT of the\n"
    "# demo database; tools/ovsetup/letter_definitions.h describes the form.\n";
constexpr char kP5[] = "P5.DAT";
constexpr char kP6[] = "P6.DAT";
constexpr int kMaxColumn = 255;

std::string AtLine(int line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// "25.00" when two decimals give the amount back exactly, else as many digits as it needs.
std::string AmountText(double amount) {
  char text[40];
  std::snprintf(text, sizeof text, "%.2f", amount);
  // Reading the text back tells whether two decimals were enough: 25 stays "25.00", while 0.125
  // does not survive and is written with up to 17 digits, enough to restore a finite double
  // exactly. A huge amount cut short by the buffer also fails this test and gets the shorter
  // exponent form.
  if (std::strtod(text, nullptr) != amount) std::snprintf(text, sizeof text, "%.17g", amount);
  return text;
}

// One letter while its lines are read.
struct LetterText {
  std::string key;
  std::vector<Byte> header;
  int lines_per_page = 0;  // the form's; 0 without a form
  std::set<std::string> settings;
  struct Page {
    int number;
    int line;  // where its "page" line is
    std::vector<std::string> lines;
  };
  std::vector<Page> pages;
};

// Writes the setting straight into the letter's header; the caller adds the line number to a
// problem returned.
std::string ParseSetting(std::string_view keyword, std::string_view rest, const FormLines& forms,
                         LetterText* letter) {
  ByteSpan header(letter->header);
  std::string bytes;
  if (!console::Utf8TextToCp437(rest, &bytes))
    return "not text of code page 437: " + std::string(rest);
  if (!letter->settings.insert(std::string(keyword)).second) {
    return std::string(keyword) + " is given twice";
  }
  // Widths are checked on the converted bytes, so an accented letter that takes two bytes in UTF-8
  // counts as one character.
  const auto text = [&](const layout::Field& f) {
    if (bytes.size() > f.width) {
      return std::string(keyword) + " has at most " + std::to_string(f.width) + " characters";
    }
    layout::PutText(header, f, bytes);
    return std::string();
  };
  if (keyword == "description") return text(LetterField("description"));
  if (keyword == "folder") return text(LetterField("folder"));
  if (keyword == "locked") {
    layout::PutByte(header, LetterField("locked"), 'Y');
    return text(LetterField("locked by"));
  }
  if (keyword == "form") {
    if (std::string why = text(LetterField("form")); !why.empty()) return why;
    // The kind character is cut off the key so that it matches the names ReadFormLines stores.
    const auto form = forms.find(records::FormKey(bytes).substr(1));
    if (form == forms.end()) return "no form " + bytes + " in PARM.SYS";
    // The lower bound keeps a form with 0 or negative lines from giving 0, which in LetterText
    // means no form at all.
    letter->lines_per_page = std::clamp(form->second, 1, records::kMaxPageLines);
    return "";
  }
  if (keyword == "margins") {
    int left = 0, right = 0;
    // Both margin columns count towards the width: 8 and 73 make 66 columns, 1 and 132 just fit,
    // and 1 and 133 are refused.
    if (!Number(NextWord(&rest), 1, kMaxColumn, &left) || !Number(rest, 1, kMaxColumn, &right) ||
        left > right || right - left + 1 > static_cast<int>(records::kMaxLineWidth)) {
      return "margins takes the left and the right margin column, 1 <= left <= right, at most "
             "132 columns apart";
    }
    layout::PutWord(header, LetterField("left margin"), static_cast<std::uint16_t>(left));
    layout::PutWord(header, LetterField("right margin"), static_cast<std::uint16_t>(right));
    return "";
  }
  if (keyword == "company-address" && rest.empty()) {
    layout::PutByte(header, LetterField("company address"), 'Y');
    return "";
  }
  if (keyword == "next") {
    const std::string_view name = NextWord(&rest);
    int days = 0;
    // The days end at 32767 because HeaderLines reads the word back as signed; a larger number
    // would come back negative.
    if (name.empty() || name.size() > records::kLetterNameWidth || !Number(rest, 0, 32767, &days)) {
      return "next takes the name of the next letter and the days to it (0-32767)";
    }
    layout::PutText(header, LetterField("next letter"), name);
    layout::PutWord(header, LetterField("days to next"), static_cast<std::uint16_t>(days));
    return "";
  }
  if (keyword == "amount") {
    char* end = nullptr;
    // strtod needs a terminated string, which a string_view does not promise. Anything left after
    // the number, as in "25.00x", makes the setting wrong.
    const std::string number(rest);
    const double amount = std::strtod(number.c_str(), &end);
    if (number.empty() || *end != '\0') return "amount takes a number";
    layout::PutDouble(header, LetterField("amount"), amount);
    return "";
  }
  if (keyword == "word-processor") {
    if (bytes.size() != 1) return "word-processor takes one character";
    layout::PutByte(header, LetterField("word processor"), static_cast<Byte>(bytes[0]));
    return "";
  }
  if (keyword == "document") {
    const layout::Field& f = LetterField("document");
    if (bytes.size() >= f.width) return "a document path has at most 40 characters";
    std::copy(bytes.begin(), bytes.end(), layout::Bytes(header, f).begin());
    return "";
  }
  return "unknown setting: " + std::string(keyword);
}

std::string ParsePageLine(std::string_view line, LetterText* letter) {
  std::string bytes;
  if (!console::Utf8TextToCp437(line, &bytes))
    return "not text of code page 437: " + std::string(line);
  if (bytes.size() > records::kMaxLineWidth) return "a line of a page has at most 132 characters";
  LetterText::Page& page = letter->pages.back();
  const int most = letter->lines_per_page != 0 ? letter->lines_per_page : records::kMaxPageLines;
  // Tested before the line is added: with a limit of 60, the 60th line finds 59 stored and goes
  // in, the 61st finds 60 and is refused. Finish relies on this when it resizes the lines.
  if (static_cast<int>(page.lines.size()) == most) {
    return "page " + std::to_string(page.number) + " has more than " + std::to_string(most) +
           " lines" + (letter->lines_per_page != 0 ? ", the lines per page of its form" : "");
  }
  page.lines.push_back(std::move(bytes));
  return "";
}

// Adds a parsed letter's records.
void Finish(const LetterText& letter, LetterRecords* records) {
  std::vector<Byte> header = letter.header;
  const std::size_t count = letter.pages.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<std::string> lines = letter.pages[i].lines;
    // Brings the page up to its form's length with empty lines. No text is cut off, since the form
    // is known before the first page and ParsePageLine keeps to the same limit.
    if (letter.lines_per_page != 0) lines.resize(static_cast<std::size_t>(letter.lines_per_page));
    // 0 stands for no neighbour. Links go by position, not number: pages given as 3, 1, 2 make
    // page 1 point back to 3 and on to 2, and the header gets first page 3 and last page 2.
    const int previous = i == 0 ? 0 : letter.pages[i - 1].number;
    const int next = i + 1 == count ? 0 : letter.pages[i + 1].number;
    const std::string key = records::PageKey(letter.key, letter.pages[i].number);
    records->pages[key] = records::PackPage(key, previous, next, lines);
  }
  if (count != 0) {
    layout::PutWord(ByteSpan(header), LetterField("first page"),
                    static_cast<std::uint16_t>(letter.pages.front().number));
    layout::PutWord(ByteSpan(header), LetterField("last page"),
                    static_cast<std::uint16_t>(letter.pages.back().number));
  }
  records->headers[letter.key] = std::move(header);
}

LetterText NewLetter(std::string_view name) {
  LetterText letter;
  letter.key = records::LetterKey(name);
  const auto header = records::NewLetterHeader(name, ' ');
  letter.header.assign(header.begin(), header.end());
  layout::PutText(ByteSpan(letter.header), LetterField("folder"), "");
  layout::PutText(ByteSpan(letter.header), LetterField("next letter"), "");
  return letter;
}

// The text of a header's settings.
std::string HeaderLines(ConstByteSpan h) {
  const auto text = [&](const layout::Field& f) {
    return Cp437ToUtf8(TrimRight(layout::GetText(h, f)));
  };
  std::string lines = "letter " + text(LetterField("name")) + "\n";
  const auto add = [&](const char* keyword, const std::string& value) {
    if (!value.empty()) lines += std::string(keyword) + " " + value + "\n";
  };
  add("description", text(LetterField("description")));
  add("folder", text(LetterField("folder")));
  add("form", text(LetterField("form")));
  const int left = layout::GetSignedWord(h, LetterField("left margin"));
  const int right = layout::GetSignedWord(h, LetterField("right margin"));
  // 8 and 73 are a new letter's margins, so they are left out of the text and come back by default
  // when it is compiled.
  if (left != 8 || right != 73) {
    lines += "margins " + std::to_string(left) + " " + std::to_string(right) + "\n";
  }
  if (layout::GetByte(h, LetterField("company address")) == 'Y') lines += "company-address\n";
  if (const std::string next = text(LetterField("next letter")); !next.empty()) {
    lines += "next " + next + " " +
             std::to_string(layout::GetSignedWord(h, LetterField("days to next"))) + "\n";
  }
  if (const double amount = layout::GetDouble(h, LetterField("amount")); amount != 0) {
    lines += "amount " + AmountText(amount) + "\n";
  }
  if (const Byte code = layout::GetByte(h, LetterField("word processor")); code != ' ') {
    lines += "word-processor " + Cp437ToUtf8(std::string(1, static_cast<char>(code))) + "\n";
  }
  add("document", text(LetterField("document")));
  if (layout::GetByte(h, LetterField("locked")) == 'Y')
    lines += "locked " + text(LetterField("locked by")) + "\n";
  return lines;
}

// The text of one page: "page N" and its lines without the empty lines that end it.
std::string PageText(int number, ConstByteSpan page) {
  std::vector<std::string> lines = records::PageLines(page, records::kMaxPageLines);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text = "page " + std::to_string(number) + "\n";
  // The bar shields the line when it is parsed again: blanks after it survive, and text that
  // starts with "#" is not taken for a comment.
  for (const std::string& line : lines) text += "|" + Cp437ToUtf8(line) + "\n";
  return text;
}

// The text of a letter's pages along its chain; "" with *error set when the chain is
// broken or leaves pages out.
std::string PagesText(const std::string& key, ConstByteSpan header, const LetterRecords& records,
                      std::string* error) {
  // The page numbers that are stored, for comparison with those the chain reaches. The map is
  // sorted, so a letter's pages lie together from lower_bound on, and the rest of the key after
  // the letter's own part is the number, such as "07" for 7.
  std::set<int> stored;
  for (auto it = records.pages.lower_bound(key);
       it != records.pages.end() && it->first.compare(0, key.size(), key) == 0; ++it) {
    stored.insert(std::atoi(it->first.substr(key.size()).c_str()));
  }
  // Ends here without looking at the header's first page, so a letter with no stored pages is
  // never reported as a broken chain.
  if (stored.empty()) return "";
  std::string text;
  std::set<int> seen;
  for (int n = layout::GetSignedWord(header, LetterField("first page")); n != 0;) {
    // A damaged link may hold any word value; clamping keeps PageKey to two digits. The clamped
    // key is only for the lookup: a link of 150 looks up page 99 but is then refused by the range
    // test on n itself.
    const auto page = records.pages.find(records::PageKey(key, std::clamp(n, 0, 99)));
    // The insert runs last and fails on a number already seen, which stops a chain that loops
    // back, such as 1, 2, 1.
    if (n < 1 || n > records::kMaxPageNumber || page == records.pages.end() ||
        !seen.insert(n).second) {
      *error = "the page chain is broken at page " + std::to_string(n);
      return "";
    }
    text += PageText(n, page->second);
    n = layout::GetSignedWord(page->second, records::PageField("next"));
  }
  if (seen != stored) *error = "pages that its page chain does not reach";
  return text;
}

}  // namespace

// Reads line by line with at most one letter open. The first problem ends the parse, but letters
// finished before it stay in *records, so a caller must drop the records after an error, as
// CompileLetters does.
std::string ParseLetterDefinitions(std::string_view text, const FormLines& forms,
                                   LetterRecords* records) {
  std::optional<LetterText> letter;
  int line_number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++line_number;
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(' ')));
    if (line.empty() || line[0] == '#') continue;
    std::string error;
    if (line[0] == '|') {
      error = letter && !letter->pages.empty() ? ParsePageLine(line.substr(1), &*letter)
                                               : "the lines of a page come after its page line";
      if (!error.empty()) return AtLine(line_number, error);
      continue;
    }
    std::string_view rest = line;
    const std::string_view keyword = NextWord(&rest);
    int number = 0;
    if (keyword == "letter") {
      // The open letter is not in the records until Finish, so a repeat is looked for in both
      // places; because the records gather across calls, a name repeated in another file is caught
      // as well.
      if (rest.empty() || rest.size() > records::kLetterNameWidth) {
        error = "a letter name has 1 to 6 characters";
      } else if (records->headers.count(records::LetterKey(rest)) != 0 ||
                 (letter && letter->key == records::LetterKey(rest))) {
        error = "letter " + std::string(rest) + " is defined twice";
      } else {
        if (letter) Finish(*letter, records);
        letter = NewLetter(rest);
      }
    } else if (!letter) {
      error = "a letter begins with \"letter NAME\"";
    } else if (keyword == "page") {
      if (!Number(rest, 1, records::kMaxPageNumber, &number)) {
        error = "page takes a page number 1-99";
      } else if (std::any_of(letter->pages.begin(), letter->pages.end(),
                             [&](const LetterText::Page& p) { return p.number == number; })) {
        error = "page " + std::to_string(number) + " is given twice";
      } else {
        letter->pages.push_back({number, line_number, {}});
      }
    } else if (!letter->pages.empty()) {
      error = "the letter's settings come before its pages; not a line of a page: " +
              std::string(keyword);
    } else {
      error = ParseSetting(keyword, rest, forms, &*letter);
    }
    if (!error.empty()) return AtLine(line_number, error);
  }
  if (letter) Finish(*letter, records);
  return "";
}

std::string LetterDefinitionsText(const LetterRecords& records, std::string* error) {
  std::string text = kHeader;
  error->clear();
  for (const auto& [key, header] : records.headers) {
    if (header.size() < records::kLetterHeaderSize) {
      *error = "letter " + TrimRight(key.substr(1)) + ": a header is shorter than 704 bytes";
      return "";
    }
    text += "\n" + HeaderLines(header) + PagesText(key, header, records, error);
    if (!error->empty()) {
      *error = "letter " + TrimRight(key.substr(1)) + ": " + *error;
      return "";
    }
  }
  // The loop above visits only pages under a header, so pages whose letter has no header would go
  // unnoticed without this pass.
  for (const auto& [key, page] : records.pages) {
    if (records.headers.count(key.substr(0, records::kLetterKeyWidth)) == 0) {
      *error = "page " + key + " belongs to no letter";
      return "";
    }
  }
  return text;
}

std::string ReadFormLines(FormLines* forms) {
  ParmRecords parm;
  if (std::string error = ReadParmFile(&parm); !error.empty()) return error;
  for (const auto& [key, record] : parm) {
    // PARM.SYS holds other kinds of record too; these and records too short for the field are
    // passed over, so a letter naming such a form is told that there is no form of that name.
    if (key.empty() || key[0] != records::kFormKind || record.size() < records::kFormRecordSize) {
      continue;
    }
    (*forms)[key.substr(1)] = layout::GetSignedWord(record, records::FormField("lines per page"));
  }
  return "";
}

std::string CompileLetters(const std::string& source_dir, std::string_view directory) {
  FormLines forms;
  if (std::string error = ReadFormLines(&forms); !error.empty()) return error;
  LetterRecords records;
  // All files are parsed before a record file is opened, so a mistake in the text leaves P5.DAT
  // and P6.DAT untouched.
  for (const std::string& file : TextFilesIn(source_dir)) {
    std::string text;
    if (!ReadTextFile(file, &text)) return file + ": cannot be read";
    if (std::string error = ParseLetterDefinitions(text, forms, &records); !error.empty()) {
      return file + ", " + error;
    }
  }
  for (const auto& [name, list] :
       {std::pair{kP5, &records.headers}, std::pair{kP6, &records.pages}}) {
    const std::string path = RecordFilePath(directory, name);
    OpenRecordFile file(path, store::kOpenNormal);
    if (file.status() != 0) return StatusError("open " + path, file.status());
    for (const auto& [key, record] : *list) {
      if (store::Status s = store::WriteRecord(file.handle(), key, record); s != 0) {
        return StatusError("write " + key + " to " + path, s);
      }
    }
  }
  return "";
}

std::string DecompileLetters(std::string_view directory, const std::string& text_path) {
  LetterRecords records;
  const std::string p5 = RecordFilePath(directory, kP5), p6 = RecordFilePath(directory, kP6);
  OpenRecordFile headers(p5, store::kOpenReadOnly), pages(p6, store::kOpenReadOnly);
  if (headers.status() != 0) return StatusError("open " + p5, headers.status());
  if (pages.status() != 0) return StatusError("open " + p6, pages.status());
  std::string error =
      ReadRecords(headers.handle(), std::string(1, records::kLetterKind),
                  records::kLetterHeaderSize, records::kLetterKeyWidth, &records.headers);
  if (!error.empty()) return p5 + ": " + error;
  error = ReadRecords(pages.handle(), std::string(1, records::kLetterKind),
                      records::kPageBufferSize, records::kPageKeyWidth, &records.pages);
  if (!error.empty()) return p6 + ": " + error;
  // The whole text is made before the output is written, so a broken page chain leaves an existing
  // text file as it was.
  const std::string text = LetterDefinitionsText(records, &error);
  if (!error.empty()) return error;
  if (!WriteTextFile(text_path, text)) return text_path + ": cannot be written";
  return "";
}

}  // namespace ov::setup
