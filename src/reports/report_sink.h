// Where a report's lines go: the output layer (a printer port, a file, e-mail, a PDF), the
// viewer, a CSV file, or a test's collector.

#ifndef OV_REPORTS_REPORT_SINK_H_
#define OV_REPORTS_REPORT_SINK_H_

#include <string>
#include <string_view>
#include <vector>

#include "external/output.h"
#include "external/text_viewer.h"

namespace ov::reports {

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  // One printed line, right-trimmed, without its line end.
  virtual void Line(std::string_view text) = 0;
  // The page ends (a form feed).
  virtual void PageEnd() = 0;
  // The values of the items of the line just printed, when it has any: `mark` says what the
  // line is ("detail", "activity", "subhead 1", "subtotal 2", "total", "codes", ...).
  virtual void Values(std::string_view mark, const std::vector<std::string>& values) {
    (void)mark;
    (void)values;
  }
  // True once a write failed: the report stops.
  virtual bool Failed() const { return false; }
};

// The output layer as a report's sink: a page end sends code 0; Esc at the screen's page
// end stops the report.
class OutputSink : public ReportSink {
 public:
  void Line(std::string_view text) override { external::SendLine(text); }
  void PageEnd() override {
    if (external::SendCode(0) == console::kKeyEsc) stopped_ = true;
  }
  bool Failed() const override { return stopped_ || external::OutputFailed(); }

 private:
  bool stopped_ = false;
};

// A report for the screen: its lines gathered, to be shown in the viewer once printed
// (external/text_viewer.h).
class ViewSink : public ReportSink {
 public:
  void Line(std::string_view text) override { lines_.emplace_back(text); }
  void PageEnd() override { lines_.emplace_back(external::kPageEndLine); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace ov::reports

#endif  // OV_REPORTS_REPORT_SINK_H_
