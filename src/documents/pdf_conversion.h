// A merged document turned into PDF by LibreOffice where it is installed: "soffice
// --headless --convert-to pdf" started through the executor with an argument vector (the
// document's path is one argument, never shell text), with a profile of its own in the
// user's private directory so that a LibreOffice the user has open meanwhile does not take
// the conversion over and drop it.

#ifndef OV_DOCUMENTS_PDF_CONVERSION_H_
#define OV_DOCUMENTS_PDF_CONVERSION_H_

#include <string>

namespace ov::documents {

enum class PdfStatus {
  kConverted,
  kNoConverter,  // no soffice on PATH
  kFailed,       // soffice ran but made no PDF
};

// Converts the document at the host path into PDF in the host directory `directory`, the PDF
// named as the document with ".pdf" for its extension; its path in *pdf_path. soffice reads
// nothing from the terminal, and its own output is discarded.
PdfStatus ConvertToPdf(const std::string& document, const std::string& directory,
                       std::string* pdf_path);

}  // namespace ov::documents

#endif  // OV_DOCUMENTS_PDF_CONVERSION_H_
