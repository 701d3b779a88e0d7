#include "tools/ovsetup/email_records.h"

#include <algorithm>
#include <charconv>

#include "platform/layout.h"
#include "tools/ovsetup/catalogue_text.h"

namespace ov::setup {

namespace {

using layout::Kind;

constexpr char kFormKey[] = "********";
constexpr layout::Field kKey = {"key", 2, 8, Kind::kText};
constexpr layout::Field kName = {"name", 10, 30, Kind::kText};
constexpr layout::Field kAddress = {"address", 40, 38, Kind::kText};
constexpr layout::Field kGroup = {"group", 78, 1, Kind::kByte};
constexpr layout::Field kMembers = {"members", 79, 7, Kind::kText, 20};
constexpr layout::Field kTo = {"to", 10, 7, Kind::kText, 10};
constexpr layout::Field kSubject = {"subject", 80, 60, Kind::kText};
constexpr layout::Field kLines = {"lines", 140, 30, Kind::kText, 4};

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t at = 0; (at = text.find_first_not_of(' ', at)) != std::string_view::npos;) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

std::string Trim(std::string text) { return text.erase(text.find_last_not_of(' ') + 1); }

std::vector<Byte> NewRecord(int size, const std::string& key) {
  std::vector<Byte> record(static_cast<std::size_t>(size), 0);
  EncodeFixed16(ByteSpan(record), static_cast<std::uint16_t>(size));
  layout::PutText(record, kKey, key);
  return record;
}

std::string RecipientKey(std::string_view id) {
  std::string key = "U" + std::string(id);
  key.resize(8, ' ');
  return key;
}

// Puts up to field.count ids; false when there are more or one is longer than 7.
bool PutIds(std::vector<Byte>& record, const layout::Field& field, std::string_view text) {
  const std::vector<std::string> ids = Words(text);
  if (ids.size() > field.count) return false;
  for (std::size_t i = 0; i < field.count; ++i) {
    if (i < ids.size() && ids[i].size() > 7) return false;
    layout::PutText(record, field, i < ids.size() ? ids[i] : "", i);
  }
  return true;
}

std::string Ids(const std::vector<Byte>& record, const layout::Field& field) {
  std::string text;
  for (std::size_t i = 0; i < field.count; ++i) {
    const std::string id = Trim(layout::GetText(record, field, i));
    if (!id.empty()) text += (text.empty() ? "" : " ") + id;
  }
  return text;
}

}  // namespace

std::string ParseEmailRecords(std::string_view text, EmailRecords* records) {
  std::vector<Byte> form = NewRecord(kEmailFormSize, kFormKey);
  PutIds(form, kTo, "");
  layout::PutText(form, kSubject, "");
  for (std::size_t i = 0; i < kLines.count; ++i) layout::PutText(form, kLines, "", i);
  int line_number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++line_number;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (Trimmed(line).empty() || Trimmed(line)[0] == '#') continue;
    const std::string kind(Trimmed(line.substr(0, line.find('|'))));
    const std::size_t wanted = kind == "recipient" || kind == "group"        ? 4
                               : kind == "form-line"                         ? 3
                               : kind == "form-to" || kind == "form-subject" ? 2
                                                                             : 0;
    if (wanted == 0) return where + "unknown line " + kind;
    const std::vector<std::string> c = Columns(line, wanted);
    if (c.size() != wanted) return where + kind + " has " + std::to_string(wanted) + " columns";
    if (kind == "recipient" || kind == "group") {
      if (c[1].empty() || c[1].size() > 7 || c[1].find(' ') != std::string::npos) {
        return where + "an id has 1 to 7 characters and no blank";
      }
      if (records->contains(RecipientKey(c[1])))
        return where + "the id " + c[1] + " is given twice";
      std::vector<Byte> record = NewRecord(kRecipientSize, RecipientKey(c[1]));
      if (c[2].size() > kName.width) return where + "a name has at most 30 characters";
      layout::PutText(record, kName, c[2]);
      if (kind == "recipient") {
        if (c[3].size() > kAddress.width) return where + "an address has at most 38 characters";
        layout::PutText(record, kAddress, c[3]);
        layout::PutByte(record, kGroup, 'N');
        PutIds(record, kMembers, "");
      } else {
        layout::PutText(record, kAddress, "");
        layout::PutByte(record, kGroup, 'Y');
        if (!PutIds(record, kMembers, c[3])) return where + "a group has up to 20 member ids";
      }
      (*records)[RecipientKey(c[1])] = std::move(record);
    } else if (kind == "form-to") {
      if (!PutIds(form, kTo, c[1])) return where + "the form has up to 10 recipient ids";
    } else if (kind == "form-subject") {
      if (c[1].size() > kSubject.width) return where + "a subject has at most 60 characters";
      layout::PutText(form, kSubject, c[1]);
    } else {
      int n = 0;
      const auto [end, error] = std::from_chars(c[1].data(), c[1].data() + c[1].size(), n);
      if (error != std::errc() || end != c[1].data() + c[1].size() || n < 1 || n > 4) {
        return where + "a message line is numbered 1 to 4";
      }
      if (c[2].size() > kLines.width) return where + "a message line has at most 30 characters";
      layout::PutText(form, kLines, c[2], static_cast<std::size_t>(n - 1));
    }
  }
  (*records)[kFormKey] = std::move(form);
  return "";
}

std::string EmailRecordsText(const EmailRecords& records) {
  std::string text = "# E-mail recipients, groups and the e-mail form of EMAIL.SYS\n";
  for (const auto& [key, record] : records) {
    if (key[0] != 'U' || record.size() < kRecipientSize) continue;
    const bool group = layout::GetByte(record, kGroup) == 'Y';
    text += std::string(group ? "group" : "recipient") + " | " + Trim(key.substr(1)) + " | " +
            Trim(layout::GetText(record, kName)) + " | " +
            (group ? Ids(record, kMembers) : Trim(layout::GetText(record, kAddress))) + "\n";
  }
  const auto form = records.find(kFormKey);
  if (form != records.end() && form->second.size() >= kEmailFormSize) {
    text += "form-to | " + Ids(form->second, kTo) + "\n";
    text += "form-subject | " + Trim(layout::GetText(form->second, kSubject)) + "\n";
    for (std::size_t i = 0; i < kLines.count; ++i) {
      const std::string line = Trim(layout::GetText(form->second, kLines, i));
      if (!line.empty()) text += "form-line | " + std::to_string(i + 1) + " | " + line + "\n";
    }
  }
  return text;
}

std::string ReadEmailFile(EmailRecords* records) {
  OpenRecordFile file(kEmailFileName, store::kOpenReadOnly);
  if (file.status() != 0) return StatusError("open EMAIL.SYS", file.status());
  if (store::Status s = store::Start(file.handle(), 0, ""); s != 0 && s != 4) {
    return StatusError("start EMAIL.SYS", s);
  }
  for (;;) {
    std::vector<Byte> record(kEmailFormSize, 0);
    const store::Status s = store::ReadNext(file.handle(), record);
    if (s == 9) return "";
    if (s != 0) return StatusError("read EMAIL.SYS", s);
    record.resize(std::clamp<std::size_t>(DecodeFixed16(record), 10, record.size()));
    (*records)[layout::GetText(record, kKey)] = std::move(record);
  }
}

}  // namespace ov::setup
