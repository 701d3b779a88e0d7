// Output made into a PDF file: each page of the output becomes a PDF page of the same lines
// in a monospaced font (DejaVu Sans Mono, through cairo), printer codes left out, box and
// accented characters of code page 437 drawn as themselves.

#ifndef OV_EXTERNAL_PDF_DOCUMENT_H_
#define OV_EXTERNAL_PDF_DOCUMENT_H_

#include <string>
#include <string_view>
#include <vector>

namespace ov::external {

class PdfDocument {
 public:
  // Text (code page 437) added to the current line.
  void AddText(std::string_view text) { line_ += text; }
  // Ends the current line.
  void EndLine();
  // Ends the current page; a page with no lines is not kept.
  void EndPage();
  int pages() const { return static_cast<int>(pages_.size()); }

  // Writes the pages (the current one ended first) to `host_path`: into "<path>.tmp" (never
  // through a symbolic link), renamed to the path once complete, so that the file is never
  // seen half written. A document without pages gets one empty page. False, nothing left
  // behind and the path untouched, when it cannot be written.
  bool Write(const std::string& host_path);

 private:
  std::string line_;
  std::vector<std::string> lines_;
  std::vector<std::vector<std::string>> pages_;
};

}  // namespace ov::external

#endif  // OV_EXTERNAL_PDF_DOCUMENT_H_
