// The records an import writes: contacts added or updated, their companies, activities and
// code records.

#include <algorithm>
#include <cstring>

#include "activities/activity_files.h"
#include "activities/activity_store.h"
#include "contacts/name_line.h"
#include "forms/field_types.h"
#include "import/importer.h"
#include "import/value_rules.h"
#include "records/company_record.h"
#include "records/record_number.h"
#include "records/volume_records.h"
#include "session/session.h"

namespace ov::import {

namespace {

namespace contact = records::contact;
namespace company = records::company;

// Nothing here checks bounds: the caller must see to it that `width` bytes fit at both offsets.
void Copy(ByteSpan to, std::size_t to_offset, ConstByteSpan from, std::size_t from_offset,
          std::size_t width) {
  std::copy_n(from.begin() + from_offset, width, to.begin() + to_offset);
}

// The number is left untrimmed, so it can be used as a sink key just as it stands in the record.
std::string Key(ConstByteSpan record, const layout::Field& number) {
  return layout::GetRaw(record, number);
}

}  // namespace

// Puts a ten-byte number at offset 2, right after the two-byte record length; contacts and
// companies both come through here. A preview counts its own numbers and leaves the volume file
// alone: its third record gets "~000000003". Returns "" or the reason no number could be had.
std::string Importer::NewNumber(ByteSpan record) {
  if (sink_.preview()) {
    char number[32];
    std::snprintf(number, sizeof number, "~%09ld", ++preview_numbers_);
    std::memcpy(record.data() + 2, number, 10);
    return "";
  }
  // New numbers begin with the user's id prefix, as those the contact screen gives.
  std::string prefix = TheSession().id_prefix.substr(0, 3);
  // The number field is blanked behind the prefix, so nothing left in the buffer reaches the
  // allocation: "AB" goes in as "AB" and eight blanks.
  prefix.resize(10, ' ');
  std::memcpy(record.data() + 2, prefix.data(), 10);
  const records::NumberedFiles& probes = settings_.probes;
  // Each handle falls back on its own to the writing one, so a run may have a probe for contacts
  // and none for companies.
  const records::NumberedFiles files = {probes.p1 != 0 ? probes.p1 : settings_.files.p1,
                                        probes.p2 != 0 ? probes.p2 : settings_.files.p2};
  const store::Status s =
      records::AllocateRecordNumber(record, settings_.files.volume, files, false);
  return s == 0 ? "" : StatusText("no record number could be had", s);
}

// Runs on the blank contact before any imported value is written, so a value from the line wins
// over a default.
void Importer::ApplyDefaults(records::ContactRecord& c) {
  const std::vector<Byte>& volume = settings_.database_record;
  // The offsets below are not checked again, so a record too short for them gives no defaults at
  // all.
  if (volume.size() < records::kDatabaseRecordSize) return;
  using records::DatabaseField;
  Copy(c, contact::kNamePrefix.offset, volume, DatabaseField("default name prefix").offset, 10);
  Copy(c, contact::kCountryCode.offset, volume, DatabaseField("default country").offset, 2);
  Copy(c, 152, volume, DatabaseField("default state").offset, 2);
  // Each default names its field by the first ten characters of the field's name and goes to
  // that field's own place.
  const records::DictionaryBlock& d = *settings_.contacts;
  const layout::Field& defaults = DatabaseField("default values");
  for (std::size_t i = 0; i < defaults.count; ++i) {
    // An entry is 40 bytes: the field name in the first 10, the value from byte 16 on. That leaves
    // 24 bytes for the value, which is why the width is capped at 24 below.
    const ConstByteSpan entry = ConstByteSpan(volume).subspan(defaults.offset + i * 40, 40);
    const std::string id =
        Upper(Trimmed(std::string_view(reinterpret_cast<const char*>(entry.data()), 10)));
    if (id.empty()) continue;
    for (int f = records::kFirstOwnField; f < records::FieldCount(d); ++f) {
      const records::FieldEntry e = records::EntryAt(d, f);
      // The first field whose shortened name matches takes the default. Two fields that differ
      // only after their tenth character cannot be told apart here, and the later one gets
      // nothing.
      if (Upper(Trimmed(e.name.substr(0, 10))) != id) continue;
      const std::size_t width = std::min<std::size_t>(forms::StorageWidth(e.type, e.length), 24);
      const std::size_t at = records::ValueOffset(e);
      // A field that would run past the record, or the record number itself, gets no default; the
      // search for this entry ends there.
      if (at + width > c.size() || at == contact::kNumber.offset) break;
      std::copy_n(entry.begin() + 16, width, c.begin() + at);
      if (e.type == forms::kDate) forms::ResolveDateDefault(ByteSpan(c).subspan(at, 8));
      break;
    }
  }
}

// Writes normalised values into `c` in memory only. On a failure the fields before it are already
// changed, so the caller must drop `c`; ContactLine does so by rejecting the line.
std::string Importer::WriteFields(const FieldValues& values, records::ContactRecord& c) {
  const records::DictionaryBlock& d = *settings_.contacts;
  for (const auto& [field, value] : values) {
    const records::FieldEntry e = records::EntryAt(d, field);
    const std::size_t at = records::ValueOffset(e);
    // The record number is the contact's key: never rewritten.
    if (at == contact::kNumber.offset) continue;
    const std::size_t width = forms::StorageWidth(e.type, e.length);
    if (at + width > c.size()) continue;
    char mode = definition_.update[field];
    // These two layouts accept only the modes 'Y', '+' and '-' from the definition; anything else,
    // an unset mode included, is passed on as 'R'. The other layouts pass the definition's mode
    // unchanged.
    if (definition_.layout == Layout::kCsv || definition_.layout == Layout::kVcard) {
      if (mode != 'Y' && mode != '+' && mode != '-') mode = 'R';
    }
    if (std::string why = WriteValue(ByteSpan(c).subspan(at, width), e.type, mode, value);
        !why.empty()) {
      return Trimmed(e.name) + ": " + why;
    }
  }
  // Has to follow the loop, so that the salutation is built from the names just written.
  if (definition_.salutation) {
    std::array<Byte, contacts::kNamesWidth> changed;
    changed.fill(1);  // every name counts as changed: the salutation is made anew
    (void)contacts::UpdateSalutation(c, changed, settings_.formal);
  }
  // Stamped last, on added and updated contacts alike, so it replaces a value the line itself may
  // have brought for this field.
  layout::PutText(c, contact::kImportDate, forms::DateText(settings_.today));
  return "";
}

// Links the contact to a company of the same name, making one if none matches. Case and outer
// blanks do not count, and the first five characters of the zip code must agree too when the
// definition asks for it. With no company file or no company name the contact is left unlinked,
// which is no error.
std::string Importer::FindCompany(records::ContactRecord& c) {
  const store::Handle p2 = settings_.files.p2;
  const std::string name = Upper(Trimmed(layout::GetRaw(c, contact::kCompanyName)));
  if (p2 == 0 || name.empty()) return "";
  const std::string zip = layout::GetRaw(c, contact::kZipCode).substr(0, 5);
  std::vector<Byte> found(records::kCompanyBufferSize);
  auto same = [&](ConstByteSpan r) {
    return Upper(Trimmed(layout::GetRaw(r, company::kCompanyName))) == name &&
           (!definition_.company_zip || layout::GetRaw(r, company::kZipCode).substr(0, 5) == zip);
  };
  bool have = false;
  // Companies held by the sink are tried before the file, so one found there is used again instead
  // of being made twice.
  for (const auto& [number, written] : sink_.Shadow(kCompanies)) {
    if (same(written)) {
      std::copy(written.begin(), written.end(), found.begin());
      have = true;
      break;
    }
  }
  if (!have) {
    (void)store::Start(p2, 1, Trimmed(layout::GetRaw(c, contact::kCompanyName)));
    // Reads on in name order while the name still begins with the one sought. For "ACME", a record
    // "ACME LTD" passes the prefix test but is not the same, so the loop goes on; "ACORN" ends it.
    // Stopping at the first unequal name could miss a later match with the right zip code.
    while (store::ReadNext(p2, found) == 0) {
      if (Upper(Trimmed(layout::GetRaw(found, company::kCompanyName)))
              .compare(0, name.size(), name) != 0) {
        break;
      }
      if (same(found)) {
        have = true;
        break;
      }
    }
  }
  if (!have) {
    // A new company, from the contact's company block and fields.
    std::fill(found.begin(), found.end(), Byte{' '});
    const int length = store::RecordLength(p2);
    EncodeFixed16(found, static_cast<std::uint16_t>(length > 0 ? length : 1024));
    std::fill(found.begin() + length, found.end(), Byte{0});
    if (std::string e = NewNumber(found); !e.empty()) return e;
    // Copying starts at 12 on both sides, which keeps the new company's length and number in bytes
    // 0 to 11.
    Copy(found, 12, c, 12, 177);
    Copy(found, company::kOwnerCode.offset, c, contact::kOwnerCode.offset, 4);
    Copy(found, 209, c, 359, 6);
    Copy(found, company::kFaxNumber.offset, c, contact::kFaxNumber.offset, 21);
    layout::PutText(found, company::kImportDate, forms::DateText(settings_.today));
    if (store::Status s = sink_.Write(kCompanies, Key(found, company::kNumber), found, {});
        s != 0) {
      return StatusText("the company cannot be written", s);
    }
  }
  Copy(c, contact::kCompanyNumber.offset, found, company::kNumber.offset, 10);
  // Compares bytes 12 to 163 of both records. A single differing byte gives 'N', and the contact
  // keeps its own block either way, since only the company number was copied into it.
  const bool same_block = std::equal(c.begin() + 12, c.begin() + 12 + 152, found.begin() + 12);
  c[contact::kUsesCompanyAddress.offset] = same_block ? 'Y' : 'N';
  return "";
}

// Fills `c` but does not write it; that is left to ContactLine. The values come before the number,
// so a line with a bad value uses up no number, and the company comes last because it is sought
// and made from the contact's finished fields.
std::string Importer::AddContact(const FieldValues& values, records::ContactRecord& c) {
  if (!blank_contact_) {
    // A new contact: blank text, zero numbers, the database's defaults; made once.
    blank_contact_ = std::make_unique<records::ContactRecord>();
    records::ContactRecord& b = *blank_contact_;
    const records::DictionaryBlock& d = *settings_.contacts;
    const int stored = store::RecordLength(settings_.files.p1);
    const int length = stored > 0 ? stored : 1024;
    b.fill(0);
    // Blanks cover the text from byte 2 up to the stored length, and the bytes beyond stay zero.
    // The loop below then zeroes the number fields again, because a run of blank bytes is not a
    // numeric zero.
    std::fill(b.begin() + 2, b.begin() + length, Byte{' '});
    EncodeFixed16(b, static_cast<std::uint16_t>(length));
    for (int f = records::kFirstOwnField; f < records::FieldCount(d); ++f) {
      const records::FieldEntry e = records::EntryAt(d, f);
      const std::size_t at = records::ValueOffset(e);
      const std::size_t width = forms::StorageWidth(e.type, e.length);
      if (forms::IsNumber(e.type) && at + width <= b.size()) {
        std::fill_n(b.begin() + at, width, Byte{0});
      }
    }
    ApplyDefaults(b);
  }
  c = *blank_contact_;
  if (std::string e = WriteFields(values, c); !e.empty()) return e;
  if (std::string e = NewNumber(c); !e.empty()) return e;
  return FindCompany(c);
}

// Normalises the values, finds the contact, then adds, updates or skips by the mode. A problem
// with the line itself goes through Reject, while a failed contact write is returned as text and
// ends the import.
std::string Importer::ContactLine(const FieldValues& raw_values, long line,
                                  const std::string& raw) {
  const records::DictionaryBlock& d = *settings_.contacts;
  FieldValues values;
  // The whole line is checked before anything is looked up or written, so one bad value rejects it
  // with no trace in the database. Field numbers outside the dictionary are passed over.
  for (const auto& [field, value] : raw_values) {
    if (field < records::kFirstOwnField || field >= records::FieldCount(d)) continue;
    const records::FieldEntry e = records::EntryAt(d, field);
    std::string v = value;
    if (std::string why = NormaliseValue(e.type, e.length, settings_.europhon, settings_.today, &v);
        !why.empty()) {
      return Reject(line, Trimmed(e.name) + ": " + why, raw);
    }
    values[field] = v;
  }
  ++group_contacts_;
  std::string number;
  const char mode = definition_.mode;
  // Updating by number never falls back on matching by other fields: a line without a number stays
  // unmatched and is skipped below.
  if (mode == '3' && definition_.update_by_number) {
    const int field = FieldAtOffset(d, contact::kNumber.offset);
    if (values.count(field) > 0) number = matcher_.FindByNumber(Trimmed(values[field]));
  } else if (mode != '1' || definition_.duplicates) {
    number = matcher_.Find(values);
  }
  const bool found = !number.empty();
  // Mode '1' and '2' leave a matched contact alone, and '3' adds nothing; any other mode updates
  // what it finds and adds the rest. Mode '1' without `duplicates` has done no search, so each of
  // its lines counts as new.
  if ((found && (mode == '1' || mode == '2')) || (!found && mode == '3')) {
    ++counters_.skipped;
    return "";
  }
  records::ContactRecord c{};
  if (!found) {
    if (std::string why = AddContact(values, c); !why.empty()) return Reject(line, why, raw);
    const std::string key = Key(c, contact::kNumber);
    if (store::Status s = sink_.Write(kContacts, key, c, {}); s != 0) {
      return StatusText("the contact cannot be written", s);
    }
    ++counters_.added;
  } else {
    // The image as read is kept beside the changed copy, because the sink is given both for an
    // update; an added contact passes an empty one.
    std::vector<Byte> before(c.size(), 0);
    if (store::Status s = sink_.Read(kContacts, number, &before); s != 0) {
      return Reject(line, StatusText("the contact cannot be read", s), raw);
    }
    std::copy(before.begin(), before.end(), c.begin());
    if (std::string why = WriteFields(values, c); !why.empty()) return Reject(line, why, raw);
    const store::Handle p1 = settings_.files.p1;
    // Another workstation's contact stays as it is: the line is rejected, to be imported
    // again from the reject file.
    if (!sink_.preview()) {
      if (store::Status s = store::LockRecord(p1, number); s == store::kRecordInUse) {
        return Reject(line, "the contact " + Trimmed(number) + " is in use by another user", raw);
      } else if (s != 0) {
        return StatusText("the contact cannot be locked", s);
      }
    }
    const store::Status s = sink_.Write(kContacts, number, c, before);
    // The lock is released before the result is looked at, so a failed write does not leave the
    // contact locked.
    if (!sink_.preview()) (void)store::UnlockRecord(p1, number);
    if (s != 0) return StatusText("the contact cannot be written", s);
    ++counters_.updated;
  }
  // Reached only after a successful write, so the matcher is not taught a contact that failed. The
  // number and company kept below are what the following activity lines are filed under.
  matcher_.Learn(c);
  contact_number_ = Key(c, contact::kNumber);
  contact_company_ = layout::GetRaw(c, contact::kCompanyNumber);
  if (settings_.shown) settings_.shown(contact_number_, layout::GetRaw(c, contact::kCompanyName));
  return "";
}

// An activity is held back until its comment lines are in, and this writes it. It is called when
// the next activity line arrives too, not just at the end of a contact. With nothing pending it
// does nothing.
std::string Importer::FinishContact() {
  if (!activity_) return "";
  // Taken out of the member first, so a failed write is not tried again by a later call.
  std::unique_ptr<records::ActivityWorkingForm> activity = std::move(activity_);
  activity_lines_ = 0;
  if (sink_.preview()) return "";
  records::ActivityWorkingForm& a = *activity;
  if (!activities::FindFreeKey(settings_.files.p4, a)) return "";
  records::ActivityStoredForm stored{};
  // The stored form varies in length; only its first `length` bytes are written.
  const std::size_t length = records::ToStoredForm(a, {}, stored);
  const std::string key = activities::ActivityKey(a);
  if (store::Status s = sink_.Write(kActivities, key, ConstByteSpan(stored).first(length), {});
      s != 0) {
    return StatusText("the activity cannot be written", s);
  }
  return "";
}

// Columns are: date, code, follow-up date, follow-up code, amount, account rep, completion date,
// completed by. Trailing ones may be missing and count as empty. The previous activity is written
// before this line is checked, so if this one is rejected nothing is pending, and its comment
// lines are rejected with it instead of joining the earlier activity.
std::string Importer::ActivityLine(const std::vector<std::string>& values, long line,
                                   const std::string& raw) {
  if (!definition_.activities || contact_number_.empty()) {
    return Reject(line, "an activity line without its contact", raw);
  }
  if (std::string e = FinishContact(); !e.empty()) return e;
  auto value = [&](std::size_t i) { return i < values.size() ? Trimmed(values[i]) : ""; };
  std::string dates[3];
  for (int i = 0; i < 3; ++i) {
    const std::size_t column = i == 0 ? 0 : i == 1 ? 2 : 6;
    if (!ConvertDate(value(column), settings_.today, &dates[i])) {
      return Reject(line, "\"" + value(column) + "\" is not a date", raw);
    }
  }
  records::ActivityWorkingForm a = records::EmptyActivity();
  namespace act = records::activity;
  layout::PutText(a, act::kContactNumber, contact_number_);
  // Only the activity's own date falls back to today; an empty follow-up or completion date stays
  // empty.
  layout::PutText(a, act::kActivityDate,
                  dates[0].empty() ? forms::DateText(settings_.today) : dates[0]);
  layout::PutText(a, act::kActivityCode, Upper(value(1)));
  layout::PutText(a, act::kFollowUpDate, dates[1]);
  layout::PutText(a, act::kFollowUpCode, Upper(value(3)));
  std::array<Byte, 8> amount{};
  if (!WriteValue(amount, forms::kDollar, 'Y', value(4)).empty()) {
    return Reject(line, "\"" + value(4) + "\" is not an amount", raw);
  }
  std::copy(amount.begin(), amount.end(), a.begin() + act::kAmount.offset);
  layout::PutText(a, act::kAccountRep, Upper(value(5)));
  layout::PutText(a, act::kCompletedOn, dates[2]);
  layout::PutText(a, act::kCompletedBy, Upper(value(7)));
  layout::PutText(a, act::kCompanyNumber, contact_company_);
  activity_ = std::make_unique<records::ActivityWorkingForm>(a);
  return "";
}

std::string Importer::CommentLine(const std::string& text, long line, const std::string& raw) {
  if (!definition_.comments || !activity_) {
    return Reject(line, "a comment line without its activity", raw);
  }
  // Lines are numbered from 0 and the count starts again with each activity, so the last one
  // accepted is number 59. A further line is rejected while the activity itself stays pending.
  if (activity_lines_ == records::kCommentLines) {
    return Reject(line, "the activity has 60 comment lines already", raw);
  }
  records::PutCommentLine(*activity_, activity_lines_++, text);
  return "";
}

// Adds a code record or changes the description of an existing one. The first character of the
// code is its kind.
std::string Importer::CodeLine(const std::vector<std::string>& values, long line,
                               const std::string& raw) {
  const std::string key = values.empty() ? "" : Trimmed(values[0]).substr(0, 10);
  const std::string description = values.size() > 1 ? Trimmed(values[1]) : "";
  if (key.empty()) return Reject(line, "a code line without its code", raw);
  const char kind = key[0];
  const bool described =
      std::any_of(descriptions_.begin(), descriptions_.end(),
                  [&](const FieldDescription& d) { return d.code_kind == kind; });
  // A kind that no field description read so far names is passed over without a rejection, so
  // descriptions must come before their codes. Kinds '7', '8' and '9' need no description.
  if (!described && kind != '7' && kind != '8' && kind != '9') return "";
  std::string padded = key;
  padded.resize(10, ' ');
  const store::Handle p3 = settings_.files.p3;
  const int length = store::RecordLength(p3) > 0 ? store::RecordLength(p3) : 327;
  std::vector<Byte> before(std::max<std::size_t>(length, 64), 0);
  const store::Status read = sink_.Read(kCodes, padded, &before);
  // A missing key is the normal case of a new code; any other status ends the import.
  if (read != 0 && read != store::kKeyNotFound) return StatusText("the code cannot be read", read);
  // A code the database has keeps everything but its description.
  std::vector<Byte> record = before;
  if (read != 0) {
    std::fill(record.begin(), record.end(), Byte{0});
    EncodeFixed16(record, static_cast<std::uint16_t>(length));
    std::memcpy(record.data() + 2, padded.data(), 10);
    // Emptied so that the write below is given no earlier image, as for an added contact.
    before.clear();
  }
  // Padded to the full 20 bytes so that a shorter description leaves no tail of the old one
  // behind.
  std::string text = description.substr(0, 20);
  text.resize(20, ' ');
  std::memcpy(record.data() + 12, text.data(), 20);
  if (store::Status s = sink_.Write(kCodes, padded, record, before); s != 0) {
    return StatusText("Write Error: " + std::to_string(s) + " <" + padded + "> " + text, s);
  }
  return "";
}

}  // namespace ov::import
