// The document decoders of the letter viewer on small documents of each kind, and the
// viewer's lines: marks, pages and long lines broken.

#include "letters/document_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "letters/letter_viewer.h"

namespace ov::letters {
namespace {

using Bytes = std::vector<Byte>;

// A document: `head` over a zero header of 128 bytes, `text` after it.
Bytes Document(const Bytes& head, const Bytes& text) {
  Bytes document(128, 0);
  std::copy(head.begin(), head.end(), document.begin());
  document.insert(document.end(), text.begin(), text.end());
  return document;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The pages joined: lines by "|", pages by "#".
std::string Joined(const DocumentPages& pages) {
  std::string joined;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) joined += "#";
    for (std::size_t l = 0; l < pages[p].size(); ++l) joined += (l > 0 ? "|" : "") + pages[p][l];
  }
  return joined;
}

TEST(DocumentTextTest, EachKindFromItsFirstBytesAndItsText) {
  // WordPerfect documents start their text at offset 0x80 here (the word at offset 4).
  const Bytes wp5{0xFF, 'W', 'P', 'C', 0x80, 0x00};
  Bytes wp6 = wp5;
  wp6.resize(11, 0);
  wp6[10] = 2;
  struct Case {
    const char* name;
    Bytes document;
    DocumentKind kind;
    const char* text;
  };
  const Bytes word_text = Text("Dear Sir,\r\nThank you.\fPage two\r\n");
  for (const Case& c : std::vector<Case>{
           {"word",
            Document({0x31, 0xBE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 128 + 32, 0},
                     word_text + Text("after the end")),
            DocumentKind::kWord, "Dear Sir,|Thank you.#Page two"},
           {"word end past the file",
            Document({0x31, 0xBE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, Text("short")),
            DocumentKind::kWord, "short"},
           {"wordperfect 5",
            Document(wp5, Text("Dear\r") + Bytes{0xC3, 'x', 0xC3} + Text("Sir\n") +
                              Bytes{0x85, 0xD1, 0x01, 3, 0, 'a', 'b', 'c'} + Text("on") +
                              Bytes{0xD4, 0x00, 0, 0} + Text("two") +
                              Bytes{0xDE, 0x62, 7, 0, 'N', 'o', 't', 'e', 'x', 'x', 'x'} +
                              Text("!")),
            DocumentKind::kWordPerfect5, "Dear Sir|on#twoNot!"},
           {"wordperfect 5 length past the file",
            Document(wp5, Text("ab") + Bytes{0xD1, 0x00, 0xFF, 0xFF} + Text("lost")),
            DocumentKind::kWordPerfect5, "ab"},
           {"wordstar",
            Document({0x1D, 0x7D}, Text("Dear") + Bytes{0x8D, 0x0A} + Text("Sir") +
                                       Bytes{0x0D, 0x0A} + Bytes{0x1D} + Bytes(36, 'z') +
                                       Text("two")),
            DocumentKind::kWordStar, "Dear Sir#two"},
           {"wordperfect 6",
            Document(wp6, Text("Dear") + Bytes{0xCE} + Text("Sir") + Bytes{0xCC, 0x90} +
                              Bytes{0xF1, 'x', 0xF1} + Bytes{0xD4, 0x01, 6, 0, 'q', 'q'} +
                              Text("on") + Bytes{0xD0, 0x03, 4, 0} + Text("two") + Bytes{0xC7} +
                              Text("three")),
            DocumentKind::kWordPerfect6, "Dear Sir|on#two#three"},
           // A length of 4 or less still moves past the code.
           {"wordperfect 6 short lengths",
            Document(wp6, Bytes{0xD5, 0, 0, 0} + Text("a") + Bytes{0xD5, 0, 4, 0} + Text("b")),
            DocumentKind::kWordPerfect6, "ab"},
           {"unknown", Document({'H', 'e', 'l', 'l', 'o'}, {}), DocumentKind::kUnknown, ""},
       }) {
    EXPECT_EQ(DocumentKindOf(c.document), c.kind) << c.name;
    EXPECT_EQ(Joined(DocumentText(c.document, c.kind)), c.text) << c.name;
  }
  EXPECT_EQ(DocumentKindOf({}), DocumentKind::kUnknown);
}

TEST(DocumentTextTest, TheViewerMarksPagesAndBreaksLongLines) {
  const std::string long_line = std::string(70, 'a') + " " + std::string(20, 'b');
  const std::vector<std::string> lines =
      ViewLines("PRN", {{"one", long_line}, {std::string(90, 'c')}});
  EXPECT_EQ(lines, (std::vector<std::string>{"\1Start of Letter PRN", "one", std::string(70, 'a'),
                                             std::string(20, 'b'), "\2End of Page 1",
                                             std::string(78, 'c'), std::string(12, 'c'),
                                             "\2End of Page 2", "\3End of Letter PRN"}));

  EXPECT_EQ(LetterNamed("Sent letter: PRN    Printed"), "PRN");
  EXPECT_EQ(LetterNamed("sent LETTER: ABCDEFGH"), "ABCDEF");
  EXPECT_EQ(LetterNamed("Called about the letter"), "");
}

}  // namespace
}  // namespace ov::letters
