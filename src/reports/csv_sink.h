// A report as a CSV file (RFC 4180): UTF-8, lines ended by CR LF, fields quoted when they
// hold a comma, a quote or a line end (quotes doubled). The first row names the columns:
// "line" and then the items of the layout's first CONTACT line that holds any. Each printed
// line that holds items is one row: first what the line is ("detail", "activity",
// "subhead 1", "subtotal 1", "total", "codes"), then its items' values, trimmed.

#ifndef OV_REPORTS_CSV_SINK_H_
#define OV_REPORTS_CSV_SINK_H_

#include <cstdio>
#include <string>
#include <vector>

#include "reports/report_sink.h"

namespace ov::reports {

class CsvSink : public ReportSink {
 public:
  CsvSink() = default;
  ~CsvSink() override;
  CsvSink(const CsvSink&) = delete;
  CsvSink& operator=(const CsvSink&) = delete;

  // Creates (or replaces) the file at `host_path` and writes the header row. False when it
  // cannot be made.
  bool Open(const std::string& host_path, const std::vector<std::string>& columns);
  // Closes the file. False when a write failed.
  bool Close();

  void Line(std::string_view) override {}
  void PageEnd() override {}
  void Values(std::string_view mark, const std::vector<std::string>& values) override;
  bool Failed() const override { return failed_; }

 private:
  void Row(std::string_view first, const std::vector<std::string>& values);

  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// One CSV field: CP437 text as UTF-8, quoted when it must be.
std::string CsvField(std::string_view text);

}  // namespace ov::reports

#endif  // OV_REPORTS_CSV_SINK_H_
