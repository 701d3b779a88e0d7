/*
 * Turns the records of an input file into contacts, codes, activities and comments, in groups that
 * are committed together. ImportFile picks the reader for the layout; the reader announces a
 * record with BeginContact, or with BeginGroupIfDue for lines of other kinds, and then passes its
 * values on or rejects it. BeginContact finishes the contact before, commits a full group and
 * opens the next. The journal notes a group's start, its pending commit and its end, so that a run
 * cut short can go on from there. Counters, descriptions and group numbers carry over from file to
 * file.
 */
#include "import/importer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "activities/activity_files.h"
#include "activities/activity_store.h"
#include "contacts/name_line.h"
#include "forms/field_types.h"
#include "import/text_records.h"
#include "import/value_rules.h"
#include "import/vcard_mapping.h"
#include "merge/csv_text.h"
#include "records/company_record.h"
#include "records/record_number.h"
#include "records/volume_records.h"
#include "session/session.h"

namespace ov::import {
namespace {

namespace contact = records::contact;

std::vector<std::string> Tail(const std::vector<std::string>& values) {
  return values.empty() ? values : std::vector<std::string>(values.begin() + 1, values.end());
}

// The widths of a fixed-field activity line: date, code, follow-up date, follow-up code,
// amount, account rep, completed on, completed by.
constexpr int kActivityWidths[] = {8, 3, 8, 3, 16, 3, 8, 3};

}  // namespace

Importer::Importer(const ImportSettings& settings)
    : settings_(settings),
      definition_(*settings.definition),
      sink_(settings.files, settings.journal),
      matcher_(definition_, *settings.contacts, sink_) {
  if (settings_.group_size <= 0) settings_.group_size = kContactsPerGroup;
  matcher_.LearnContacts();
}

Importer::~Importer() = default;

// Call this before the first ImportFile. The group given is the last one committed: after 7, the
// next group opened is 8.
void Importer::Resume(const Counters& counters, int group) {
  counters_ = counters;
  group_ = group;
}

// Takes over the file and closes it whether or not the import worked. skip is the number of
// records already imported, as the layout's reader counts them.
std::string Importer::ImportFile(std::FILE* file, int file_index, long skip) {
  end_line_read_ = false;
  std::string error;
  switch (definition_.layout) {
    case Layout::kCsv:
      error = ImportCsv(file, file_index, skip);
      break;
    case Layout::kVcard:
      error = ImportVcards(file, file_index, skip);
      break;
    default:
      error = ImportLines(file, file_index, skip);
  }
  std::fclose(file);
  if (error.empty()) return Finish();
  // Stopped, or a write failed: what the group did so far is committed as the journal notes
  // it, and the import goes on at the record it stopped at the next time.
  if (in_group_) {
    (void)FinishContact();
    (void)CommitGroup(position_);
  }
  return error;
}

// position_ moves even inside an open group, because a stop commits with it as the place to go on
// from.
std::string Importer::BeginGroupIfDue(const InputPosition& at) {
  position_ = at;
  if (in_group_) return "";
  in_group_ = true;
  ++group_;
  group_contacts_ = 0;
  if (sink_.preview()) return "";
  // The journal learns of the group before the files can change, so that a kill leaves its start
  // on record.
  settings_.journal->BeginGroup(group_, at);
  // The record-number counter joins the group too: a counter that a kill leaves behind the
  // numbers in use only has the allocator pass over them.
  for (const store::Handle h : {settings_.files.volume, settings_.files.p1, settings_.files.p2,
                                settings_.files.p3, settings_.files.p4}) {
    if (h == 0) continue;
    if (store::Status s = store::BeginBulk(h); s != 0) return StatusText("a group cannot begin", s);
  }
  return "";
}

std::string Importer::BeginContact(const InputPosition& at) {
  // The contact before is finished first, so that a group ends between contacts. With a group size
  // of 2, the third contact commits the first two and is itself the position noted to go on from.
  if (std::string e = FinishContact(); !e.empty()) return e;
  if (in_group_ && group_contacts_ >= settings_.group_size) {
    if (std::string e = CommitGroup(at); !e.empty()) return e;
  }
  if (std::string e = BeginGroupIfDue(at); !e.empty()) return e;
  // A stop comes before a contact, so that none is left without its activities.
  if (settings_.keep_going && ++looks_ % 10 == 0 && !settings_.keep_going()) {
    // position_ already names this contact and read has not counted it, so the next run starts
    // with it and counts it once.
    return "the import was stopped";
  }
  ++counters_.read;
  return "";
}

std::string Importer::CommitGroup(const InputPosition& next) {
  if (!in_group_) return "";
  // Cleared before anything can fail: ImportFile's error path would otherwise try to commit the
  // group a second time.
  in_group_ = false;
  if (sink_.preview()) return "";
  // The position and counters reach the journal before the first file commits; after a kill they
  // tell where to go on.
  if (std::string error = settings_.journal->GroupPending(group_, next, counters_);
      !error.empty()) {
    return error;
  }
  ++groups_committed_;
  TEST_KillImport("pending", groups_committed_);
  if (store::Status s = store::EndBulk(settings_.files.volume); s != 0) {
    return StatusText("a group cannot commit", s);
  }
  // Contacts last: a group whose contacts committed committed whole (import_journal.h).
  for (int f : {kCodes, kActivities, kCompanies, kContacts}) {
    if (const store::Handle h = sink_.Handle(f); h != 0) {
      if (store::Status s = store::EndBulk(h); s != 0)
        return StatusText("a group cannot commit", s);
    }
    if (f == kCompanies) TEST_KillImport("companies", groups_committed_);
  }
  TEST_KillImport("committed", groups_committed_);
  return settings_.journal->GroupDone(group_);
}

std::string Importer::Finish() {
  if (std::string error = FinishContact(); !error.empty()) return error;
  InputPosition end = position_;
  // As the skip of a resumed run, this passes over the whole file. The shift needs a 64-bit long.
  end.record = 1L << 40;  // past every record of the file
  return CommitGroup(end);
}

// A rejected record is no error of the import: the empty result lets callers treat this like
// ContactLine and go on. The journal gets the rejection before r is moved from.
std::string Importer::Reject(long line, const std::string& reason, const std::string& raw) {
  ++counters_.rejected;
  Rejection r{line, reason, raw};
  if (!sink_.preview()) settings_.journal->Rejected(r);
  rejections_.push_back(std::move(r));
  return "";
}

FieldValues Importer::ByColumns(const std::vector<std::string>& columns) const {
  FieldValues values;
  const int count = records::FieldCount(*settings_.contacts);
  for (int n = records::kFirstOwnField; n < std::min(count, kImportFields); ++n) {
    // Columns count from 1, and 0 marks a field without one. A column missing from a short record
    // leaves its field out of the map, which differs from an empty value.
    const int column = definition_.columns[n];
    if (column > 0 && column <= static_cast<int>(columns.size())) values[n] = columns[column - 1];
  }
  // A zip-code extension in a column of its own joins a zip code of digits.
  const int zip = FieldAtOffset(*settings_.contacts, contact::kZipCode.offset);
  const int extension = definition_.zip_extension_column;
  if (zip != 0 && extension > 0 && extension <= static_cast<int>(columns.size()) &&
      values.count(zip) > 0) {
    // 12345 and 6789 join to 12345-6789; a code with letters, or an empty part, is left alone.
    std::string& z = values[zip];
    const std::string ext = Trimmed(columns[extension - 1]);
    if (!z.empty() && !ext.empty() && std::all_of(z.begin(), z.end(), [](char c) {
          return std::isdigit(static_cast<unsigned char>(c)) || c == '-';
        })) {
      z += "-" + ext;
    }
  }
  return values;
}

std::string Importer::ImportLines(std::FILE* file, int file_index, long skip) {
  const auto& tags = definition_.tags;
  const bool fixed = definition_.layout == Layout::kFff;
  std::string line;
  long record = 0, line_number = 0;
  while (ReadFileLine(file, &line)) {
    ++line_number;
    const std::string raw = line;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty()) continue;
    const long index = record++;
    // Which tag the line carries.
    std::vector<std::string> values;
    std::string split_error;
    if (!fixed) split_error = SplitDelimited(line, &values);
    int tag = -1;
    if (tags[kTagContact].empty()) {
      tag = kTagContact;
    } else {
      // The first tag that matches wins. In a fixed line it only has to begin the line; in a
      // delimited one it must be the whole first value.
      for (int t = 0; t < kTags; ++t) {
        if (tags[t].empty()) continue;
        const bool same = fixed ? line.compare(0, tags[t].size(), tags[t]) == 0
                                : !values.empty() && values[0] == tags[t];
        if (same) {
          tag = t;
          break;
        }
      }
    }
    if (index < skip) {
      // Descriptions are read again from the part already imported, as the fixed contact lines
      // after it are cut by them. Nothing is counted or rejected a second time.
      if (tag == kTagDescription) {
        FieldDescription d;
        const std::vector<std::string> v =
            fixed ? FixedDescriptionValues(std::string_view(line).substr(tags[tag].size()))
                  : Tail(values);
        if (ParseDescription(v, &d).empty()) {
          descriptions_.push_back(d);
          description_lines_.push_back(raw);
        }
      }
      continue;
    }
    const InputPosition at{file_index, index};
    // Lines of other kinds do not end a full group, so activities and comments stay in the group
    // of their contact.
    if (tag == kTagContact) {
      if (std::string e = BeginContact(at); !e.empty()) return e;
    } else {
      if (std::string e = BeginGroupIfDue(at); !e.empty()) return e;
      ++counters_.read;
    }
    if (fixed && line.size() > kMaxFixedLine) {
      Reject(line_number, "the line is longer than 3070 characters", raw);
      continue;
    }
    if (!split_error.empty()) {
      Reject(line_number, split_error, raw);
      continue;
    }
    const std::string_view rest =
        tag >= 0 && !(tag == kTagContact && tags[kTagContact].empty()) && fixed
            ? std::string_view(line).substr(tags[tag].size())
            : std::string_view(line);
    const bool tagged = tag >= 0 && !tags[kTagContact].empty();
    std::string e;
    switch (tag) {
      case kTagDescription: {
        if (!told_descriptions_ && settings_.notice) settings_.notice(kMessageReadingDescriptions);
        told_descriptions_ = true;
        FieldDescription d;
        const std::string why =
            ParseDescription(fixed ? FixedDescriptionValues(rest) : Tail(values), &d);
        if (!why.empty()) {
          e = Reject(line_number, why, raw);
        } else {
          descriptions_.push_back(d);
          description_lines_.push_back(raw);
        }
        break;
      }
      case kTagCode:
        if (!told_codes_ && settings_.notice) settings_.notice(kMessageReadingCodes);
        told_codes_ = true;
        // A fixed code line has the code in its first 10 characters and its text after them. The
        // min keeps substr from throwing on a shorter line.
        e = definition_.codes
                ? CodeLine(fixed
                               ? std::vector<std::string>{Trimmed(rest.substr(0, 10)),
                                                          Trimmed(rest.substr(std::min<std::size_t>(
                                                              10, rest.size())))}
                               : Tail(values),
                           line_number, raw)
                : Reject(line_number, "code lines are not imported", raw);
        break;
      case kTagContact: {
        const std::vector<std::string> columns = fixed    ? SliceFixed(rest, descriptions_)
                                                 : tagged ? Tail(values)
                                                          : values;
        e = ContactLine(ByColumns(columns), line_number, raw);
        break;
      }
      case kTagActivity: {
        std::vector<std::string> v;
        if (fixed) {
          std::size_t from = 0;
          // The fields start at 0, 8, 11, 19, 22, 38, 41 and 49. A line that ends early gives
          // empty values for the rest.
          for (int w : kActivityWidths) {
            v.push_back(Trimmed(from < rest.size() ? rest.substr(from, w) : std::string_view()));
            from += w;
          }
        } else {
          v = Tail(values);
        }
        e = ActivityLine(v, line_number, raw);
        break;
      }
      case kTagComment:
        e = CommentLine(fixed               ? std::string(rest)
                        : values.size() > 1 ? values[1]
                                            : "",
                        line_number, raw);
        break;
      case kTagEnd:
        // Lines after the end line are not read. The flag tells RunImport that the data does not
        // go on in another file.
        end_line_read_ = true;
        return FinishContact();
      default:
        // Company lines ("7") are written for other programs; the import makes companies
        // from the contacts' own company fields.
        if (fixed ? line.compare(0, 1, "7") == 0 : !values.empty() && values[0] == "7") break;
        if (settings_.unknown_tag && !settings_.unknown_tag(line)) return "the import was stopped";
        e = Reject(line_number, "the line's tag is none of the import's", raw);
    }
    if (!e.empty()) return e;
  }
  return "";
}

std::string Importer::ImportCsv(std::FILE* file, int file_index, long skip) {
  CsvReader reader(file);
  CsvRecord record;
  if (!reader.Next(&record)) {
    return reader.error().empty() ? "" : "the CSV file cannot be read: " + reader.error();
  }
  // The header row names the fields, as the dictionary does, in any case.
  csv_header_ = merge::CsvRecord(record.fields);
  // 0 marks a column to ignore: one whose heading matches no field or cannot be converted.
  csv_fields_.assign(record.fields.size(), 0);
  const records::DictionaryBlock& dictionary = *settings_.contacts;
  for (std::size_t i = 0; i < record.fields.size(); ++i) {
    std::string name;
    if (!Utf8ToStored(record.fields[i], &name).empty()) continue;
    for (int f = records::kFirstOwnField; f < records::FieldCount(dictionary); ++f) {
      if (Upper(Trimmed(records::EntryAt(dictionary, f).name)) == Upper(Trimmed(name))) {
        csv_fields_[i] = f;
        break;
      }
    }
  }
  long index = 0;
  while (reader.Next(&record)) {
    const long at = index++;
    if (at < skip) continue;
    if (std::string e = BeginContact({file_index, at}); !e.empty()) return e;
    const std::string raw = merge::CsvRecord(record.fields);
    FieldValues values;
    std::string why;
    // Stops at the first value that cannot be converted, which rejects the whole row. Values
    // beyond the headings are ignored.
    for (std::size_t i = 0; i < record.fields.size() && why.empty(); ++i) {
      if (i >= csv_fields_.size() || csv_fields_[i] == 0) continue;
      std::string stored;
      why = Utf8ToStored(record.fields[i], &stored);
      if (!why.empty()) why = "column " + std::to_string(i + 1) + ": " + why;
      values[csv_fields_[i]] = Trimmed(stored);
    }
    std::string e =
        why.empty() ? ContactLine(values, record.line, raw) : Reject(record.line, why, raw);
    if (!e.empty()) return e;
  }
  if (!reader.error().empty()) {
    ++counters_.read;
    Reject(0, "the CSV file cannot be read: " + reader.error(), "");
  }
  return "";
}

std::string Importer::ImportVcards(std::FILE* file, int file_index, long skip) {
  const VcardMapping mapping(*settings_.contacts, definition_.email_field, definition_.notes_field,
                             settings_.database_name, settings_.files.p3);
  VcardReader reader(file);
  Vcard card;
  long index = 0;
  while (reader.Next(&card)) {
    const long position = index++;
    if (position < skip) continue;
    if (std::string e = BeginContact({file_index, position}); !e.empty()) return e;
    // A card can come back with an error set; it is rejected and the loop moves on to the next.
    if (!reader.error().empty()) {
      if (std::string e = Reject(card.line, reader.error(), card.raw); !e.empty()) return e;
      continue;
    }
    FieldValues values;
    const std::string why = mapping.Values(card, &values);
    std::string e =
        why.empty() ? ContactLine(values, card.line, card.raw) : Reject(card.line, why, card.raw);
    if (!e.empty()) return e;
  }
  return "";
}

}  // namespace ov::import
