// ODT and DOCX templates: the input read as a template's archive, and, when it starts with
// 'o' or 'd', the rest as the XML of an ODT's content.xml or a DOCX's word/document.xml put in
// an archive of its own. A template that reads merges two contacts into a document that
// reads as a template again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "documents/document_merge.h"
#include "fuzz_check.h"

namespace {

using ov::documents::ArchiveEntry;
using ov::documents::TemplateStatus;

std::string Wrapped(char kind, std::string xml) {
  ov::documents::Archive archive;
  if (kind == 'o') {
    archive.entries = {{"mimetype", "application/vnd.oasis.opendocument.text", true},
                       {"content.xml", std::move(xml)}};
  } else {
    archive.entries = {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", std::move(xml)}};
  }
  std::string bytes;
  OV_FUZZ_CHECK(ov::documents::WriteArchive(archive, &bytes));
  return bytes;
}

void MergeTwo(const std::string& bytes) {
  ov::documents::DocumentTemplate source;
  if (source.Parse(bytes) != TemplateStatus::kOk) return;
  ov::documents::DocumentMerge merge(source);
  for (const char* value : {"<&>\"]]>\x81", ""}) {
    merge.AddContact([value](const ov::merge::Placeholder&) { return std::string(value); });
  }
  std::string merged;
  OV_FUZZ_CHECK(merge.Finish(&merged));
  ov::documents::DocumentTemplate again;
  OV_FUZZ_CHECK(again.Parse(merged) == TemplateStatus::kOk);
  OV_FUZZ_CHECK(again.format() == source.format());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  MergeTwo(input);
  if (size > 0 && (input[0] == 'o' || input[0] == 'd'))
    MergeTwo(Wrapped(input[0], input.substr(1)));
  return 0;
}
