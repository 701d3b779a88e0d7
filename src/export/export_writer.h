// What an export writes for its contacts, one writer a format: the delimited and fixed-field
// lines (tagged_lines.h), CSV (csv_rows.h) and vCards (vcards.h).

#ifndef OV_EXPORT_EXPORT_WRITER_H_
#define OV_EXPORT_EXPORT_WRITER_H_

#include <functional>

#include "platform/coding.h"
#include "records/activity_record.h"

namespace ov::exporting {

// One contact as the writers see it.
struct ContactView {
  ConstByteSpan contact;
  // Its company record (a database that keeps companies); empty when it has none.
  ConstByteSpan company;
  // The value of field n (4 up) of the contact; empty when it has none.
  std::function<ConstByteSpan(int n)> value;
};

class ExportWriter {
 public:
  virtual ~ExportWriter() = default;
  // Before the first contact. `go_on` is asked between records of long work: false when the
  // user stopped the export. False when stopped.
  virtual bool Begin(const std::function<bool()>& go_on) {
    (void)go_on;
    return true;
  }
  virtual void Contact(const ContactView& contact) = 0;
  // Whether the contacts' activities are written, each after its contact.
  virtual bool WritesActivities() const { return false; }
  virtual void Activity(const records::ActivityWorkingForm& activity) { (void)activity; }
  // After the last contact.
  virtual void End() {}
};

}  // namespace ov::exporting

#endif  // OV_EXPORT_EXPORT_WRITER_H_
