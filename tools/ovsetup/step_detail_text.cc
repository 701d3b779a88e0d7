#include "tools/ovsetup/step_detail_text.h"

#include <algorithm>

#include "criteria/criteria_block.h"
#include "dictionary/field_pointers.h"
#include "forms/field_types.h"
#include "records/activity_record.h"
#include "records/letter_step_detail.h"
#include "records/report_records.h"
#include "selection/task_records.h"
#include "tasks/activity_step.h"
#include "tasks/delete_activities_step.h"
#include "tasks/update_step.h"
#include "tools/ovsetup/catalogue_text.h"
#include "tools/ovsetup/criteria_text.h"
#include "tools/ovsetup/field_values.h"

namespace ov::setup {
namespace {

using layout::Named;
using tasks::StepKind;

constexpr int kCommentField = 17;
constexpr std::size_t kDateAmountWidth = 8;
// A DELETE ACT detail ends with its criteria block.
constexpr std::size_t kDeleteActivitiesDetailSize =
    tasks::kActivityCriteriaOffset + criteria::kCriteriaBlockSize;

// The empty details: the bytes after the key blank, an activity's as said above.
std::vector<Byte> EmptyUpdate(const std::string& key) {
  std::vector<Byte> detail = KeyedRecord(tasks::kUpdateDetailSize, key);
  std::fill(detail.begin() + selection::kDetailTextOffset, detail.end(), ' ');
  return detail;
}

std::vector<Byte> EmptyActivity(const std::string& key) {
  std::vector<Byte> detail = KeyedRecord(tasks::kActivityDetailSize, key);
  const auto at = [](std::size_t activity_offset) {
    return static_cast<long>(activity_offset + tasks::kActivityTemplateShift);
  };
  std::fill(detail.begin() + tasks::kActivityTemplateOffset,
            detail.begin() + at(records::activity::kCommentLines.offset + records::kCommentWidth),
            ' ');
  detail[at(records::activity::kSequence.offset)] = 0;
  const layout::Field& amount = records::activity::kAmount;
  std::fill_n(detail.begin() + at(amount.offset), amount.width, 0);
  return detail;
}

std::vector<Byte> EmptyDeleteActivities(const std::string& key) {
  std::vector<Byte> detail = KeyedRecord(kDeleteActivitiesDetailSize, key);
  std::fill(detail.begin() + selection::kDetailTextOffset,
            detail.begin() + tasks::kActivityCriteriaOffset, ' ');
  return detail;
}

// True when the loaded dictionary has its own field n (21 and up).
bool HasOwnField(const records::DictionaryBlock& dictionary, int n) {
  return n >= records::kFirstOwnField && n < records::FieldCount(dictionary) &&
         Trimmed(records::EntryAt(dictionary, n).name) != "";
}

// "field 27 (State)".
std::string FieldName(int n, const records::FieldEntry& entry) {
  return "field " + std::to_string(n) + " (" + std::string(Trimmed(entry.name)) + ")";
}

// The bytes of field n in an UPDATE detail's image; empty when they lie outside it.
ByteSpan UpdateField(const records::DictionaryBlock& contacts, std::vector<Byte>& detail, int n) {
  const dictionary::FieldPointers image = dictionary::BuildFieldPointers(
      contacts, ByteSpan(detail).subspan(tasks::kUpdateImageOffset), {});
  return n < static_cast<int>(image.size()) ? image[n] : ByteSpan();
}

// Where the action of field n lies in an UPDATE detail: before the image, or nowhere (0).
std::size_t ActionOffset(int n) {
  const std::size_t at = tasks::kUpdateActionsOffset + n - records::kFirstOwnField;
  return at < tasks::kUpdateImageOffset ? at : 0;
}

// The bytes of activity field n (12 to 20) in an ACTIVITY detail: for the comment its
// whole first line.
ByteSpan ActivityField(const records::DictionaryBlock& contacts, std::vector<Byte>& detail, int n) {
  const ByteSpan activity = ByteSpan(detail).subspan(tasks::kActivityTemplateShift);
  if (n == kCommentField)
    return activity.subspan(records::activity::kCommentLines.offset, records::kCommentWidth);
  return dictionary::BuildFieldPointers(contacts, {}, activity)[n];
}

// True for the types an UPDATE step can add to and subtract from.
bool Adds(int type) { return type == forms::kDate || IsNumberType(type); }

std::string ParseUpdate(std::string_view rest, const records::DictionaryBlock& contacts,
                        std::vector<Byte>* detail) {
  const std::string_view word = NextWord(&rest);
  int field = 0;
  if (!Number(word, records::kFirstOwnField, records::kMaxFieldEntries, &field) ||
      !HasOwnField(contacts, field)) {
    return "update takes a field number of the contact dictionary (21 to " +
           std::to_string(records::FieldCount(contacts) - 1) + ") and its value, not " +
           std::string(word);
  }
  const records::FieldEntry entry = records::EntryAt(contacts, field);
  const std::size_t at = ActionOffset(field);
  const ByteSpan bytes = UpdateField(contacts, *detail, field);
  if (at == 0 || bytes.empty()) {
    return FieldName(field, entry) + " lies outside what an UPDATE step holds";
  }
  if ((*detail)[at] != ' ') return FieldName(field, entry) + " is given twice";
  Byte action = 'Y';
  if (Adds(entry.type) && !rest.empty() && std::string_view("+-=").find(rest[0]) != rest.npos) {
    action = rest[0] == '=' ? 'Y' : static_cast<Byte>(rest[0]);
    rest.remove_prefix(1);
  }
  if (action != 'Y' && entry.type == forms::kDate) {
    if (rest.size() != kDateAmountWidth || rest.find_first_not_of("0123456789") != rest.npos) {
      return FieldName(field, entry) + " is moved by a count YYYYMMDD of years, months and days";
    }
    std::copy(rest.begin(), rest.end(), bytes.begin());
  } else if (std::string why = PutRecordValue(entry, rest, bytes); !why.empty()) {
    return FieldName(field, entry) + " " + why;
  }
  (*detail)[at] = action;
  return "";
}

std::string ParseActivity(std::string_view rest, const records::DictionaryBlock& contacts,
                          std::vector<Byte>* detail) {
  int field = 0;
  if (!Number(NextWord(&rest), records::kFirstActivityField, records::kLastActivityField, &field)) {
    return "activity takes an activity field number (12 to 20) and its value";
  }
  const records::FieldEntry entry = records::EntryAt(contacts, field);
  const ByteSpan bytes = ActivityField(contacts, *detail, field);
  std::vector<Byte> empty = EmptyActivity(std::string(selection::kTaskKeyLength, '\0'));
  const ByteSpan before = ActivityField(contacts, empty, field);
  if (!std::equal(bytes.begin(), bytes.end(), before.begin())) {
    return FieldName(field, entry) + " is given twice";
  }
  if (std::string why = PutRecordValue(entry, rest, bytes); !why.empty()) {
    return FieldName(field, entry) + " " + why;
  }
  return "";
}

std::string UpdateLines(std::vector<Byte> detail, const records::DictionaryBlock& contacts,
                        std::string_view indent) {
  detail.resize(std::max(detail.size(), tasks::kUpdateDetailSize), ' ');
  std::string text;
  for (int f = records::kFirstOwnField; f < records::FieldCount(contacts); ++f) {
    const std::size_t at = ActionOffset(f);
    const Byte action = at != 0 ? detail[at] : ' ';
    const ByteSpan bytes = UpdateField(contacts, detail, f);
    if ((action != 'Y' && action != '+' && action != '-') || bytes.empty()) continue;
    const records::FieldEntry entry = records::EntryAt(contacts, f);
    std::string value = action != 'Y' && entry.type == forms::kDate
                            ? std::string(bytes.begin(), bytes.begin() + kDateAmountWidth)
                            : RecordValueText(entry, bytes);
    if (action != 'Y') {
      value = std::string(1, static_cast<char>(action)) + value;
    } else if (Adds(entry.type) && !value.empty() &&
               std::string_view("+-=").find(value[0]) != std::string_view::npos) {
      value = "=" + value;
    }
    text += std::string(indent) + "update " + std::to_string(f) +
            (value.empty() ? "" : " " + value) + "\n";
  }
  return text;
}

std::string ActivityLines(std::vector<Byte> detail, const records::DictionaryBlock& contacts,
                          std::string_view indent) {
  detail.resize(std::max<std::size_t>(detail.size(), tasks::kActivityDetailSize), 0);
  std::vector<Byte> empty = EmptyActivity(std::string(selection::kTaskKeyLength, '\0'));
  std::string text;
  for (int f = records::kFirstActivityField; f <= records::kLastActivityField; ++f) {
    const ByteSpan bytes = ActivityField(contacts, detail, f);
    const ByteSpan none = ActivityField(contacts, empty, f);
    if (std::equal(bytes.begin(), bytes.end(), none.begin())) continue;
    const std::string value = RecordValueText(records::EntryAt(contacts, f), bytes);
    text += std::string(indent) + "activity " + std::to_string(f) +
            (value.empty() ? "" : " " + value) + "\n";
  }
  return text;
}

using records::LetterDetailField;

// The bytes LETTER and REPORT details share: destination, printer, file name and copies.
static_assert(LetterDetailField("destination").offset ==
              records::ReportDetailField("destination").offset);
static_assert(LetterDetailField("printer id").offset ==
              records::ReportDetailField("printer id").offset);
static_assert(LetterDetailField("file name").offset ==
              records::ReportDetailField("file name").offset);
static_assert(LetterDetailField("copies").offset == records::ReportDetailField("copies").offset);

constexpr std::string_view kWithPrinter = "123F";
constexpr std::string_view kWithFile = "FPC";
constexpr int kMostCopies = 32767;

bool In(std::string_view set, Byte b) {
  return b != 0 && set.find(static_cast<char>(b)) != set.npos;
}

// How the output line of a step kind reads.
struct OutputLine {
  std::string_view keyword;       // "letter", "report"
  std::string_view destinations;  // the destination letters
  std::string_view unset;         // the word for no destination
  std::size_t size;               // of the detail record
  int default_copies;             // when none are given
  bool form_check;                // takes no-form-check
};

constexpr OutputLine kLetterLine{"letter", "123FSEP", "ask", records::kLetterDetailSize, 1, true};
constexpr OutputLine kReportLine{"report", "123FSEPC", "options", records::kReportDetailSize,
                                 0,        false};

std::string ParseOutput(const OutputLine& o, std::string_view rest, const std::string& key,
                        std::vector<Byte>* record) {
  std::string spaced;
  for (const char d : o.destinations) spaced += std::string(1, d) + " ";
  const std::string usage = std::string(o.keyword) + " takes the destination (" + spaced + "or " +
                            std::string(o.unset) + "), then copies N, printer ID" +
                            (o.form_check ? ", no-form-check" : "") + " and file NAME as needed";
  *record = KeyedRecord(o.size, key);
  const std::string_view destination = NextWord(&rest);
  Byte dest = ' ';
  if (destination.size() == 1 && In(o.destinations, static_cast<Byte>(destination[0]))) {
    dest = static_cast<Byte>(destination[0]);
  } else if (destination != o.unset) {
    return usage;
  }
  int copies = o.default_copies;
  std::string printer, file;
  bool given_copies = false, no_form_check = false;
  while (!rest.empty()) {
    const std::string_view word = NextWord(&rest);
    if (word == "copies" && !given_copies) {
      if (!Number(NextWord(&rest), 1, kMostCopies, &copies)) {
        return "copies takes a number 1-32767";
      }
      given_copies = true;
    } else if (word == "printer" && printer.empty()) {
      printer = NextWord(&rest);
      if (printer.empty() || printer.size() > LetterDetailField("printer id").width) {
        return "printer takes a printer id of 1 to 6 characters";
      }
    } else if (word == "no-form-check" && o.form_check && !no_form_check) {
      no_form_check = true;
    } else if (word == "file" && !rest.empty()) {
      if (rest.size() > LetterDetailField("file name").width) {
        return "a file name has at most 30 characters";
      }
      file = rest;
      rest = {};
    } else {
      return usage;
    }
  }
  const std::string name =
      dest == ' ' ? std::string(o.unset) : std::string(1, static_cast<char>(dest));
  if (In(kWithPrinter, dest) != !printer.empty()) {
    return "destination " + name + (printer.empty() ? " needs" : " takes no") + " printer";
  }
  if (In(kWithFile, dest) != !file.empty()) {
    return "destination " + name + (file.empty() ? " needs" : " takes no") + " file";
  }
  layout::PutByte(*record, LetterDetailField("destination"), dest);
  layout::PutText(*record, LetterDetailField("printer id"), printer);
  layout::PutText(*record, LetterDetailField("file name"), file);
  layout::PutWord(*record, LetterDetailField("copies"), static_cast<std::uint16_t>(copies));
  if (o.form_check) {
    layout::PutByte(*record, LetterDetailField("form check"), no_form_check ? 'N' : 'Y');
  }
  return "";
}

std::string OutputText(const OutputLine& o, ConstByteSpan detail, std::string_view indent,
                       std::string* error) {
  error->clear();
  if (detail.size() < o.size) {
    *error = "a " + std::string(o.keyword) + " detail is shorter than " + std::to_string(o.size) +
             " bytes";
    return "";
  }
  const Byte dest = layout::GetByte(detail, LetterDetailField("destination"));
  std::string text = std::string(indent) + std::string(o.keyword) + " ";
  if (dest < records::kFirstDestination) {
    text += o.unset;
  } else if (In(o.destinations, dest)) {
    text += static_cast<char>(dest);
  } else {
    *error = "a " + std::string(o.keyword) + " detail has the destination " + std::to_string(dest);
    return "";
  }
  const int copies = layout::GetSignedWord(detail, LetterDetailField("copies"));
  if (copies != o.default_copies) text += " copies " + std::to_string(copies);
  const std::string printer(Trimmed(layout::GetText(detail, LetterDetailField("printer id"))));
  if (!printer.empty()) text += " printer " + printer;
  if (o.form_check && layout::GetByte(detail, LetterDetailField("form check")) == 'N') {
    text += " no-form-check";
  }
  const std::string file(Trimmed(layout::GetText(detail, LetterDetailField("file name"))));
  if (!file.empty()) text += " file " + file;
  return text + "\n";
}

}  // namespace

std::string ParseLetterDetail(std::string_view rest, const std::string& key,
                              std::vector<Byte>* detail) {
  if (!detail->empty()) return "a LETTER step has one letter line";
  std::vector<Byte> record;
  if (std::string why = ParseOutput(kLetterLine, rest, key, &record); !why.empty()) return why;
  *detail = std::move(record);
  return "";
}

std::string LetterDetailText(ConstByteSpan detail, std::string_view indent, std::string* error) {
  return OutputText(kLetterLine, detail, indent, error);
}

std::string ParseReportDetail(std::string_view keyword, std::string_view rest,
                              const records::DictionaryBlock* contacts, const std::string& key,
                              std::vector<Byte>* detail) {
  if (detail->empty()) *detail = KeyedRecord(records::kReportDetailSize, key);
  if (keyword == "criteria") {
    if (contacts == nullptr) return "criteria lines need the contact dictionary (DDB.SYS)";
    const ByteSpan block =
        layout::Bytes(ByteSpan(*detail), records::ReportDetailField("activity criteria"));
    if (!criteria::IsBlankExpression(criteria::DecodeCriteria(block, {}))) {
      return "the step's criteria are given twice";
    }
    criteria::Criteria c;
    if (std::string why = ParseCriteria(rest, {contacts, nullptr}, &c); !why.empty()) return why;
    criteria::EncodeCriteria(c, block);
    return "";
  }
  if (layout::GetWord(*detail, records::ReportDetailField("copies")) != 0 ||
      layout::GetByte(*detail, LetterDetailField("destination")) != 0) {
    return "a REPORT step has one report line";
  }
  std::vector<Byte> record;
  if (std::string why = ParseOutput(kReportLine, rest, key, &record); !why.empty()) return why;
  // The destination byte is set either way: a blank one reads as "the report's options".
  std::copy_n(record.begin(), records::ReportDetailField("activity criteria").offset,
              detail->begin());
  return "";
}

std::string ReportDetailText(ConstByteSpan detail, const records::DictionaryBlock* contacts,
                             std::string_view indent, std::string* error) {
  std::string text = OutputText(kReportLine, detail, indent, error);
  if (!error->empty()) return "";
  const criteria::Criteria c = criteria::DecodeCriteria(
      layout::Bytes(detail, records::ReportDetailField("activity criteria")), {});
  if (criteria::IsBlankExpression(c)) return text;
  if (contacts == nullptr) {
    *error = "the step's criteria need the contact dictionary (DDB.SYS)";
    return "";
  }
  const std::string criteria_text = CriteriaText(c, {contacts, nullptr}, error);
  return text + std::string(indent) + "criteria " + criteria_text + "\n";
}

std::vector<Byte> KeyedRecord(std::size_t size, const std::string& key) {
  std::vector<Byte> record(size, 0);
  EncodeFixed16(record, static_cast<std::uint16_t>(size));
  std::copy(key.begin(), key.end(), record.begin() + 2);
  return record;
}

std::string_view DetailKeyword(StepKind kind) {
  switch (kind) {
    case StepKind::kUpdate:
      return "update";
    case StepKind::kActivity:
      return "activity";
    case StepKind::kDeleteActivities:
    case StepKind::kExport:
    case StepKind::kRemote:
      return "criteria";
    case StepKind::kLetter:
    case StepKind::kAutoLetter:
      return "letter";
    default:
      return "";
  }
}

std::string ParseDetailLine(StepKind kind, std::string_view rest,
                            const records::DictionaryBlock& contacts, const std::string& key,
                            std::vector<Byte>* detail) {
  if (kind == StepKind::kDeleteActivities || kind == StepKind::kExport ||
      kind == StepKind::kRemote) {
    if (!detail->empty()) return "the step's criteria are given twice";
    criteria::Criteria c;
    if (std::string why = ParseCriteria(rest, {&contacts, nullptr}, &c); !why.empty()) return why;
    *detail = EmptyDeleteActivities(key);
    criteria::EncodeCriteria(c, ByteSpan(*detail).subspan(tasks::kActivityCriteriaOffset));
    return "";
  }
  const bool update = kind == StepKind::kUpdate;
  if (detail->empty()) *detail = update ? EmptyUpdate(key) : EmptyActivity(key);
  return update ? ParseUpdate(rest, contacts, detail) : ParseActivity(rest, contacts, detail);
}

std::string DetailLinesText(StepKind kind, std::vector<Byte> detail,
                            const records::DictionaryBlock& contacts, std::string_view indent,
                            std::string* error) {
  error->clear();
  if (kind == StepKind::kUpdate) return UpdateLines(std::move(detail), contacts, indent);
  if (kind == StepKind::kActivity) return ActivityLines(std::move(detail), contacts, indent);
  const ConstByteSpan bytes(detail);
  const criteria::Criteria c = criteria::DecodeCriteria(
      bytes.subspan(std::min(bytes.size(), tasks::kActivityCriteriaOffset)), {});
  const std::string text = CriteriaText(c, {&contacts, nullptr}, error);
  return std::string(indent) + (text.empty() ? "criteria\n" : "criteria " + text + "\n");
}

}  // namespace ov::setup
