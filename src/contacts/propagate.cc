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

constexpr int kWindowRow = 22;

// Reads company `number` into *company; false when there is none (or no company file).
bool ReadCompany(const ContactContext& context, const std::string& number,
                 records::CompanyRecord* company) {
  const store::Handle p2 = context.files.p2;
  if (p2 == 0 || std::all_of(number.begin(), number.end(), [](char c) { return c == ' '; })) {
    return false;
  }
  return store::ReportFileError("read", p2, store::ReadRecord(p2, number, *company)) == 0;
}

// Carries what the company `before` changed since into the stored contact `number`, locked
// by this process, and puts the company as stored now into *now. False, with nothing done,
// when the contact does not use the address of that company.
bool CarryIntoStored(const ContactContext& context, const std::string& number, ConstByteSpan before,
                     records::CompanyRecord* now) {
  const store::Handle p1 = context.files.p1;
  const std::string company = layout::GetText(before, records::contact::kNumber);
  records::ContactRecord contact{};
  if (store::ReportFileError("read", p1, store::ReadRecord(p1, number, contact)) != 0 ||
      layout::Bytes(contact, records::contact::kUsesCompanyAddress)[0] != 'Y' ||
      layout::GetText(contact, records::contact::kCompanyNumber) != company ||
      !ReadCompany(context, company, now)) {
    return false;
  }
  if (CarryAddressChanges(before, *now, contact)) {
    (void)store::ReportFileError("write", p1, store::WriteRecord(p1, number, contact));
  }
  return true;
}

}  // namespace

int PropagateCompany(const ContactContext& context, ConstByteSpan company) {
  const Session& s = TheSession();
  const store::Handle p1 = context.files.p1;
  const std::string number = layout::GetText(company, records::company::kNumber);
  (void)store::ReportFileError("start", p1, store::Start(p1, context.company_key, number));
  records::ContactRecord contact{};
  records::ContactRecord updated{};
  int seen = 0, rewritten = 0;
  bool window = false;
  while (true) {
    contact.fill(0);
    if (store::ReportFileError("read forward", p1, store::ReadNext(p1, contact)) != 0) break;
    if (layout::GetText(contact, records::contact::kCompanyNumber) != number) break;
    if (++seen == 2) {
      ui::ClearRect(kWindowRow, 1, kWindowRow + 1, 78);
      ui::WriteTextAt(kWindowRow, 2, s.colours.message, "Update in progress...");
      window = true;
    }
    if (layout::Bytes(contact, records::contact::kUsesCompanyAddress)[0] != 'Y') continue;
    updated = contact;
    records::CopyCompanyAddress(company, updated);
    if (updated == contact) continue;
    const std::string key = layout::GetText(contact, records::contact::kNumber);
    const store::Status status = store::WriteRecord(p1, key, updated);
    // In use by another user, whose screen carries the change in (ReleaseContact).
    if (status == store::kRecordInUse) continue;
    (void)store::ReportFileError("write", p1, status);
    if (window) {
      char line[64];
      std::snprintf(line, sizeof line, "%10.10s %20.20s", key.c_str(),
                    layout::GetText(contact, records::contact::kLastName).c_str());
      ui::WriteTextAt(kWindowRow + 1, 2, s.colours.message,
                      std::string("Updating Contact Record: ") + line);
    }
    ++rewritten;
  }
  return rewritten;
}

bool CarryAddressChanges(ConstByteSpan before, ConstByteSpan after, ByteSpan contact) {
  // Both addresses as a contact holds them, to compare byte by byte.
  records::ContactRecord from{}, to{};
  records::CopyCompanyAddress(before, from);
  records::CopyCompanyAddress(after, to);
  bool changed = false;
  for (std::size_t i = 0; i < from.size() && i < contact.size(); ++i) {
    if (from[i] != to[i] && contact[i] != to[i]) {
      contact[i] = to[i];
      changed = true;
    }
  }
  return changed;
}

void ReleaseContact(const ContactContext& context, const std::string& number, ConstByteSpan taken) {
  const store::Handle p1 = context.files.p1;
  records::CompanyRecord before{};
  std::copy_n(taken.begin(), std::min(taken.size(), before.size()), before.begin());
  while (true) {
    records::CompanyRecord now{}, again{};
    const bool carried = CarryIntoStored(context, number, before, &now);
    (void)store::ReportFileError("unlock", p1, store::UnlockRecord(p1, number));
    if (!carried || !ReadCompany(context, layout::GetText(now, records::contact::kNumber), &again))
      return;
    records::ContactRecord address{}, address_again{};
    records::CopyCompanyAddress(now, address);
    records::CopyCompanyAddress(again, address_again);
    if (address == address_again) return;
    const store::Status lock = store::LockRecord(p1, number);
    if (lock == store::kRecordInUse || store::ReportFileError("lock", p1, lock) != 0) return;
    before = now;
  }
}

}  // namespace ov::contacts
