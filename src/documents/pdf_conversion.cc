/*
 * Runs soffice as a child process and judges the outcome by the file it leaves. The PDF's path is
 * worked out and cleared first, then the child runs with its standard streams on /dev/null, and
 * last its exit status and the file's size decide the result.
 */
#include "documents/pdf_conversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos/executor.h"
#include "platform/dos/private_file.h"

namespace ov::documents {

PdfStatus ConvertToPdf(const std::string& document, const std::string& directory,
                       std::string* pdf_path) {
  *pdf_path = (std::filesystem::path(directory) /
               std::filesystem::path(document).filename().replace_extension(".pdf"))
                  .string();
  ::unlink(pdf_path->c_str());  // a PDF of an earlier run must not pass for this one's
  std::string profile;
  // kFailed also covers a run that never started: without the private directory there is no place
  // for the profile.
  if (dos::PrivateDirectory(&profile) != 0) return PdfStatus::kFailed;
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  dos::ChildSpec spec;
  spec.argv = {"soffice",    "-env:UserInstallation=file://" + profile + "/libreoffice",
               "--headless", "--convert-to",
               "pdf",        "--outdir",
               directory,    document};
  spec.search_path = true;
  spec.input = spec.output = spec.error = null;
  int exit_status = -1;
  const int started = dos::RunChild(spec, &exit_status);
  if (null >= 0) ::close(null);
  if (started == dos::kProgramMissing) return PdfStatus::kNoConverter;
  struct stat st {};
  // A zero exit status is not enough: the PDF must also exist at the expected path and hold at
  // least one byte.
  const bool made = started == dos::kStarted && exit_status == 0 &&
                    ::stat(pdf_path->c_str(), &st) == 0 && st.st_size > 0;
  return made ? PdfStatus::kConverted : PdfStatus::kFailed;
}

}  // namespace ov::documents
