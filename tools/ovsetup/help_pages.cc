#include "tools/ovsetup/help_pages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "messages/help_record.h"
#include "platform/console/cell_grid.h"
#include "platform/console/cp437.h"
#include "store/record_manager.h"
#include "tools/ovsetup/catalogue_text.h"
#include "ui/paint.h"

namespace ov::setup {

namespace {

constexpr char kHeader[] =
    "# A help page: ovsetup compiles every file of data/help into HELP.SYS, where the programs\n"
    "# find the page by its id. After these comments comes \"page ID previous ID next ID\" (\"-\"\n"
    "# for none; PgUp shows the previous page, PgDn the next), then the page as it shows on the\n"
    "# screen: its first line on row 4, its first character in column 1, at most 17 lines of 78\n"
    "# characters, no blanks at the ends of lines. The file is named after the id (\"_\" for\n"
    "# characters other than letters, digits and \"-\"); ovsetup writes it back out in this "
    "form.\n";

constexpr std::uint8_t kPositionMark = 27;
constexpr std::string_view kNone = "-";
constexpr std::size_t kLines = messages::kHelpBottom - messages::kHelpTop + 1;
constexpr std::size_t kWidth = messages::kHelpRight - messages::kHelpLeft + 1;

bool ValidId(std::string_view id) {
  if (id.empty() || id.size() > messages::kHelpIdWidth || id == kNone) return false;
  return std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// A stored id field: trailing blanks removed; "" when blank.
std::string StoredId(ConstByteSpan record, const layout::Field& field) {
  std::string id = layout::GetText(record, field);
  id.erase(id.find_last_not_of(' ') + 1);
  return id;
}

std::string PaddedId(std::string_view id) {
  std::string key(id);
  key.resize(messages::kHelpIdWidth, ' ');
  return key;
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = line.find(' ');
    words.push_back(line.substr(0, end));
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
  }
  return words;
}

}  // namespace

std::string ParseHelpPage(std::string_view source, HelpPage* page) {
  *page = HelpPage();
  const std::vector<std::string_view> lines = SplitLines(source);
  std::size_t at = 0;
  while (at < lines.size() && lines[at].starts_with('#')) ++at;
  const std::string where = "line " + std::to_string(at + 1) + ": ";
  if (at == lines.size()) return where + "the line \"page ID previous ID next ID\" is missing";
  const std::vector<std::string_view> words = Words(lines[at]);
  if (words.size() != 6 || words[0] != "page" || words[2] != "previous" || words[4] != "next") {
    return where + "the page line reads \"page ID previous ID next ID\"";
  }
  for (std::string_view id : {words[1], words[3], words[5]}) {
    const bool may_be_none = id.data() != words[1].data();
    if (!ValidId(id) && !(may_be_none && id == kNone)) {
      return where + "\"" + std::string(id) + "\" is no help id (1 to 6 characters, no blanks)";
    }
  }
  page->id = words[1];
  page->previous = words[3] == kNone ? "" : std::string(words[3]);
  page->next = words[5] == kNone ? "" : std::string(words[5]);

  const std::size_t first = at + 1;
  if (lines.size() - first > kLines) {
    return "line " + std::to_string(first + kLines + 1) + ": a page has at most " +
           std::to_string(kLines) + " lines";
  }
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string here = "line " + std::to_string(i + 1) + ": ";
    std::string bytes;
    if (!console::Utf8TextToCp437(lines[i], &bytes)) {
      return here + "a control character or a character without a code page 437 byte";
    }
    if (bytes.size() > kWidth)
      return here + "longer than " + std::to_string(kWidth) + " characters";
    if (bytes.ends_with(' ')) return here + "blanks at the end";
    page->lines.push_back(std::move(bytes));
  }
  if (!page->lines.empty() && page->lines.back().empty()) {
    return "line " + std::to_string(lines.size()) + ": empty lines at the end of the page";
  }
  return "";
}

std::string HelpPageText(const HelpPage& page) {
  std::string text = kHeader;
  auto id_or_none = [](const std::string& id) { return id.empty() ? std::string(kNone) : id; };
  text += "page " + page.id + " previous " + id_or_none(page.previous) + " next " +
          id_or_none(page.next) + "\n";
  for (const std::string& line : page.lines) text += Cp437ToUtf8(line) + "\n";
  return text;
}

std::string HelpPageFileName(std::string_view id) {
  std::string name;
  for (char c : id) name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  return name + ".txt";
}

std::vector<Byte> EncodeHelpRecord(const HelpPage& page) {
  std::vector<Byte> record(messages::kHelpHeaderSize);
  layout::PutText(record, messages::HelpField("help id"), page.id);
  layout::PutText(record, messages::HelpField("previous"), page.previous);
  layout::PutText(record, messages::HelpField("next"), page.next);
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    const std::string& line = page.lines[i];
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const std::size_t end = line.find_last_not_of(' ') + 1;
    record.push_back(kPositionMark);
    record.push_back(static_cast<Byte>(messages::kHelpLeft + start));
    record.push_back(static_cast<Byte>(messages::kHelpTop + i));
    record.insert(record.end(), line.begin() + start, line.begin() + end);
  }
  record.push_back(0);
  layout::PutWord(record, messages::HelpField("length"), static_cast<std::uint16_t>(record.size()));
  return record;
}

std::string DecodeHelpRecord(ConstByteSpan record, HelpPage* page) {
  *page = HelpPage();
  const layout::Field& length_word = messages::HelpField("length");
  const std::size_t length =
      record.size() < length_word.End()
          ? 0
          : std::min<std::size_t>(layout::GetWord(record, length_word), record.size());
  if (length < messages::kHelpHeaderSize) return "a help record shorter than its header";
  page->id = StoredId(record, messages::HelpField("help id"));
  page->previous = StoredId(record, messages::HelpField("previous"));
  page->next = StoredId(record, messages::HelpField("next"));
  const std::string what = "help page \"" + page->id + "\": ";
  if (!ValidId(page->id) || (!page->previous.empty() && !ValidId(page->previous)) ||
      (!page->next.empty() && !ValidId(page->next))) {
    return what + "an id with blanks inside or control characters";
  }

  // Paint the text into an empty screen with a mark attribute to see which cells it sets.
  constexpr std::uint8_t kPainted = 1;
  console::CellGrid grid;
  for (int row = 0; row < console::kRows; ++row) {
    for (int column = 0; column < console::kColumns; ++column) grid.Set(row, column, {' ', 0});
  }
  ui::PaintText(grid, messages::HelpText(record), kPainted);
  for (int row = 0; row < console::kRows; ++row) {
    for (int column = 0; column < console::kColumns; ++column) {
      const console::Cell cell = grid.Get(row, column);
      if (cell.attribute != kPainted) continue;
      if (row < messages::kHelpTop || row > messages::kHelpBottom || column < messages::kHelpLeft ||
          column > messages::kHelpRight) {
        return what + "text outside rows 4-20, columns 1-78";
      }
      if (cell.character < 0x20 || cell.character == 0x7F) {
        return what + "a control character at row " + std::to_string(row) + ", column " +
               std::to_string(column);
      }
    }
  }
  for (int row = messages::kHelpTop; row <= messages::kHelpBottom; ++row) {
    std::string line;
    for (int column = messages::kHelpLeft; column <= messages::kHelpRight; ++column) {
      line += static_cast<char>(grid.Get(row, column).character);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    page->lines.push_back(std::move(line));
  }
  while (!page->lines.empty() && page->lines.back().empty()) page->lines.pop_back();
  return "";
}

std::string WriteHelpFile(std::string_view directory, const std::vector<HelpPage>& pages) {
  std::set<std::string> keys;
  for (const HelpPage& page : pages) {
    if (!keys.insert(UpperCase(page.id)).second) return "help page " + page.id + " is given twice";
  }
  const std::string path = RecordFilePath(directory, messages::kHelpFileName);
  const store::Status created =
      store::CreateFile(path, messages::kHelpIdWidth, messages::kHelpRecordSize,
                        static_cast<int>(messages::kHelpHeaderSize));
  if (created != 0) return StatusError("create " + path, created);
  OpenRecordFile file(path, store::kOpenNormal);
  if (file.status() != 0) return StatusError("open " + path, file.status());
  for (const HelpPage& page : pages) {
    std::vector<Byte> record = EncodeHelpRecord(page);
    if (record.size() > messages::kHelpRecordSize) return "help page " + page.id + " is too long";
    // The buffer is a whole record long: the record manager may send a minimum length.
    record.resize(messages::kHelpRecordSize, 0);
    if (store::Status s = store::WriteRecord(file.handle(), PaddedId(page.id), record); s != 0) {
      return StatusError("write help page " + page.id + " to " + path, s);
    }
  }
  return "";
}

std::string ReadHelpFile(std::string_view directory, std::vector<HelpPage>* pages) {
  pages->clear();
  const std::string path = RecordFilePath(directory, messages::kHelpFileName);
  OpenRecordFile file(path, store::kOpenReadOnly);
  if (file.status() != 0) return StatusError("open " + path, file.status());
  if (store::Status s = store::Start(file.handle(), 0, ""); s != 0 && s != 4) {
    return StatusError("start " + path, s);
  }
  std::vector<Byte> record(messages::kHelpRecordSize);
  while (true) {
    std::fill(record.begin(), record.end(), 0);
    const store::Status s = store::ReadNext(file.handle(), record);
    if (s == 9) return "";
    if (s != 0) return StatusError("read " + path, s);
    HelpPage page;
    if (std::string error = DecodeHelpRecord(record, &page); !error.empty()) {
      return path + ": " + error;
    }
    pages->push_back(std::move(page));
  }
}

std::string CompileHelp(const std::string& source_directory, std::string_view directory) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(source_directory, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry);
  }
  if (error) return source_directory + ": cannot be read";
  std::sort(files.begin(), files.end());
  std::vector<HelpPage> pages;
  for (const std::filesystem::path& file : files) {
    std::string source;
    if (!ReadTextFile(file.string(), &source)) return file.string() + ": cannot be read";
    HelpPage page;
    if (std::string problem = ParseHelpPage(source, &page); !problem.empty()) {
      return file.string() + ": " + problem;
    }
    if (file.filename() != HelpPageFileName(page.id)) {
      return file.string() + ": the page " + page.id + " belongs in " + HelpPageFileName(page.id);
    }
    pages.push_back(std::move(page));
  }
  return WriteHelpFile(directory, pages);
}

std::string DecompileHelp(std::string_view directory, const std::string& target_directory) {
  std::vector<HelpPage> pages;
  if (std::string error = ReadHelpFile(directory, &pages); !error.empty()) return error;
  std::set<std::string> names;
  for (const HelpPage& page : pages) {
    const std::string name = HelpPageFileName(page.id);
    if (!names.insert(UpperCase(name)).second) {
      return "help pages with the ids of " + name + " would share that file";
    }
  }
  for (const HelpPage& page : pages) {
    const std::string path =
        (std::filesystem::path(target_directory) / HelpPageFileName(page.id)).string();
    if (!WriteTextFile(path, HelpPageText(page))) return path + ": cannot be written";
  }
  return "";
}

}  // namespace ov::setup
