// WordPerfect 4.2 and 5 documents: the input read as one by the letter viewer's decoder.

#include <cstddef>
#include <cstdint>

#include "document_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return CheckDocument(data, size, ov::letters::DocumentKind::kWordPerfect5);
}
