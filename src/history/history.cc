/*
 * Keeps a log of what each save changed, as one stored record per save, and reads it back. Saved
 * takes the images before and after a save, works out the spans to compare when it has none yet,
 * and hands all to RecordSave, which collects the spans that differ and inserts them under the
 * next save number. The key is kind, record number and zero-padded save number, so the saves of
 * one record lie together in order; LastSave and ReadChanges both start behind the highest
 * possible one and step backwards. PutBack alters the caller's buffer and stores nothing.
 */
#include "history/history.h"

#include <algorithm>
#include <cstdio>

#include "history/history_record.h"
#include "records/company_record.h"
#include "records/contact_record.h"
#include "records/kept_file.h"
#include "session/session.h"
#include "trash/trash.h"

namespace ov::history {
namespace {

constexpr records::KeptFileSpec kSpec = {kHistoryFileName, static_cast<int>(kHistoryKeyLength),
                                         static_cast<int>(kHistoryRecordMax),
                                         static_cast<int>(kHistoryHeaderSize)};

// Layout fields a save always changes, or that are no field of their own.
constexpr std::string_view kNotCompared[] = {"length", "record number", "last change date",
                                             "change mark"};

using HistoryBuffer = std::array<Byte, kHistoryRecordMax>;

// Leading zeros make the text order of save numbers their numeric order, which the key needs: with
// width 8, 42 becomes "00000042".
std::string Digits(long value, const layout::Field& f) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*ld", static_cast<int>(f.width), value);
  return text;
}

// A field that is empty or holds anything but digits, blanks included, counts as 0 rather than
// making std::stol throw.
long Number(ConstByteSpan record, const layout::Field& f) {
  const std::string text = layout::GetText(record, f);
  return text.find_first_not_of("0123456789") == std::string::npos && !text.empty()
             ? std::stol(text)
             : 0;
}

// The first 11 characters of the key: the kind and the number, cut or blank-padded to 10. The 8
// digits of the save number complete the 19.
std::string Prefix(char kind, std::string_view number) {
  std::string prefix(1, kind);
  prefix.append(number.substr(0, field::kNumber.width));
  prefix.resize(1 + field::kNumber.width, ' ');
  return prefix;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// The number of the last save recorded for the prefix; 0 when none.
long LastSave(store::Handle h, const std::string& prefix) {
  HistoryBuffer last{};
  // The 0xff filler sorts after any digit, so the previous record is the highest save of the
  // prefix, if it has one. When it has none, that record belongs to another prefix, hence the
  // comparison; the + 2 passes over the length word.
  if (store::Start(h, 0, prefix + std::string(kHistoryKeyLength - prefix.size(), '\xff')) ==
          store::kKeyNotFound &&
      store::ReadPrevious(h, last) == 0 &&
      std::string(reinterpret_cast<const char*>(last.data()) + 2, prefix.size()) == prefix) {
    return Number(last, field::kSave);
  }
  return 0;
}

template <typename Table>
std::vector<FieldSpan> Compared(const records::DictionaryBlock& dictionary, const Table& layout,
                                std::size_t size) {
  // True when the span shares a byte with a field of kNotCompared. Both ranges exclude their end:
  // 10 to 15 overlaps 14 to 16, but not 15 to 17.
  const auto skipped = [&](std::size_t offset, std::size_t width) {
    return std::any_of(std::begin(layout), std::end(layout), [&](const layout::Field& f) {
      return std::find(std::begin(kNotCompared), std::end(kNotCompared), f.name) !=
                 std::end(kNotCompared) &&
             f.offset < offset + width && offset < f.End();
    });
  };
  std::vector<FieldSpan> fields;
  const int count = std::min(records::FieldCount(dictionary), records::kMaxFieldEntries);
  for (int slot = 0; slot < count; ++slot) {
    const records::FieldEntry entry = records::EntryAt(dictionary, slot);
    const std::size_t offset = records::ValueOffset(entry);
    const auto width = static_cast<std::size_t>(entry.length);
    if (width == 0 || offset + width > size || skipped(offset, width)) continue;
    fields.push_back({Trimmed(entry.name), offset, width});
  }
  // Layout fields are tested against the dictionary's alone, not against those the loop below
  // adds.
  const std::size_t from_dictionary = fields.size();
  for (const layout::Field& f : layout) {
    const bool covered = std::any_of(
        fields.begin(), fields.begin() + static_cast<long>(from_dictionary),
        [&](const FieldSpan& d) { return f.offset < d.offset + d.width && d.offset < f.End(); });
    if (covered || skipped(f.offset, f.width)) continue;
    fields.push_back({std::string(f.name).substr(0, field::kFieldName.width), f.offset, f.width});
  }
  return fields;
}

}  // namespace

std::vector<FieldSpan> ComparedFields(const records::DictionaryBlock& dictionary, bool company) {
  return company ? Compared(dictionary, records::kCompanyFields, records::kCompanyBufferSize)
                 : Compared(dictionary, records::kContactFields, records::kContactBufferSize);
}

store::Status HistoryFile::Open() {
  if (file_.ok() && file_.handle() != 0) return 0;
  const store::Status status = records::OpenKeptFile(kSpec, &file_);
  return status == store::kAlreadyOpen ? 0 : status;
}

store::Status RecordSave(HistoryFile& file, char kind, std::string_view number,
                         const std::vector<FieldSpan>& fields, ConstByteSpan before,
                         ConstByteSpan after, long* last) {
  std::vector<Byte> record(kHistoryHeaderSize, ' ');
  long count = 0;
  for (const FieldSpan& f : fields) {
    if (f.offset + f.width > before.size() || f.offset + f.width > after.size()) continue;
    if (std::equal(before.begin() + f.offset, before.begin() + f.offset + f.width,
                   after.begin() + f.offset)) {
      continue;
    }
    const std::size_t at = record.size();
    // A field of width 30 takes 25 + 2 * 30 = 85 bytes. The span is made after the resize, which
    // may move the buffer.
    record.resize(at + kChangeHeaderSize + 2 * f.width, ' ');
    const ByteSpan change = ByteSpan(record).subspan(at);
    layout::PutText(change, field::kFieldName, f.name);
    layout::PutText(change, field::kOffset, Digits(static_cast<long>(f.offset), field::kOffset));
    layout::PutText(change, field::kWidth, Digits(static_cast<long>(f.width), field::kWidth));
    std::copy_n(before.begin() + f.offset, f.width, change.begin() + kChangeHeaderSize);
    std::copy_n(after.begin() + f.offset, f.width, change.begin() + kChangeHeaderSize + f.width);
    ++count;
  }
  // Returning before Open means that a save without changes neither creates the file nor uses up a
  // number.
  if (count == 0) return 0;
  if (record.size() > kHistoryRecordMax) return store::kInvalidKeyLength;
  if (const store::Status status = file.Open(); status != 0) return status;
  const store::Handle h = file.handle();
  const std::string prefix = Prefix(kind, number);
  EncodeFixed16(record, static_cast<std::uint16_t>(record.size()));
  std::copy(prefix.begin(), prefix.end(), record.begin() + field::kKind.offset);
  layout::PutText(record, field::kUser, TheSession().user_id);
  layout::PutText(record, field::kWhen, trash::NowStamp());
  layout::PutText(record, field::kCount, Digits(count, field::kCount));
  if (*last == 0) *last = LastSave(h, prefix);
  // The number is a guess until the insert succeeds. With *last at 7 it tries 8; if that key
  // exists by now, LastSave is asked again and the next pass tries the number after its answer,
  // with the key rebuilt.
  for (;;) {
    const long save = *last + 1;
    layout::PutText(record, field::kSave, Digits(save, field::kSave));
    const std::string key(reinterpret_cast<const char*>(record.data()) + 2, kHistoryKeyLength);
    store::Status status = store::InsertRecord(h, key, record);
    if (status == store::kDuplicateKey) {  // another user saved it meanwhile
      *last = LastSave(h, prefix);
      continue;
    }
    if (status != 0) return status;
    *last = save;
    // Save 101 deletes save 1, while save 100 deletes nothing. One already gone is no failure; any
    // other status is returned although the new save is stored and *last has moved on.
    if (save > kMaxSaves) {
      status = store::DeleteRecord(h, prefix + Digits(save - kMaxSaves, field::kSave));
      if (status == store::kKeyNotFound) status = 0;
    }
    return status;
  }
}

void Recorder::Saved(ConstByteSpan before, ConstByteSpan after) {
  if (fields_.empty()) {
    const bool company = kind_ == kCompanyKind;
    records::DictionaryBlock dictionary{};  // none: the layout's fields alone
    (void)records::ReadFieldDictionary(
        company ? records::kCompanyDictionaryFile : records::kContactDictionaryFile, &dictionary);
    fields_ = ComparedFields(dictionary, company);
  }
  // A number not seen before gets a 0 in last_, which makes RecordSave look up the last save in
  // the file; later saves of that record go on from the kept number.
  const std::string number = layout::GetRaw(after, records::shared::kNumber);
  store::ReportIfFailed("write HISTORY.DAT", file_.handle(),
                        RecordSave(file_, kind_, number, fields_, before, after, &last_[number]));
}

// Walks back from behind the highest save until a record of another prefix turns up. Within one
// save the changes keep the order in which they were recorded. A file that fails to open gives an
// empty list.
std::vector<Change> ReadChanges(HistoryFile& file, char kind, std::string_view number) {
  std::vector<Change> changes;
  if (file.Open() != 0) return changes;
  const store::Handle h = file.handle();
  const std::string prefix = Prefix(kind, number);
  std::vector<Byte> buffer(kHistoryRecordMax);
  (void)store::Start(h, 0, prefix + std::string(kHistoryKeyLength - prefix.size(), '\xff'));
  while (store::ReadPrevious(h, buffer) == 0) {
    const ConstByteSpan record =
        ConstByteSpan(buffer).first(std::min<std::size_t>(DecodeFixed16(buffer), buffer.size()));
    if (record.size() < kHistoryHeaderSize ||
        std::string(reinterpret_cast<const char*>(record.data()) + 2, prefix.size()) != prefix) {
      break;
    }
    const long save = Number(record, field::kSave);
    const std::string user = Trimmed(layout::GetText(record, field::kUser));
    const std::string when = layout::GetText(record, field::kWhen);
    std::size_t at = kHistoryHeaderSize;
    for (long i = Number(record, field::kCount); i > 0; --i) {
      if (at + kChangeHeaderSize > record.size()) break;  // damaged
      const ConstByteSpan change = record.subspan(at);
      const auto width = static_cast<std::size_t>(Number(change, field::kWidth));
      if (kChangeHeaderSize + 2 * width > change.size()) break;
      const char* values = reinterpret_cast<const char*>(change.data()) + kChangeHeaderSize;
      changes.push_back({save, user, when, Trimmed(layout::GetText(change, field::kFieldName)),
                         static_cast<std::size_t>(Number(change, field::kOffset)),
                         std::string(values, width), std::string(values + width, width)});
      // The first change lies at 41; with width 30 the next one starts at 41 + 85 = 126.
      at += kChangeHeaderSize + 2 * width;
    }
  }
  return changes;
}

bool PutBack(const Change& change, ByteSpan record) {
  // A change that starts before the end of the record number is refused, so neither the number nor
  // what precedes it can be overwritten.
  if (change.offset < records::shared::kNumber.End() ||
      change.offset + change.before.size() > record.size()) {
    return false;
  }
  std::copy(change.before.begin(), change.before.end(), record.begin() + change.offset);
  return true;
}

}  // namespace ov::history
