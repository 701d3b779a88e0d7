#include "contacts/selection_file.h"

#include "records/contact_record.h"

namespace ov::contacts {

namespace {

// A selection entry whose contact was deleted since the selection was made: passed over.
constexpr store::Status kContactGone = recman::kInvalidRecordAddress;

}  // namespace

bool DropFromSelection(const ContactContext& context, const std::string& number) {
  const records::DatabaseFiles& f = context.files;
  (void)store::ReportFileError("start", f.p8, store::Start(f.p8, 0, ""));
  records::ContactRecord contact{};
  while (true) {
    const store::Status read = store::ReadNextViaSortFile(f.p1, f.p8, contact);
    if (read == kContactGone) continue;
    if (store::ReportFileError("read fwrd", f.p1, read) != 0) return false;
    if (layout::GetText(contact, records::contact::kNumber) != number) continue;
    std::string key;
    if (store::CurrentKey(f.p8, &key) != 0) return false;
    return store::ReportFileError("delete", f.p8, store::DeleteRecord(f.p8, key)) == 0;
  }
  return false;
}

}  // namespace ov::contacts
