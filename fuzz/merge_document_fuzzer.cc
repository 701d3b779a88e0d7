// Letter documents as the word-processor merge reads them: the input's first byte picks the
// word processor ('1' to '5', by its value modulo 5), the rest is the document whose field
// names are found and whose merge files are written for one contact.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "wpmerge/merge_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using namespace ov::wpmerge;
  const MergeFormat* format = FindMergeFormat(static_cast<char>('1' + data[0] % 5));
  const std::string_view document(reinterpret_cast<const char*>(data + 1), size - 1);
  const FieldNames names = ScanDocument(*format, document);
  if (names.size() > kMaxFieldNames) std::abort();
  for (const std::string& name : names) {
    if (name.empty() || name.size() > kMaxFieldNameLength) std::abort();
  }
  const std::vector<std::vector<std::string>> rows = {
      std::vector<std::string>(names.size(), "a \"b\"\r\n")};
  MergeFiles files;
  const std::string tmpl = std::string(document.substr(0, 200));
  (void)format->write({.document = document,
                       .document_path = "C:\\DOCS\\A.DOC",
                       .data_path = "/tmp/M.DAT",
                       .master_template = tmpl,
                       .names = &names,
                       .rows = &rows},
                      &files);
  return 0;
}
