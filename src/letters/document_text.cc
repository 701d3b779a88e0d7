/*
 * Recovers plain text, as pages of lines, from the files of older word processors. DocumentKindOf
 * tells the format from the opening bytes, and DocumentText hands the document to that format's
 * scanner. Each scanner walks the bytes once, passes printable ones to a Pages object, turns some
 * codes into blanks, line ends or page ends, and skips the rest. Lengths and offsets read from the
 * document are held to its size, so a cut-off file ends the scan early.
 */
#include "letters/document_text.h"

#include <algorithm>

namespace ov::letters {
namespace {

constexpr std::size_t kTextStart = 128;
// Where a Word document holds, as a 16-bit word, the position at which its text ends.
constexpr std::size_t kWordEndOffset = 14;
constexpr std::size_t kWordPerfectStart = 4;
constexpr std::size_t kWordPerfectVersion = 10;
constexpr std::size_t kWordStarPageSkip = 36;

// The 16-bit little-endian word at `at`; 0 when it lies outside the document.
std::size_t WordAt(ConstByteSpan document, std::size_t at) {
  if (at + 2 > document.size()) return 0;
  return document[at] | static_cast<std::size_t>(document[at + 1]) << 8;
}

// Only printable ASCII is kept; accented letters and other bytes above 0x7E do not reach the
// pages.
bool IsText(Byte b) { return b >= 0x20 && b <= 0x7E; }

// Gathers characters into lines and lines into pages. pages_ holds at least one page until Finish,
// so EndLine can rely on back(); line_ is the line not yet ended.
class Pages {
 public:
  void Add(Byte b) { line_ += static_cast<char>(b); }
  void EndLine() {
    pages_.back().push_back(line_);
    line_.clear();
  }
  void EndPage() {
    // An unfinished line belongs to the page being closed; when nothing is pending no blank line
    // is added.
    if (!line_.empty()) EndLine();
    pages_.emplace_back();
  }
  DocumentPages Finish() {
    if (!line_.empty()) EndLine();
    // A document that closes with a page break would leave an empty last page, which is dropped; a
    // lone empty page stays. The pages are moved out, so this is the last call on the object.
    if (pages_.size() > 1 && pages_.back().empty()) pages_.pop_back();
    return std::move(pages_);
  }

 private:
  DocumentPages pages_ = DocumentPages(1);
  std::string line_;
};

// The position of the next `b` after `at`; the document's end when there is none.
std::size_t After(ConstByteSpan document, std::size_t at, Byte b) {
  // `at` must lie inside the document, as the scanners' loop index does, or the search would begin
  // past the end.
  const auto found = std::find(document.begin() + at + 1, document.end(), b);
  return static_cast<std::size_t>(found - document.begin());
}

DocumentPages Word(ConstByteSpan document) {
  Pages pages;
  // A document too short to hold the word gives 0, so the loop does not run and the result is one
  // empty page.
  const std::size_t end = std::min(WordAt(document, kWordEndOffset), document.size());
  for (std::size_t i = kTextStart; i < end; ++i) {
    const Byte b = document[i];
    if (IsText(b)) {
      pages.Add(b);
    } else if (b == '\r') {
      pages.EndLine();
      // Passes over the byte after the carriage return, the line feed of the pair.
      ++i;
    } else if (b == '\f') {
      pages.EndPage();
    }
  }
  return pages.Finish();
}

DocumentPages WordPerfect5(ConstByteSpan document) {
  Pages pages;
  for (std::size_t i = WordAt(document, kWordPerfectStart); i < document.size(); ++i) {
    const Byte b = document[i];
    if (IsText(b)) {
      pages.Add(b);
    } else if (b == '\r') {
      // A carriage return here is only a wrap within a paragraph, so it becomes a blank; the line
      // feed ends the line.
      pages.Add(' ');
    } else if (b == '\n') {
      pages.EndLine();
    } else if (b >= 0xC0 && b <= 0xCF) {
      // These codes close with the same byte that opens them; the loop's own step then moves past
      // the closing one.
      i = After(document, i, b);
    } else if (b >= 0xD0) {
      const std::size_t sub = i + 1 < document.size() ? document[i + 1] : 0;
      // The length counts what follows the code's first four bytes: a code at 100 with length 10
      // has its body at 104 and the next byte to read at 114.
      const std::size_t length = WordAt(document, i + 2);
      const std::size_t body = std::min(i + 4, document.size());
      const std::size_t next = std::min(body + length, document.size());
      if (b == 0xD4 && sub == 0) pages.EndPage();
      // The body's text is kept except for its last four bytes. The length test keeps the
      // subtraction from wrapping below zero.
      if (b == 0xDE && sub == 0x62 && length >= 4) {
        for (std::size_t k = body; k < std::min(body + length - 4, document.size()); ++k) {
          if (IsText(document[k])) pages.Add(document[k]);
        }
      }
      // One less, as the loop adds 1. `next` is at least i + 1, so the scan moves forward even
      // when the length is 0.
      i = next - 1;
    }
  }
  return pages.Finish();
}

DocumentPages WordStar(ConstByteSpan document) {
  Pages pages;
  for (std::size_t i = kTextStart; i < document.size(); ++i) {
    const Byte b = document[i];
    if (IsText(b)) {
      pages.Add(b);
    } else if (b == 0x8D) {
      // This wrap code also becomes a blank, and the byte paired with it is skipped.
      pages.Add(' ');
      ++i;
    } else if (b == '\r') {
      pages.EndLine();
      ++i;
    } else if (b == 0x1D) {
      pages.EndPage();
      // With the loop's own step, reading resumes 37 bytes after the page code.
      i += kWordStarPageSkip;
    }
  }
  return pages.Finish();
}

DocumentPages WordPerfect6(ConstByteSpan document) {
  Pages pages;
  for (std::size_t i = WordAt(document, kWordPerfectStart); i < document.size(); ++i) {
    const Byte b = document[i];
    if (IsText(b)) {
      pages.Add(b);
    } else if (b == 0xCC || b == 0xCD) {
      pages.EndLine();
    } else if (b == 0xCE || b == 0xCF) {
      pages.Add(' ');
    } else if (b == 0xC7) {
      pages.EndPage();
    } else if (b >= 0xF0 && b <= 0xFE) {
      i = After(document, i, b);
    } else if (b >= 0xD0 && b <= 0xEF) {
      // Unlike in WordPerfect5, the length runs from the code byte itself: a code at 100 with
      // length 12 is followed by the byte at 112.
      const std::size_t sub = i + 1 < document.size() ? document[i + 1] : 0;
      if (b == 0xD0 && (sub == 3 || sub == 9)) pages.EndPage();
      // The length counts the code's own four bytes: less than that still moves past them.
      i = std::min(i + std::max<std::size_t>(WordAt(document, i + 2), 4), document.size()) - 1;
    }
  }
  return pages.Finish();
}

}  // namespace

DocumentKind DocumentKindOf(ConstByteSpan start) {
  if (start.size() >= 2 && start[0] == 0x31 && start[1] == 0xBE) return DocumentKind::kWord;
  if (start.size() >= 2 && start[0] == 0x1D && start[1] == 0x7D) return DocumentKind::kWordStar;
  if (start.size() >= 3 && start[1] == 'W' && start[2] == 'P') {
    // The version byte is at offset 10, so at least 11 bytes are needed to recognize WordPerfect
    // 6; a shorter start counts as WordPerfect 5.
    return start.size() > kWordPerfectVersion && start[kWordPerfectVersion] == 2
               ? DocumentKind::kWordPerfect6
               : DocumentKind::kWordPerfect5;
  }
  return DocumentKind::kUnknown;
}

DocumentPages DocumentText(ConstByteSpan document, DocumentKind kind) {
  switch (kind) {
    case DocumentKind::kWord:
      return Word(document);
    case DocumentKind::kWordPerfect5:
      return WordPerfect5(document);
    case DocumentKind::kWordStar:
      return WordStar(document);
    case DocumentKind::kWordPerfect6:
      return WordPerfect6(document);
    case DocumentKind::kUnknown:
      break;
  }
  // An unknown kind still gives one empty page, so the result has a first page for every kind.
  return DocumentPages(1);
}

}  // namespace ov::letters
