// What the document fuzz targets check: a document read as one kind gives only printable
// characters, and no more lines than the document has bytes (every line ends at a byte of
// its own), whatever its lengths and offsets say.

#ifndef OV_FUZZ_DOCUMENT_CHECK_H_
#define OV_FUZZ_DOCUMENT_CHECK_H_

#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "letters/document_text.h"

inline int CheckDocument(const std::uint8_t* data, std::size_t size,
                         ov::letters::DocumentKind kind) {
  const ov::letters::DocumentPages pages =
      ov::letters::DocumentText(ov::ConstByteSpan(data, size), kind);
  std::size_t lines = 0;
  for (const auto& page : pages) {
    for (const auto& line : page) {
      ++lines;
      for (const char c : line) OV_FUZZ_CHECK(c >= 0x20 && c <= 0x7E);
    }
  }
  OV_FUZZ_CHECK(lines <= size + 1);
  OV_FUZZ_CHECK(pages.size() <= size + 1);
  return 0;
}

#endif  // OV_FUZZ_DOCUMENT_CHECK_H_
