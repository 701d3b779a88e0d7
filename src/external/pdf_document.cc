/*
 * Gathers text into lines and lines into pages, then turns them into a PDF file in one go. Writing
 * ends the open page, converts the lines to UTF-8 and hands them to a drawing module that fills a
 * temporary file, which then takes the final name. The gathered pages are used up even when
 * writing fails.
 */
#include "external/pdf_document.h"

#include <fcntl.h>
#include <unistd.h>

#include "external/pdf_module.h"
#include "platform/console/cp437.h"
#include "platform/dos/regular_file.h"
#include "platform/program_module.h"

namespace ov::external {
namespace {

// The drawing, loaded at the first document; null when it cannot be (a document is then
// not written, as one that cannot be).
const PdfModule* Drawing() {
  // Set once per run, so a failed load is remembered too and later documents fail without another
  // try.
  static const PdfModule* const module = [] {
    std::string why;
    return LoadProgramModule<PdfModule>(kPdfModuleName, kPdfModuleEntry, &why);
  }();
  return module;
}

std::string Utf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Control bytes become blanks, so each still takes up one character of the line.
    console::AppendUtf8(out, byte < 0x20 ? U' ' : console::Cp437ToUnicode(byte));
  }
  return out;
}

}  // namespace

void PdfDocument::EndLine() {
  lines_.push_back(std::move(line_));
  // A moved-from string has no guaranteed content, so it is emptied before the next text is added.
  line_.clear();
}

void PdfDocument::EndPage() {
  if (!line_.empty()) EndLine();
  if (!lines_.empty()) pages_.push_back(std::move(lines_));
  lines_.clear();
}

bool PdfDocument::Write(const std::string& host_path) {
  EndPage();
  if (pages_.empty()) pages_.emplace_back();
  PdfPages pages;
  for (const std::vector<std::string>& page : pages_) {
    pages.emplace_back();
    for (const std::string& line : page) pages.back().push_back(Utf8(line));
  }
  pages_.clear();
  const PdfModule* drawing = Drawing();
  if (drawing == nullptr) return false;
  const std::string temporary = host_path + ".tmp";
  int fd = dos::OpenFileToWrite(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  const bool written = drawing->write(pages, fd);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), host_path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace ov::external
