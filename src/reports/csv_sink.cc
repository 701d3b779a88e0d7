/*
 * Writes report rows through a buffered stdio file, with each field converted and quoted by
 * CsvField. The first failed write sets failed_, after which Row writes nothing more and Close
 * returns false.
 */
#include "reports/csv_sink.h"

#include <fcntl.h>

#include "merge/csv_text.h"
#include "platform/console/cp437.h"
#include "platform/dos/regular_file.h"

namespace ov::reports {

std::string CsvField(std::string_view text) {
  std::string field;
  merge::AppendCsvField(&field, console::Cp437TextToUtf8(text), true);
  return field;
}

// The result is dropped here, so a caller that needs it calls Close first.
CsvSink::~CsvSink() { (void)Close(); }

bool CsvSink::Open(const std::string& host_path, const std::vector<std::string>& columns) {
  const int fd = dos::OpenFileToWrite(host_path, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  file_ = fdopen(fd, "w");
  if (file_ == nullptr) return false;
  Row("line", columns);
  return !failed_;
}

bool CsvSink::Close() {
  if (file_ == nullptr) return !failed_;
  // fclose writes out what is still buffered, so a full disk may show only now.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

void CsvSink::Values(std::string_view mark, const std::vector<std::string>& values) {
  if (mark != "header") Row(mark, values);
}

void CsvSink::Row(std::string_view first, const std::vector<std::string>& values) {
  if (file_ == nullptr || failed_) return;
  std::string row = CsvField(first);
  for (const std::string& value : values) row += "," + CsvField(value);
  row += "\r\n";
  if (std::fwrite(row.data(), 1, row.size(), file_) != row.size()) failed_ = true;
}

}  // namespace ov::reports
