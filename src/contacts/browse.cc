#include "contacts/browse.h"

#include <algorithm>
#include <cctype>

#include "records/contact_record.h"
#include "settings/access_rules.h"
#include "ui/text.h"

namespace ov::contacts {

namespace {

constexpr std::size_t kOwner = layout::Named(records::kContactFields, "owner code").offset;
// A selection entry whose contact was deleted since the selection was made: passed over.
constexpr store::Status kContactGone = recman::kInvalidRecordAddress;
constexpr const layout::Field& kNumber = layout::Named(records::kContactFields, "record number");

bool Matches(const ContactContext& context, const BrowseState& browse) {
  if (browse.value.empty()) return true;
  std::string key;
  if (store::CurrentKey(context.files.p1, &key) != 0 || key.size() < browse.value.size()) {
    return false;
  }
  return std::equal(browse.value.begin(), browse.value.end(), key.begin(), [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) ==
           std::toupper(static_cast<unsigned char>(b));
  });
}

store::Status Read(const ContactContext& context, const BrowseState& browse, bool forward,
                   ByteSpan contact) {
  const ContactFiles& f = context.files;
  if (browse.selection) {
    return forward ? store::ReadNextViaSortFile(f.p1, f.p8, contact)
                   : store::ReadPreviousViaSortFile(f.p1, f.p8, contact);
  }
  return forward ? store::ReadNext(f.p1, contact) : store::ReadPrevious(f.p1, contact);
}

// Places the sequential reads of P1.DAT on the contact `current` along the browse key, or
// at the start of the browse. The walk is started at the contact's key and read up to the
// contact itself, so that the next read in either direction steps from it, past any contacts
// with the same key before it.
void Position(const ContactContext& context, BrowseState& browse, const std::string& current,
              ByteSpan contact) {
  const store::Handle p1 = context.files.p1;
  if (!ui::IsBlank(current.c_str(), static_cast<int>(current.size())) &&
      store::ReportFileError("read", p1, store::ReadRecord(p1, current, contact)) == 0) {
    (void)store::PositionKey(p1, browse.key_number, &browse.position);
    (void)store::ReportFileError("start", p1, store::Start(p1, browse.key_number, browse.position));
    while (store::ReportFileError("read f/b", p1, store::ReadNext(p1, contact)) == 0) {
      if (layout::GetText(contact, kNumber) == current) return;
    }
  }
  // The contact is gone (deleted, or never stored): from where it stood, else the start.
  const std::string from = browse.position.empty() ? browse.value : browse.position;
  (void)store::ReportFileError("start", p1, store::Start(p1, browse.key_number, from));
}

}  // namespace

bool StepContact(const ContactContext& context, BrowseState& browse, const std::string& current,
                 bool forward, ByteSpan contact) {
  if (!browse.selection) Position(context, browse, current, contact);
  while (true) {
    std::fill(contact.begin(), contact.end(), 0);
    const store::Status read = Read(context, browse, forward, contact);
    if (browse.selection && read == kContactGone) continue;
    if (store::ReportFileError("read f/b", context.files.p1, read) != 0) return false;
    if (!Matches(context, browse)) return false;
    if (!settings::MayRead(contact, kOwner)) continue;
    if (!browse.selection) (void)store::CurrentKey(context.files.p1, &browse.position);
    return true;
  }
}

bool DropFromSelection(const ContactContext& context, const std::string& number) {
  const ContactFiles& f = context.files;
  (void)store::ReportFileError("start", f.p8, store::Start(f.p8, 0, ""));
  records::ContactRecord contact{};
  while (true) {
    const store::Status read = store::ReadNextViaSortFile(f.p1, f.p8, contact);
    if (read == kContactGone) continue;
    if (store::ReportFileError("read fwrd", f.p1, read) != 0) return false;
    if (layout::GetText(contact, kNumber) != number) continue;
    std::string key;
    if (store::CurrentKey(f.p8, &key) != 0) return false;
    return store::ReportFileError("delete", f.p8, store::DeleteRecord(f.p8, key)) == 0;
  }
  return false;
}

}  // namespace ov::contacts
