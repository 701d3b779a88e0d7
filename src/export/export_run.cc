/*
 * Reads an export definition and its details from P5.DAT and P6.DAT, then writes the chosen
 * contacts through the writer that suits the format. RunExport gathers the definition and hands it
 * to an ExportRun, whose Run settles criteria, destination and writer before Write walks the
 * contacts. Contact, company and activity are read into buffers that stay in place, and the field
 * pointers and the view given to the writer look into them. The order matters: output is committed
 * first, then named in the mail log if it goes by e-mail, and only then does MarkExported change
 * contacts. The code 27 carries a user's stop from any stage back to RunExport.
 */
#include "export/export_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/activity_files.h"
#include "criteria/ask_dates.h"
#include "criteria/compile.h"
#include "criteria/criteria_block.h"
#include "criteria/matcher.h"
#include "dictionary/field_pointers.h"
#include "export/csv_rows.h"
#include "export/export_output.h"
#include "export/export_records.h"
#include "export/field_table.h"
#include "export/tagged_lines.h"
#include "export/value_text.h"
#include "export/vcards.h"
#include "external/email_records.h"
#include "external/open_email.h"
#include "forms/dates.h"
#include "merge/address_block.h"
#include "merge/field_roles.h"
#include "merge/field_values.h"
#include "messages/messages.h"
#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "records/activity_record.h"
#include "records/company_record.h"
#include "records/contact_record.h"
#include "records/database_files.h"
#include "selection/batch_progress.h"
#include "selection/contact_walk.h"
#include "selection/step_messages.h"
#include "session/session.h"
#include "store/scoped_file.h"
#include "ui/keyboard.h"
#include "ui/progress_pace.h"
#include "ui/screen_writer.h"
#include "ui/text.h"

namespace ov::exporting {
namespace {

// Stage messages go to row 12 and the current contact to row 14, so both lie in the area of rows
// 10 to 20 that RunExport clears.
constexpr int kCaptionRow = 10, kStageRow = 12, kContactRow = 14, kColumn = 10;
// Contacts read in one read transaction of each file.
constexpr int kContactsPerReadGroup = 1000;
constexpr char kExportActivitiesIf[] = "Export activity records if";

// Takes blanks off both ends. In an all-blank text no other character is found, and the min turns
// that npos into the text's size, so substr gives an empty string instead of throwing.
std::string Trimmed(std::string text) {
  ui::TrimRight(text);
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// A flag counts as set only by a capital 'Y'; a blank, a zero byte or 'y' reads as no.
bool Yes(ConstByteSpan header, const layout::Field& field) {
  return layout::GetByte(header, field) == 'Y';
}

// The reads of the files a walk reads, in read groups (store/record_manager.h): many times
// cheaper than a transaction each. A group ends before anything waits for the user.
class ReadGroups {
 public:
  // The list may hold 0 for a file that is not open; Begin and End pass over such entries.
  explicit ReadGroups(std::vector<store::Handle> files) : files_(std::move(files)) {}
  ~ReadGroups() { End(); }
  ReadGroups(const ReadGroups&) = delete;
  ReadGroups& operator=(const ReadGroups&) = delete;

  void Begin() {
    for (store::Handle h : files_) {
      if (h != 0) store::ReportIfFailed("read", h, store::BeginReadGroup(h));
    }
    // Remembered so that the destructor ends the groups when Write returns early.
    begun_ = true;
  }
  void End() {
    // Makes End harmless when called twice, as happens when Write ends the groups itself and the
    // destructor follows.
    if (!begun_) return;
    for (store::Handle h : files_) {
      if (h != 0) store::ReportIfFailed("read", h, store::EndReadGroup(h));
    }
    begun_ = false;
  }

 private:
  std::vector<store::Handle> files_;
  bool begun_ = false;
};

// Between records: a key pressed asks message 256, where Esc stops. `groups` end while the
// question waits.
bool GoOn(ReadGroups* groups = nullptr) {
  // With no key waiting this costs no question and leaves the groups alone, so it can be asked for
  // each contact.
  if (!ui::KeyReady()) return true;
  if (groups != nullptr) groups->End();
  (void)ui::GetKey();
  const bool go_on = messages::Ask(kMessageStopExport) != console::kKeyEsc;
  // Begun again even after Esc; the caller then returns and the destructor of the groups ends
  // them.
  if (groups != nullptr) groups->Begin();
  return go_on;
}

// Where a file export goes: its DOS path, whether it is appended to.
struct Target {
  std::string path;
  bool append = false;
  // Blank when the header names no drive letter; ActivityPath then adds no drive either.
  char drive = ' ';
};

// Splits the header's name into path and append mark. With drive 'c' and the name "> OUT.CSV" the
// result is append set, drive 'C' and path "C:OUT.CSV".
Target FileTarget(ConstByteSpan header) {
  Target t;
  std::string name = layout::GetText(header, ExportField("file name"));
  t.append = name.find('>') != std::string::npos;
  // Every '>' goes, wherever it stands, and the trim comes after it, so blanks between the mark
  // and the name do not end up in the path.
  std::erase(name, '>');
  name = Trimmed(name);
  const Byte drive = layout::GetByte(header, ExportField("drive"));
  if (std::isalpha(drive)) {
    t.drive = static_cast<char>(std::toupper(drive));
    t.path = std::string(1, t.drive) + ":" + name;
  } else {
    t.path = name;
  }
  return t;
}

// The CSV file of the activities: the header's name on the export's drive, else the
// export's with "-ACT" before its extension.
std::string ActivityPath(ConstByteSpan header, const Target& target) {
  const std::string name = Trimmed(layout::GetText(header, ExportField("activity file")));
  if (!name.empty()) {
    return target.drive != ' ' ? std::string(1, target.drive) + ":" + name : name;
  }
  // Start of the bare file name. Without a separator find_last_of gives npos, and adding 1 wraps
  // it to 0, the start of the path.
  const std::size_t base = target.path.find_last_of("\\/:") + 1;
  // A dot before the bare name belongs to a directory and is no extension. "C:LIST.CSV" becomes
  // "C:LIST-ACT.CSV", while "C:\OUT.D\LIST" has its dot at 6, before the name at 9, and becomes
  // "C:\OUT.D\LIST-ACT".
  std::size_t dot = target.path.rfind('.');
  if (dot == std::string::npos || dot < base) dot = target.path.size();
  return target.path.substr(0, dot) + "-ACT" + target.path.substr(dot);
}

// A path that stat cannot reach counts as no directory, which is what keeps DiskReady asking.
bool IsDirectory(const std::string& host_path) {
  struct stat st;
  return stat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A diskette drive: the disk asked for, then the drive until it is ready. False on Esc.
bool DiskReady(char drive) {
  if (messages::Ask(kMessageInsertDisk, {1}) == console::kKeyEsc) return false;
  const std::string root = std::string(1, drive) + ":\\";
  // The drive is looked at again after each answer, so the loop ends only when its root can be
  // reached or the user presses Esc.
  while (!IsDirectory(dos::HostPath(root))) {
    if (messages::Ask(kMessageDriveNotReady, {drive}) == console::kKeyEsc) return false;
  }
  return true;
}

// Lifts the subject, lines and recipients out of the fixed-layout detail; the index picks one
// entry of a repeated field.
external::EmailContent EmailContentOf(ConstByteSpan detail) {
  external::EmailContent content;
  content.subject = layout::GetText(detail, EmailDetailField("subject"));
  for (int i = 0; i < kEmailLines; ++i) {
    content.lines[i] = layout::GetText(detail, EmailDetailField("lines"), i);
  }
  for (int i = 0; i < kEmailRecipients; ++i) {
    content.recipients[i] = layout::GetText(detail, EmailDetailField("recipients"), i);
  }
  return content;
}

// The column of field `n` of the dictionary (any number from 21 up), whether or not the
// export selects it; none for 0 or a field the dictionary lacks.
std::optional<ExportColumn> ColumnOf(const records::DictionaryBlock& dictionary, int n) {
  if (n < records::kFirstOwnField || n >= records::FieldCount(dictionary)) return std::nullopt;
  // A selection with a single 'Y' makes BuildColumns return this one column. The dictionary handle
  // 0 passed to it means no code kind is looked up, so the column is treated as uncoded.
  std::vector<Byte> selection(kSelectionDetailSize, 0);
  selection[kSelectionOffset + static_cast<std::size_t>(n)] = 'Y';
  std::vector<ExportColumn> columns = BuildColumns(dictionary, 0, selection, false);
  // Empty when the number lies above the highest field that BuildColumns exports.
  if (columns.empty()) return std::nullopt;
  return columns.front();
}

// An exported contact, to be marked once the export is safe.
struct Exported {
  std::string number;
  // Digest of the record as it was exported; MarkExported compares it to notice a change made
  // since.
  std::uint64_t fingerprint = 0;
  recman::Position position = 0;  // where it was read
};

// Gives the exported contacts their export date and, for REMOTE, the change mark 'N', in
// one transaction. A contact locked by another user, or changed since it was read, is left.
// They are taken where they were read, in the order they are stored, so that the writes
// touch each page of the file once.
void MarkExported(store::Handle p1, std::vector<Exported>& exported, bool remote) {
  const std::string today = forms::DateText(forms::Today());
  // Locks are taken only when there is more than one user; a lock that fails skips the contact,
  // which keeps its old date and mark.
  const bool shared = TheSession().users > 1;
  std::sort(exported.begin(), exported.end(),
            [](const Exported& a, const Exported& b) { return a.position < b.position; });
  records::ContactRecord record;
  store::ReportIfFailed("write", p1, store::BeginBulk(p1));
  for (const Exported& e : exported) {
    if (shared && store::LockRecord(p1, e.number) != 0) continue;
    // Where it was read, else (moved, or read through a selection file) by its number.
    store::Status read = store::ReadAt(p1, e.position, record);
    // A read at the old position can succeed and yet return another contact, so the number is
    // compared before the record is accepted.
    if (read == store::kInvalidRecordAddress ||
        (read == 0 && layout::GetRaw(record, records::contact::kNumber) != e.number)) {
      read = store::ReadRecord(p1, e.number, record);
    }
    // The digest must be compared before the two fields are altered below, since it covers the
    // record as the walk read it.
    if (store::ReportFileError("read", p1, read) == 0 &&
        selection::RecordDigest(record) == e.fingerprint) {
      layout::PutText(record, records::contact::kLastExportDate, today);
      if (remote) layout::PutText(record, records::contact::kChangeMark, "N");
      // The record starts with its own length as a 16-bit word. Only that many bytes are written
      // back, so its stored length stays as it was; the min keeps a larger value within the
      // buffer.
      const std::size_t length = std::min<std::size_t>(DecodeFixed16(record), record.size());
      const store::Status status =
          store::WriteRecord(p1, e.number, ConstByteSpan(record).first(length));
      // A record in use elsewhere is passed over without a message; the contact simply stays
      // unmarked.
      if (status != store::kRecordInUse) store::ReportIfFailed("write", p1, status);
    }
    if (shared) (void)store::UnlockRecord(p1, e.number);
  }
  selection::TEST_KillInCommit("marks", 1);
  store::ReportIfFailed("write", p1, store::EndBulk(p1));
}

// Reports a failed open under the file's name. RunExport joins the calls with ||, so the first
// failure is the only one reported.
bool Opened(const store::ScopedFile& file, const char* name) {
  (void)store::ReportFileError(std::string("open ") + name, 0, file.status());
  return file.ok();
}

// One run of one export. Run is meant to be called once per object, since exported_ only grows and
// the matcher and company cache are kept. The step and the header are borrowed from the caller and
// must outlive the object.
class ExportRun {
 public:
  ExportRun(const selection::StepContext& step, bool remote, ConstByteSpan header,
            store::Handle ddb, store::Handle p3)
      : step_(step),
        remote_(remote),
        header_(header),
        ddb_(ddb),
        p3_(p3),
        codes_(p3),
        contact_(std::make_unique<records::ContactRecord>()),
        company_(std::make_unique<records::CompanyRecord>()),
        activity_(std::make_unique<records::ActivityWorkingForm>(records::EmptyActivity())),
        values_(*step.contacts, ddb, p3),
        address_(p3) {}

  // 0 when the export ran, 1 when it could not begin, 27 when stopped.
  int Run(Format format, ConstByteSpan selection, ConstByteSpan email_detail) {
    const bool descriptions = Yes(header_, ExportField("code descriptions"));
    std::vector<ExportColumn> columns =
        BuildColumns(*step_.contacts, ddb_, selection, descriptions);
    // The address block is built for each contact only if a selected column shows one of its
    // lines; other exports are spared that work.
    needs_address_ = std::any_of(columns.begin(), columns.end(), [](const ExportColumn& c) {
      return c.number <= kLastAddressField;
    });
    // Asked before any output is opened, so a stop at the date questions leaves nothing to clean
    // up.
    if (!CriteriaReady()) return 27;

    // Where it goes.
    const bool by_email = !email_detail.empty();
    // Only a CSV export to a file has the second, activity file; by e-mail the header's flag is
    // ignored.
    const bool csv_activities =
        format == Format::kCsv && !by_email && Yes(header_, ExportField("activities"));
    std::optional<store::ScopedFile> email;
    if (by_email) {
      // Opened before the message file, so a missing mail file ends the run with nothing created.
      // It stays open because EntryLines needs its handle after the commit.
      email.emplace(external::kEmailFileName, store::kOpenReadOnly);
      if (!email->ok()) {
        selection::Tell(step_.attended, kMessageNoEmail);
        return 1;
      }
      if (!out_.OpenMessageFile()) {
        selection::Tell(step_.attended, kMessageCannotOpen);
        return 1;
      }
    } else {
      const Target target = FileTarget(header_);
      if ((target.drive == 'A' || target.drive == 'B') && !DiskReady(target.drive)) return 27;
      // The tests run from left to right: an empty path opens nothing, and the activity file is
      // tried only once the main file is open.
      if (target.path.empty() || !out_.OpenFile(dos::HostPath(target.path), target.append) ||
          (csv_activities &&
           !activity_out_.OpenFile(dos::HostPath(ActivityPath(header_, target)), target.append))) {
        selection::Tell(step_.attended, kMessageCannotOpen);
        return 1;
      }
    }

    // Null tells the CSV writer that descriptions were not asked for; the other writers get the
    // code table in either case.
    CodeDescriptions* codes = descriptions ? &codes_ : nullptr;
    std::unique_ptr<ExportWriter> writer;
    switch (format) {
      case Format::kDelimited:
      case Format::kFixed:
        writer = std::make_unique<TaggedLines>(header_, columns, p3_, &codes_, &out_);
        break;
      case Format::kCsv:
        writer = std::make_unique<CsvRows>(columns, codes, TheSession().multi_contact == 'Y',
                                           Yes(header_, ExportField("comments")), &out_,
                                           csv_activities ? &activity_out_ : nullptr);
        break;
      case Format::kVCard3:
      case Format::kVCard4: {
        std::string database = TheSession().database_name;
        // A database without a name of its own is identified by its directory instead.
        if (Trimmed(database).empty()) database = TheSession().database_dir;
        const merge::FieldRoles roles = merge::FindFieldRoles(*step_.contacts);
        writer = std::make_unique<VCards>(
            format == Format::kVCard4, database, ColumnOf(*step_.contacts, roles.name_suffix),
            ColumnOf(*step_.contacts, layout::GetWord(header_, ExportField("email field"))),
            ColumnOf(*step_.contacts, layout::GetWord(header_, ExportField("note field"))), &codes_,
            &out_);
        break;
      }
    }
    // Must be set before Write, which opens the company file only when this is true.
    companies_ = TheSession().multi_contact == 'Y';
    const bool stopped = !Write(*writer);
    // A stopped export skips both commits. The user's own stop gets no failure message, and either
    // way both outputs are abandoned and no contact is marked.
    if (stopped || !out_.Commit() || (csv_activities && !activity_out_.Commit())) {
      if (!stopped) selection::Tell(step_.attended, kMessageWriteFailed);
      out_.Abandon();
      activity_out_.Abandon();
      return stopped ? 27 : 1;
    }
    if (by_email) {
      // The log entry is added only after the message file is complete. If it cannot be added, the
      // message file is removed so that none is left without an entry, and the return comes before
      // any contact is marked.
      const external::Appended appended = external::AppendEntry(external::EntryLines(
          email->handle(), EmailContentOf(email_detail), out_.message_file(), true));
      if (appended != external::Appended::kDone) {
        out_.RemoveMessageFile();
        if (appended == external::Appended::kGaveUp) return 27;
        selection::Tell(step_.attended, messages::kMessageWriteFailed);
        return 1;
      }
    }
    // Last on purpose: every failure above has returned by now. It uses the contact file that
    // Write opened for normal access, not read-only, because it writes to it.
    MarkExported(files_.handles().p1, exported_, remote_);
    return 0;
  }

 private:
  // The step's activity criteria, compiled, their dates asked. False when the user stopped.
  bool CriteriaReady() {
    // A detail of 54 bytes or fewer holds no criteria; matcher_ stays empty and Activities applies
    // no such test.
    if (step_.detail.size() <= kExportCriteriaOffset) return true;
    std::vector<Byte> block(criteria::kCriteriaBlockSize, 0);
    // The detail may end inside the block, and the rest of the block then keeps its zeros. A
    // detail of 60 bytes supplies at most 6.
    const std::size_t n = std::min(block.size(), step_.detail.size() - kExportCriteriaOffset);
    std::copy_n(step_.detail.begin() + kExportCriteriaOffset, n, block.begin());
    criteria::Criteria c = criteria::DecodeCriteria(block, {});
    std::string compiled;
    // Without a usable expression there is nothing to test, so the matcher is left out and the
    // export goes on.
    if (criteria::IsBlankExpression(c) || !criteria::CompileCriteria(c.expression, &compiled)) {
      return true;
    }
    if (!criteria::AskCriteriaDates(c, compiled, *step_.contacts, nullptr, kExportActivitiesIf,
                                    step_.attended)) {
      return false;
    }
    // Made after the dates have been asked, so that it works with the answered criteria.
    matcher_.emplace(c, compiled);
    return true;
  }

  // Writes the export; false when the user stopped it.
  bool Write(ExportWriter& writer) {
    const Session& s = TheSession();
    (void)files_.Open(records::DatabaseFile::kP1, store::kOpenNormal);
    (void)files_.Open(records::DatabaseFile::kP4, store::kOpenReadOnly);
    // The company file is opened only for a database that keeps companies; Company returns early
    // otherwise and never reads it.
    if (companies_) (void)files_.Open(records::DatabaseFile::kP2, store::kOpenReadOnly);
    messages::ShowMessageAt(kStageRow, kColumn, s.colours.label, kMessageDescriptions);
    // No read groups have begun at this point, so GoOn is called without them.
    if (!writer.Begin([] { return GoOn(); })) return false;
    ui::ClearRect(kStageRow, 1, kStageRow, 78);
    messages::ShowMessageAt(kStageRow, kColumn, s.colours.label, kMessageContacts);

    // Fields 12 to 20 of a contact line are those of no activity: the activity buffer stays
    // empty while contacts are written.
    const records::ActivityWorkingForm no_activity = records::EmptyActivity();
    // Copied into the existing buffer, not a new one, because the field pointers built next refer
    // to that buffer.
    std::copy(no_activity.begin(), no_activity.end(), activity_->begin());
    // Built once for the whole walk. The pointers look into *contact_ and *activity_, so each
    // record read into those buffers shows through them; neither buffer may be replaced while
    // fields_ is in use.
    fields_ = dictionary::BuildFieldPointers(*step_.contacts, *contact_, *activity_);
    ContactView view;
    view.contact = *contact_;
    // Address fields come from lines_, the first of them from lines_[0], and other numbers from
    // the field pointers. A number outside the table gives an empty value. The spans hold only
    // until the next contact is read.
    view.value = [this](int n) -> ConstByteSpan {
      if (n >= kFirstAddressField && n <= kLastAddressField) {
        const std::string& line = lines_[n - kFirstAddressField];
        return ConstByteSpan(reinterpret_cast<const Byte*>(line.data()), line.size());
      }
      return n >= 0 && static_cast<std::size_t>(n) < fields_.size() ? ConstByteSpan(fields_[n])
                                                                    : ConstByteSpan();
    };

    selection::ContactWalk walk(files_.handles().p1, step_.selection_path, step_.header);
    // Declared after the walk because it needs the walk's selection handle; being destroyed first,
    // it also ends the groups while the walk still exists.
    ReadGroups groups(
        {files_.handles().p1, files_.handles().p2, files_.handles().p4, walk.selection()});
    groups.Begin();
    walk.Start("");
    std::string progress;
    ui::ProgressPace pace;
    std::string shown;
    for (int read = 1; walk.Next(*contact_, &progress); ++read) {
      // Counts the contacts read, also those that REMOTE skips. The first group covers reads 1 to
      // 1000, the next 1001 to 2000, so no transaction grows with the size of the file.
      if (read % kContactsPerReadGroup == 0) {
        groups.End();
        groups.Begin();
      }
      // Asked before the REMOTE test, so a key is noticed even during a long stretch of skipped
      // contacts.
      if (!GoOn(&groups)) return false;
      if (remote_ && layout::GetRaw(*contact_, records::contact::kChangeMark) != "Y") continue;
      shown = layout::GetRaw(*contact_, records::contact::kNumber) + " " +
              layout::GetRaw(*contact_, records::contact::kCompanyName);
      // Raw fields can hold zero bytes as filler; they become blanks for the screen.
      std::replace(shown.begin(), shown.end(), '\0', ' ');
      // The text is made for each contact but drawn only when due; after the loop the last one is
      // drawn in any case.
      if (pace.Due()) ui::WriteTextAt(kContactRow, kColumn, s.colours.highlight, shown);
      view.company = Company();
      // Has to come before the writer's Contact, which reads the address lines through the view.
      if (needs_address_) Address();
      writer.Contact(view);
      if (writer.WritesActivities()) Activities(writer);
      // Noted only after the contact has been written, and before the next read moves on in the
      // contact file, since the position saved is the current one.
      exported_.push_back({layout::GetRaw(*contact_, records::contact::kNumber),
                           selection::RecordDigest(*contact_),
                           store::SavedPosition(files_.handles().p1)});
      selection::TEST_KillInCommit("export", static_cast<int>(exported_.size()));
    }
    groups.End();
    if (!shown.empty()) ui::WriteTextAt(kContactRow, kColumn, s.colours.highlight, shown);
    // Reached only when the walk is complete; a stop returns without it, and Run then abandons the
    // output.
    writer.End();
    return true;
  }

  // The contact's company, in a database that keeps companies; empty when it has none.
  ConstByteSpan Company() {
    if (!companies_) return {};
    const std::string number = layout::GetRaw(*contact_, records::contact::kCompanyNumber);
    // The c_str copy ends at the first zero byte, so a field of zero bytes counts as blank, like
    // one of spaces.
    if (Trimmed(std::string(number.c_str())).empty()) return {};
    // Keeps the last company read: contacts in a row with numbers A, A, B cost two reads. A failed
    // read is remembered too, so it is not repeated or reported again for the next contact of that
    // company.
    if (number != company_number_) {
      company_number_ = number;
      company_found_ =
          store::ReportFileError("read", files_.handles().p2,
                                 store::ReadRecord(files_.handles().p2, number, *company_)) == 0;
    }
    return company_found_ ? ConstByteSpan(*company_) : ConstByteSpan();
  }

  void Address() {
    // The merge values must be set to this contact before Build, which draws on them.
    values_.SetContact(*contact_);
    lines_ = address_.Build(*contact_, values_, Yes(header_, ExportField("company address")));
    // Pads or cuts each line to the width that BuildColumns gives as the length of an address
    // column.
    for (std::string& line : lines_) line.resize(kAddressFieldWidth, ' ');
  }

  // The contact's activities that go out, each to the writer.
  void Activities(ExportWriter& writer) {
    // Kept raw, at full field width, because it serves as the search key and is compared with the
    // raw number in each activity read. The first activity with another number ends the loop.
    const std::string number = layout::GetRaw(*contact_, records::contact::kNumber);
    // A REMOTE export's bound: the contact's last export.
    const std::string since = layout::GetText(*contact_, records::contact::kLastExportDate);
    // Without a date of 8 characters there is no bound and activities of any age go out.
    const bool bounded = remote_ && Trimmed(since).size() == 8;
    const criteria::FieldSource source{step_.contacts, &fields_};
    // Called once for each contact, before its activities are put to TestActivity.
    if (matcher_) matcher_->TestContact(source, nullptr);
    const store::Handle p4 = files_.handles().p4;
    std::vector<Byte> stored(records::kActivityStoredMax);
    (void)store::Start(p4, 0, number);
    while (store::ReportFileError("read", p4, store::ReadNext(p4, stored)) == 0) {
      if (layout::GetRaw(stored, records::activity::kContactNumber) != number) break;
      *activity_ = records::FromStoredForm(stored);
      // The record has just been put into the buffer behind fields_, so criteria that read fields
      // through the source see this activity. The buffer is emptied after the loop, which keeps
      // the last activity out of the next contact's line.
      const records::ActivityWorkingForm& a = *activity_;
      if (layout::GetText(a, records::activity::kActivityCode) == activities::kPrivateCode)
        continue;
      // Dates are compared as text. With a last export of "20240131" an activity of "20240130" is
      // left out and one of "20240131" goes out, so activities of the export day itself can go out
      // twice.
      if (bounded && layout::GetText(a, records::activity::kActivityDate) < since) continue;
      if (matcher_ && !matcher_->TestActivity(source, a)) continue;
      writer.Activity(a);
    }
    *activity_ = records::EmptyActivity();
  }

  const selection::StepContext& step_;
  const bool remote_;
  ConstByteSpan header_;
  store::Handle ddb_, p3_;
  CodeDescriptions codes_;
  records::OpenDatabaseFiles files_;
  // The three records live on the heap at fixed addresses, which the field pointers and the view's
  // spans rely on.
  std::unique_ptr<records::ContactRecord> contact_;
  std::unique_ptr<records::CompanyRecord> company_;
  std::unique_ptr<records::ActivityWorkingForm> activity_;
  dictionary::FieldPointers fields_;
  merge::MergeValues values_;
  merge::AddressBlockBuilder address_;
  merge::AddressLines lines_;
  // Empty when the step has no usable criteria; activities are then not tested against any.
  std::optional<criteria::CriteriaMatcher> matcher_;
  ExportOutput out_, activity_out_;
  std::vector<Exported> exported_;
  // Raw number of the company in company_, valid together with company_found_.
  std::string company_number_;
  bool company_found_ = false;
  bool companies_ = false;
  bool needs_address_ = false;
};

}  // namespace

int RunExport(const selection::StepContext& step, bool remote) {
  Session& s = TheSession();
  // The argument is cut to the width of an export name before it is trimmed, and the result forms
  // the keys for the header, selection and e-mail details.
  std::string name(step.argument.substr(0, kExportNameWidth));
  name = Trimmed(name);
  ui::ClearRect(kCaptionRow, 1, 20, 78);
  messages::ShowMessageAt(kCaptionRow, kColumn, s.colours.label, kMessageWriting, {name});

  const int read_only = store::kOpenReadOnly;
  store::ScopedFile ddb(dos::JoinPath(s.database_dir, records::kContactDictionaryFile), read_only);
  store::ScopedFile p3(dos::JoinPath(s.database_dir, "P3.DAT"), read_only);
  store::ScopedFile p5(dos::JoinPath(s.definitions_dir, "P5.DAT"), read_only);
  store::ScopedFile p6(dos::JoinPath(s.definitions_dir, "P6.DAT"), read_only);
  // A file that does not open ends the step with kStepStop, unlike a missing definition or unknown
  // format, which show a message and return kStepDone.
  if (!Opened(ddb, records::kContactDictionaryFile) || !Opened(p3, "P3.DAT") ||
      !Opened(p5, "P5.DAT") || !Opened(p6, "P6.DAT")) {
    return selection::kStepStop;
  }
  std::vector<Byte> header(kExportHeaderSize, 0);
  if (store::ReportFileError("read", p5.handle(),
                             store::ReadRecord(p5.handle(), ExportKey(name), header)) != 0) {
    selection::Tell(step.attended, kMessageNoExport, {name});
    return selection::kStepDone;
  }
  Format format;
  const std::string format_text = layout::GetText(header, ExportField("format"));
  if (!ParseFormat(format_text, &format)) {
    selection::Tell(step.attended, kMessageUnknownFormat, {format_text});
    return selection::kStepDone;
  }
  std::vector<Byte> selection;  // empty: every field from 21 up
  // Only 'N' asks for a list of fields. The buffer starts as zeros, which select nothing, and
  // stays non-empty, so it is not mistaken for the default choice.
  if (layout::GetByte(header, ExportField("all fields")) == 'N') {
    selection.assign(kSelectionDetailSize, 0);
    (void)store::ReportFileError("read", p6.handle(),
                                 store::ReadRecord(p6.handle(), SelectionKey(name), selection));
  }
  std::vector<Byte> email(kEmailDetailSize, 0);
  if (store::ReportFileError("read", p6.handle(),
                             store::ReadRecord(p6.handle(), EmailKey(name), email)) != 0) {
    // An empty detail is how Run is told that the export goes to a file and not by e-mail.
    email.clear();
  }

  ExportRun run(step, remote, header, ddb.handle(), p3.handle());
  const int result = run.Run(format, selection, email);
  // The abort flag is set only for a stop by the user. Result 1 has already shown its message, so
  // it returns kStepDone without the closing one.
  if (result == 27) {
    s.abort_flag = 1;
    return selection::kStepStopped;
  }
  if (result == 0) selection::Tell(step.attended, kMessageDone);
  return selection::kStepDone;
}

}  // namespace ov::exporting
