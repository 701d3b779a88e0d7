// Where a report's lines go: the output layer (a printer port, a file, the screen, e-mail, a
// PDF), a CSV file, or a test's collector.

#ifndef OV_REPORTS_REPORT_SINK_H_
#define OV_REPORTS_REPORT_SINK_H_

#include <string>
#include <string_view>
#include <vector>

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

}  // namespace ov::reports

#endif  // OV_REPORTS_REPORT_SINK_H_
