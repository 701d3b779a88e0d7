/*
 * Saves merged letters and turns each failure into a message for the user. A plain save writes the
 * document and then its data file; a PDF save goes through a private document that LibreOffice
 * converts, and the result is read back and written to the target. Steps run in sequence and stop
 * at the first failure. The letter must have been loaded with LoadDocumentLetter beforehand.
 */
#include "letters/document_output.h"

#include <unistd.h>

#include <filesystem>

#include "documents/document_file.h"
#include "documents/pdf_conversion.h"
#include "letters/word_processor_merge.h"
#include "merge/output_preparation.h"
#include "platform/dos/private_file.h"
#include "platform/dos/regular_file.h"
#include "session/session.h"

namespace ov::letters {
namespace {

// The largest PDF taken back from LibreOffice.
constexpr std::size_t kMaxPdfSize = std::size_t{512} << 20;

// Returns true for error 0, so calls can be chained with &&: the first failure shows its message
// and the later steps are not run.
bool Saved(int error, const std::string& path, bool attended) {
  if (error != 0) merge::Say(attended, kMessageNotSaved, {path, dos::OpenErrorText(error)});
  return error == 0;
}

bool SavePdf(DocumentLetter& letter, const std::string& target, bool attended) {
  // LibreOffice is another program: none runs while DOS commands are off.
  if (TheSession().dos_commands == 0) {
    merge::Say(attended, kMessageCommandsOff);
    return false;
  }
  dos::PrivateFile document;
  int error = document.Create("letters");
  if (error == 0) error = letter.WriteDocument(document.fd());
  if (!Saved(error, document.path(), attended)) return false;
  // The program's own descriptor is given up before LibreOffice opens the document by its path.
  document.Close();
  std::string pdf;
  const documents::PdfStatus status = documents::ConvertToPdf(
      document.path(), std::filesystem::path(document.path()).parent_path().string(), &pdf);
  if (status != documents::PdfStatus::kConverted) {
    merge::Say(
        attended,
        status == documents::PdfStatus::kNoConverter ? kMessageNoPdfConverter : kMessagePdfFailed,
        {letter.document()});
    return false;
  }
  std::string bytes;
  // At most 512 MB (512 << 20 bytes) is accepted. The error is looked at only after the converted
  // file is removed, so that file goes even when reading it failed.
  error = documents::ReadWholeFile(pdf, kMaxPdfSize, &bytes);
  ::unlink(pdf.c_str());
  // The target is written only once the PDF has been read whole, so a failed read leaves an
  // existing target as it was.
  return Saved(error, pdf, attended) &&
         Saved(documents::WriteWholeFile(target, bytes), target, attended);
}

}  // namespace

bool LoadDocumentLetter(DocumentLetter& letter, bool attended) {
  const documents::TemplateStatus status = letter.Load();
  if (status == documents::TemplateStatus::kOk) return true;
  merge::Say(attended, kMessageBadDocument,
             {letter.document(), documents::TemplateStatusText(status)});
  return false;
}

bool SaveDocumentLetters(DocumentLetter& letter, const std::string& target, bool pdf,
                         bool attended) {
  if (pdf) return SavePdf(letter, target, attended);
  // The last extension is replaced, or one is added where there is none: "LETTER.odt" and "LETTER"
  // both give "LETTER.csv".
  const std::string data = std::filesystem::path(target).replace_extension(".csv").string();
  // The document goes first: if it fails no data file is written, but if the data file fails the
  // document stays although the result is false.
  return Saved(letter.WriteDocument(target), target, attended) &&
         Saved(documents::WriteWholeFile(data, letter.data().text()), data, attended);
}

}  // namespace ov::letters
