/*
 * Shows a sent letter as it is stored now, without changing it. ViewLetter takes the name from the
 * activity's comment, reads the header from P5.DAT and gets the text as pages of lines, from
 * P6.DAT or from the document file depending on the session's word processor setting. ViewLines
 * turns both kinds into one flat list in which mark lines carry a control character in front; Show
 * scrolls through that list and ShowLine uses the character to tell marks from text. The screen is
 * saved only once the text is in hand, so the early exits have nothing to restore.
 */
#include "letters/letter_viewer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>

#include "letters/document_files.h"
#include "messages/messages.h"
#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "platform/dos/regular_file.h"
#include "records/form_record.h"
#include "records/letter_pages.h"
#include "records/letter_records.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "store/scoped_file.h"
#include "ui/keyboard.h"
#include "ui/region.h"
#include "ui/screen_writer.h"

namespace ov::letters {
namespace {

using console::KeyCode;
using records::LetterField;

constexpr std::size_t kViewWidth = 78;
constexpr int kTopRow = 4;
constexpr int kRows = 17;
constexpr int kHintRow = 22;
constexpr int kRuleWidth = 29;
// Lines a page of a letter without its form.
constexpr int kPageLinesWithoutForm = 100;
// The most of a document read: far more than any letter.
constexpr std::size_t kMostDocumentBytes = 16 << 20;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Breaks a line into pieces of at most 78 characters, dropping the blank at each break. With 100
// characters and the last usable blank at index 70, the first piece has 70 characters and 29 are
// carried on; without a blank it has 78 and 22 are carried on.
void AddBroken(std::string line, std::vector<std::string>* lines) {
  while (line.size() > kViewWidth) {
    // The search includes index 78, since a blank there leaves a full 78 characters before it.
    const std::size_t blank = line.find_last_of(' ', kViewWidth);
    // A blank at index 0 counts as none, as a break there would give an empty line.
    const std::size_t cut = blank == std::string::npos || blank == 0 ? kViewWidth : blank;
    lines->push_back(line.substr(0, cut));
    line.erase(0, line[cut] == ' ' ? cut + 1 : cut);
  }
  lines->push_back(line);
}

int PageLines(store::Handle parm, ConstByteSpan header) {
  std::array<Byte, records::kFormRecordSize> form{};
  const std::string key = records::FormKey(layout::GetText(header, LetterField("form")));
  // Without PARM or the form's record the letter is still shown, with 100 lines a page.
  if (parm == 0 || store::ReadRecord(parm, key, form) != 0) return kPageLinesWithoutForm;
  return std::clamp<int>(layout::GetSignedWord(form, records::FormField("lines per page")), 1,
                         records::kMaxPageLines);
}

// The letter's pages as stored, each up to a line holding "[END]".
DocumentPages StoredPages(ConstByteSpan header) {
  const Session& s = TheSession();
  store::ScopedFile p6(dos::JoinPath(s.definitions_dir, "P6.DAT"), store::kOpenReadOnly);
  store::ScopedFile parm(settings::kParmFileName, store::kOpenReadOnly);
  DocumentPages text;
  if (!p6.ok()) return text;
  std::vector<records::StoredPage> pages;
  (void)records::ReadPageChain(p6.handle(), header,
                               PageLines(parm.ok() ? parm.handle() : 0, header), &pages);
  for (records::StoredPage& page : pages) {
    const auto end = std::find_if(page.lines.begin(), page.lines.end(), [](const std::string& l) {
      return Upper(l).find("[END]") != std::string::npos;
    });
    // Without an [END] line, end is the end of the page and nothing is erased; later pages are
    // kept either way.
    page.lines.erase(end, page.lines.end());
    text.push_back(std::move(page.lines));
  }
  return text;
}

// The document's bytes; false when it cannot be opened.
bool ReadDocument(const std::string& path, std::vector<Byte>* bytes) {
  const int fd = dos::OpenRegularFile(dos::HostPath(path), O_RDONLY);
  if (fd < 0) return false;
  std::array<Byte, 1 << 16> block;
  for (ssize_t got;
       bytes->size() < kMostDocumentBytes && (got = ::read(fd, block.data(), block.size())) > 0;) {
    bytes->insert(bytes->end(), block.begin(), block.begin() + got);
  }
  ::close(fd);
  return true;
}

void ShowLine(int row, const std::string& line) {
  const Session& s = TheSession();
  ui::ClearRect(row, 0, row, 79);
  // Characters from 128 up are text whether char is signed or not: they compare below the start
  // mark or above the end mark.
  if (line.empty() || line[0] > kEndMark || line[0] < kStartMark) {
    ui::WriteTextAt(row, 1, s.colours.highlight, line);
    return;
  }
  const std::string rule(kRuleWidth, '\xC4');
  const std::string text = line.substr(1);
  ui::WriteTextAt(row, 1, s.colours.label, rule);
  ui::WriteTextAt(row, 50, s.colours.label, rule);
  // Written after the rules because a long text overlaps them: 22 characters start at column 29,
  // where the left rule ends, and reach column 50, where the right one starts.
  ui::WriteTextAt(row, 40 - static_cast<int>(text.size()) / 2, s.colours.highlight, text);
}

void Show(const std::vector<std::string>& lines) {
  const Session& s = TheSession();
  ui::ClearRect(kTopRow, 0, kHintRow + 1, 79);
  ui::WriteTextAt(kHintRow, 1, s.colours.label,
                  "<PgUp> - Prior Screen, <PgDn> - Next Screen, or Arrow Keys to Scroll");
  ui::WriteTextAt(kHintRow + 1, 1, s.colours.label, "<Esc> or <F10> to Continue");
  // The highest first line: 40 lines give 23, so the last screen is full; up to 17 lines give 0
  // and nothing scrolls.
  const int last = std::max(0, static_cast<int>(lines.size()) - kRows);
  for (int top = 0;;) {
    for (int row = 0; row < kRows; ++row) {
      const std::size_t at = static_cast<std::size_t>(top + row);
      ShowLine(kTopRow + row, at < lines.size() ? lines[at] : "");
    }
    const KeyCode key = ui::GetKey();
    if (key == console::kKeyEsc || key == console::kKeyF10) return;
    if (key == console::kKeyEnter || key == console::kKeyDown) top = std::min(last, top + 1);
    if (key == console::kKeyUp) top = std::max(0, top - 1);
    if (key == console::kKeyPgDn) top = std::min(last, top + kRows);
    if (key == console::kKeyPgUp) top = std::max(0, top - kRows);
  }
}

}  // namespace

std::vector<std::string> ViewLines(std::string_view name, const DocumentPages& pages) {
  std::vector<std::string> lines;
  lines.push_back(kStartMark + std::string("Start of Letter ") + std::string(name));
  for (std::size_t page = 0; page < pages.size(); ++page) {
    for (const std::string& line : pages[page]) AddBroken(line, &lines);
    lines.push_back(kPageEndMark + std::string("End of Page ") + std::to_string(page + 1));
  }
  lines.push_back(kEndMark + std::string("End of Letter ") + std::string(name));
  return lines;
}

std::string LetterNamed(std::string_view comment) {
  constexpr std::string_view kMark = "LETTER: ";
  const std::size_t at = Upper(comment).find(kMark);
  if (at == std::string::npos) return "";
  // Cut from the comment as written, so the name keeps its case; Upper changes no lengths, so the
  // position fits both. "Sent letter: THANKS" has the mark at 5 and the name from 13.
  std::string name(comment.substr(at + kMark.size(), records::kLetterNameWidth));
  // A name of blanks only becomes empty: the search finds nothing, and npos + 1 is 0.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

void ViewLetter(const records::ActivityWorkingForm& activity) {
  const std::string name = LetterNamed(records::CommentLine(activity, 0));
  const Session& s = TheSession();
  store::ScopedFile p5(dos::JoinPath(s.definitions_dir, "P5.DAT"), store::kOpenReadOnly);
  std::array<Byte, records::kLetterHeaderSize> header{};
  if (name.empty() || !p5.ok() ||
      store::ReadRecord(p5.handle(), records::LetterKey(name), header) != 0) {
    (void)messages::Ask(kMessageLetterMissing, {name});
    return;
  }
  DocumentPages pages;
  if (s.word_processor <= '0') {
    pages = StoredPages(header);
  } else {
    std::vector<Byte> document;
    const std::string path = LetterDocument(name);
    if (path.empty() || !ReadDocument(path, &document)) {
      (void)messages::Ask(kMessageNoDocumentFile);
      return;
    }
    const DocumentKind kind = DocumentKindOf(document);
    if (kind == DocumentKind::kUnknown) {
      (void)messages::Ask(kMessageUnknownDocument);
      return;
    }
    pages = DocumentText(document, kind);
  }
  std::unique_ptr<ui::SavedRegion> screen = ui::SaveRegion(0, 0, console::kRows, console::kColumns);
  Show(ViewLines(name, pages));
  ui::RestoreRegion(std::move(screen));
}

}  // namespace ov::letters
