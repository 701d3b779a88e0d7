// One import run over its input files: each record of a file is read by the definition's
// layout, sent by its tag (field descriptions, codes, contacts, activities, activity
// comments, end), and a contact line's values are normalised, matched against the contacts
// and written by the mode: added (with the database's defaults, a new record number and,
// where the database keeps companies, its company found or made) or updated field by field.
// Writes are grouped, each group one transaction per record file, noted in the journal
// before it commits (import_journal.h); a preview writes nothing (record_sink.h).

#ifndef OV_IMPORT_IMPORTER_H_
#define OV_IMPORT_IMPORTER_H_

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/dates.h"
#include "import/contact_matcher.h"
#include "import/import_definition.h"
#include "import/import_journal.h"
#include "import/line_formats.h"
#include "import/record_sink.h"
#include "records/activity_record.h"
#include "records/contact_record.h"
#include "records/field_dictionary.h"
#include "records/record_number.h"

namespace ov::import {

struct ImportSettings {
  const ImportDefinition* definition = nullptr;
  const records::DictionaryBlock* contacts = nullptr;  // extended contact dictionary
  records::DatabaseFiles files;                        // p1, p3, p4, volume; p2 when kept
  // Second opens of P1.DAT and P2.DAT (0: none) outside the groups' transactions, where new
  // record numbers are tested: a read through the writing handle would make each group's
  // pending keys go in one by one. Numbers this import took are below the counter, which
  // its groups hold, so only the records of others matter there.
  records::NumberedFiles probes;
  std::vector<Byte> database_record;  // VOLUME.SYS "01": the defaults
  std::string database_name;
  bool europhon = false;
  bool formal = false;
  forms::CalendarDate today;
  JournalWriter* journal = nullptr;  // null: a preview
  // Called before every tenth contact record; false ends the import (the user pressed Esc):
  // what was done is committed and the next run goes on from there.
  std::function<bool()> keep_going;
  // Told once of the first field description line (287) and the first code line (288).
  std::function<void(int message)> notice;
  // Asked about a line whose tag is none of the definition's: false ends the import, true
  // rejects the line. Unset: the line is rejected.
  std::function<bool(const std::string& line)> unknown_tag;
  // Contacts of one group (kContactsPerGroup).
  int group_size = 0;
  // Called after each contact written, with its record number and company name.
  std::function<void(const std::string&, const std::string&)> shown;
};

class Importer {
 public:
  explicit Importer(const ImportSettings& settings);
  ~Importer();

  // Where an earlier run of the same import left off: its counters, and the group numbers
  // go on after `group`.
  void Resume(const Counters& counters, int group);

  // Imports the open `file` (closed here), the `file_index`-th of the import, from record
  // `skip` on (the records before it were done by an earlier run; their field descriptions
  // are read again), up to its end line or its end. Returns "" or what ended the import; what
  // was done before a stop or a failure is committed with its journal.
  std::string ImportFile(std::FILE* file, int file_index, long skip);
  // Whether the last file imported ended at its end line (not at the end of the file).
  bool end_line_read() const { return end_line_read_; }
  // Writes the last contact's pending activity and commits the last group. "" or what failed.
  std::string Finish();

  const Counters& counters() const { return counters_; }
  // What a preview found rejected, or the rejections of this run's groups so far.
  const std::vector<Rejection>& rejections() const { return rejections_; }
  // The field description lines read (for the head of the reject file).
  const std::vector<std::string>& description_lines() const { return description_lines_; }
  // The CSV header row read (for the head of the reject file).
  const std::string& csv_header() const { return csv_header_; }
  long writes() const { return sink_.writes(); }

 private:
  struct Input;
  std::string Record(const std::string& raw, long line, std::vector<std::string> values,
                     bool tagged_values);
  std::string ContactLine(const FieldValues& values, long line, const std::string& raw);
  std::string ActivityLine(const std::vector<std::string>& values, long line,
                           const std::string& raw);
  std::string CommentLine(const std::string& text, long line, const std::string& raw);
  std::string CodeLine(const std::vector<std::string>& values, long line, const std::string& raw);
  std::string Reject(long line, const std::string& reason, const std::string& raw);
  std::string FinishContact();
  std::string BeginGroupIfDue(const InputPosition& at);
  // Before the contact record at `at`: the last contact finished, a full group committed, a
  // group begun, the user asked every tenth time (keep_going), the record counted. "" or
  // what ends the import.
  std::string BeginContact(const InputPosition& at);
  std::string CommitGroup(const InputPosition& next);
  std::string AddContact(const FieldValues& values, records::ContactRecord& contact);
  std::string WriteFields(const FieldValues& values, records::ContactRecord& contact);
  std::string FindCompany(records::ContactRecord& contact);
  std::string NewNumber(ByteSpan record);
  void ApplyDefaults(records::ContactRecord& contact);
  std::string ImportCsv(std::FILE* file, int file_index, long skip);
  std::string ImportVcards(std::FILE* file, int file_index, long skip);
  std::string ImportLines(std::FILE* file, int file_index, long skip);
  FieldValues ByColumns(const std::vector<std::string>& columns) const;

  ImportSettings settings_;
  const ImportDefinition& definition_;
  RecordSink sink_;
  ContactMatcher matcher_;
  Counters counters_;
  std::vector<Rejection> rejections_;
  std::vector<FieldDescription> descriptions_;
  std::vector<std::string> description_lines_;
  std::string csv_header_;
  std::vector<int> csv_fields_;  // field number of each CSV column (0: none)
  std::string error_;

  // The contact of the last contact line and its pending activity.
  std::string contact_number_;
  std::string contact_company_;
  std::unique_ptr<records::ActivityWorkingForm> activity_;
  int activity_lines_ = 0;

  // The open group.
  bool in_group_ = false;
  int group_ = 0;
  int group_contacts_ = 0;
  InputPosition position_;
  int groups_committed_ = 0;
  long looks_ = 0;  // contact records begun: every tenth asks keep_going
  bool end_line_read_ = false;
  bool told_descriptions_ = false, told_codes_ = false;  // by this run: the crash
                                                         // tests' group numbers
  long preview_numbers_ = 0;
  std::unique_ptr<records::ContactRecord> blank_contact_;  // a new contact before its values
};

constexpr int kMessageReadingDescriptions = 287;
constexpr int kMessageReadingCodes = 288;

// Contacts of one group: one transaction per file, one journal sync. Large enough that
// commits and syncs cost little, small enough that another workstation waits only moments.
constexpr int kContactsPerGroup = 5000;

}  // namespace ov::import

#endif  // OV_IMPORT_IMPORTER_H_
