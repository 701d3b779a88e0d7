// PDF output's drawing, through cairo, is a module of the programs (platform/program_module.h),
// kPdfModuleName, loaded when a document is first written: cairo and the twenty-odd libraries
// it needs are loaded by no other run.

#ifndef OV_EXTERNAL_PDF_MODULE_H_
#define OV_EXTERNAL_PDF_MODULE_H_

#include <string>
#include <vector>

namespace ov::external {

constexpr char kPdfModuleName[] = "ov-pdf.so";
constexpr char kPdfModuleEntry[] = "ov_pdf_module";

// Lines of text (UTF-8), page by page.
using PdfPages = std::vector<std::vector<std::string>>;

struct PdfModule {
  const char* version;
  // Writes the pages as a PDF document to the file descriptor: each page the same lines in
  // a monospaced font (DejaVu Sans Mono), sized so that 66 lines of 80 characters fit at
  // least. False when it cannot be written.
  bool (*write)(const PdfPages& pages, int fd);
};

}  // namespace ov::external

#endif  // OV_EXTERNAL_PDF_MODULE_H_
