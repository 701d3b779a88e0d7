#include "contacts/propagate.h"

#include <algorithm>
#include <cstdio>

#include "records/company_record.h"
#include "records/contact_record.h"
#include "records/copy_rules.h"
#include "session/session.h"
#include "ui/screen_writer.h"

namespace ov::contacts {

namespace {

using records::kContactFields;

constexpr const layout::Field& kNumber = layout::Named(kContactFields, "record number");
constexpr const layout::Field& kLast = layout::Named(kContactFields, "last name");
constexpr const layout::Field& kUsesAddress = layout::Named(kContactFields, "uses company address");
constexpr const layout::Field& kCompanyNumber = layout::Named(kContactFields, "company number");

constexpr int kWindowRow = 22;

}  // namespace

int PropagateCompany(const ContactContext& context, ConstByteSpan company) {
  const Session& s = TheSession();
  const store::Handle p1 = context.files.p1;
  const std::string number =
      layout::GetText(company, layout::Named(records::kCompanyFields, "record number"));
  (void)store::ReportFileError("start", p1, store::Start(p1, context.company_key, number));
  records::ContactRecord contact{};
  records::ContactRecord updated{};
  int seen = 0, rewritten = 0;
  bool window = false;
  while (true) {
    contact.fill(0);
    if (store::ReportFileError("read forward", p1, store::ReadNext(p1, contact)) != 0) break;
    if (layout::GetText(contact, kCompanyNumber) != number) break;
    if (++seen == 2) {
      ui::ClearRect(kWindowRow, 1, kWindowRow + 1, 78);
      ui::WriteTextAt(kWindowRow, 2, s.colours.message, "Update in progress...");
      window = true;
    }
    if (layout::Bytes(contact, kUsesAddress)[0] != 'Y') continue;
    updated = contact;
    records::CopyCompanyAddress(company, updated);
    if (updated == contact) continue;
    if (window) {
      char line[64];
      std::snprintf(line, sizeof line, "%10.10s %20.20s", layout::GetText(contact, kNumber).c_str(),
                    layout::GetText(contact, kLast).c_str());
      ui::WriteTextAt(kWindowRow + 1, 2, s.colours.message,
                      std::string("Updating Contact Record: ") + line);
    }
    const std::string key = layout::GetText(contact, kNumber);
    (void)store::ReportFileError("write", p1, store::WriteRecord(p1, key, updated));
    ++rewritten;
  }
  return rewritten;
}

}  // namespace ov::contacts
