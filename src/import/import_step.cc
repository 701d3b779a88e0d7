/*
 * Runs one import from its definition to its reject file, and wraps that run as a step with screen
 * output, prompts and an optional preview. PerformImport fills an ImportRequest with callbacks and
 * hands it to RunImport, once for a preview and once for the import itself. RunImport opens the
 * database, finds or makes the journal, then feeds the input files in turn to one Importer, which
 * keeps counters and groups across them. Rejects are written after the last file, and the
 * journal's closing line after those, so a run that fails earlier leaves a journal without that
 * line.
 */
#include "import/import_step.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "forms/dates.h"
#include "import/import_definition.h"
#include "import/import_files.h"
#include "import/import_prompts.h"
#include "import/importer.h"
#include "messages/messages.h"
#include "platform/dos/environment.h"
#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "records/database_files.h"
#include "records/volume_records.h"
#include "selection/task_records.h"
#include "session/session.h"
#include "store/scoped_file.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"

namespace ov::import {
namespace {

namespace fs = std::filesystem;

// Journal paths have to hold whatever directory a later run starts in, so they are made absolute.
// If that fails, the host path is used as it is.
std::string Absolute(const std::string& dos_path) {
  std::error_code error;
  const fs::path p = fs::absolute(dos::HostPath(dos_path), error);
  return error ? dos::HostPath(dos_path) : p.lexically_normal().string();
}

// Brings the journal a killed run left to where it can go on: its cut group ended or taken
// back, and the position and counters of its last committed group.
std::string ResumeFrom(const std::string& path, JournalContents* journal) {
  if (std::string error = ReadJournal(path, journal); !error.empty()) return error;
  JournalFiles files(journal->files);
  if (!files.error().empty()) return files.error();
  return EndCutGroup(path, files, journal);
}

}  // namespace

ImportOutcome RunImport(const ImportRequest& request) {
  ImportOutcome outcome;
  Session& s = TheSession();
  records::OpenDatabaseFiles open;
  using records::DatabaseFile;
  const int mode = request.preview ? store::kOpenReadOnly : store::kOpenNormal;
  records::DatabaseFiles files;
  files.volume = open.Open(DatabaseFile::kVolume, mode);
  files.p1 = open.Open(DatabaseFile::kP1, mode);
  // The company file is opened only with multi_contact 'Y'. Later code takes a zero p2 handle as a
  // database without one, so zero counts as a failure only in that mode.
  if (s.multi_contact == 'Y') files.p2 = open.Open(DatabaseFile::kP2, mode);
  files.p3 = open.Open(DatabaseFile::kP3, mode);
  files.p4 = open.Open(DatabaseFile::kP4, mode);
  store::ScopedFile p5(dos::JoinPath(s.definitions_dir, "P5.DAT"), store::kOpenReadOnly);
  store::ScopedFile p6(dos::JoinPath(s.definitions_dir, "P6.DAT"), store::kOpenReadOnly);
  if (files.volume == 0 || files.p1 == 0 || files.p3 == 0 || files.p4 == 0 ||
      (s.multi_contact == 'Y' && files.p2 == 0) || p5.status() != 0 || p6.status() != 0) {
    outcome.error = "the database's files cannot be opened";
    return outcome;
  }
  ImportDefinition definition;
  outcome.error = ReadDefinition(p5.handle(), p6.handle(), request.name, &definition);
  if (!outcome.error.empty()) return outcome;

  ImportSettings settings;
  settings.definition = &definition;
  settings.contacts = request.contacts;
  settings.files = files;
  // The buffer needs its full size before the read. A failed read does not end the import: the
  // record is emptied, so that no zero-filled one passes for real data.
  settings.database_record.assign(records::kDatabaseRecordSize, 0);
  if (store::ReadRecord(files.volume,
                        records::VolumeKindKey(records::kDatabaseRecordKind, s.database_name),
                        settings.database_record) != 0) {
    settings.database_record.clear();
  }
  settings.database_name = s.database_name;
  settings.europhon = dos::GetEnv("EUROPHON").has_value();
  settings.formal = s.formal_salutation != 0;
  settings.today = forms::Today();
  settings.keep_going = request.keep_going;
  // Crash tests: OV_TEST_IMPORT_GROUP=n makes groups of n contacts.
  if (const auto group = dos::GetEnv("OV_TEST_IMPORT_GROUP"))
    settings.group_size = std::atoi(group->c_str());
  settings.shown = request.shown;
  settings.unknown_tag = request.unknown_tag;
  settings.notice = request.notice;

  const std::string dos_name = definition.drive > ' '
                                   ? std::string(1, definition.drive) + ":" + definition.file_name
                                   : definition.file_name;
  const std::vector<std::string> inputs = InputFiles(dos_name);
  const std::string database_dir = Absolute(s.database_dir);

  // The journal: the one a killed run left, or a new one.
  JournalContents journal;
  InputPosition from;
  std::unique_ptr<JournalWriter> writer;
  // A preview gets no journal; the importer tests for a preview before it uses the pointer.
  if (!request.preview) {
    writer = std::make_unique<JournalWriter>();
    outcome.journal_path = UnfinishedJournal(database_dir, definition.name);
    if (!outcome.journal_path.empty()) {
      outcome.resumed = true;
      outcome.error = ResumeFrom(outcome.journal_path, &journal);
      if (outcome.error.empty()) outcome.error = writer->Append(outcome.journal_path);
    } else {
      const forms::CalendarDate& t = settings.today;
      char pattern[32];
      // The doubled percent sign leaves a %d in the pattern for CreateNumbered: 7 March gives
      // IMP0307%d.JNL.
      std::snprintf(pattern, sizeof pattern, "IMP%02d%02d%%d.JNL", t.month, t.day);
      const int fd = CreateNumbered(database_dir, pattern, &outcome.journal_path);
      if (fd < 0) {
        outcome.error = "the journal cannot be made in " + database_dir;
      } else {
        // The paths a later run needs to find the files again: key 0 is the current directory, the
        // others are file numbers.
        std::map<int, std::string> paths = {
            {0, fs::current_path().string()},
            {kContacts, Absolute(dos::JoinPath(s.database_dir, "P1.DAT"))},
            {kCodes, Absolute(dos::JoinPath(s.database_dir, "P3.DAT"))},
            {kActivities, Absolute(dos::JoinPath(s.activity_dir, "P4.DAT"))}};
        if (files.p2 != 0) paths[kCompanies] = Absolute(dos::JoinPath(s.database_dir, "P2.DAT"));
        outcome.error = writer->Create(fd, definition.name, paths);
      }
    }
    if (!outcome.error.empty()) return outcome;
    settings.journal = writer.get();
  }
  // The files new record numbers are tested in, opened a second time (importer.h).
  store::ScopedFile probe_p1, probe_p2;
  if (!request.preview) {
    (void)probe_p1.Open(Absolute(dos::JoinPath(s.database_dir, "P1.DAT")), store::kOpenReadOnly);
    if (files.p2 != 0) {
      (void)probe_p2.Open(Absolute(dos::JoinPath(s.database_dir, "P2.DAT")), store::kOpenReadOnly);
    }
    settings.probes = {probe_p1.status() == 0 ? probe_p1.handle() : store::Handle{0},
                       probe_p2.status() == 0 ? probe_p2.handle() : store::Handle{0}};
  }
  // The importer copies the settings, so each one has to be set before this line.
  Importer importer(settings);
  if (!journal.groups.empty()) {
    // Only a resumed journal has groups at this point. Reading starts at the position after the
    // last one, with its counters and group number carried on.
    const JournalGroup& last = journal.groups.back();
    from = last.next;
    importer.Resume(last.counters, last.number);
  }
  // Every matching file is imported in turn. A file of contact lines that ends without its
  // end line goes on in the next disk or file.
  const bool diskette = definition.drive == 'A' || definition.drive == 'B';
  // Only line layouts with a contact tag can show, by a missing end line, that the data goes on
  // elsewhere.
  const bool tagged = !definition.tags[kTagContact].empty() && definition.layout != Layout::kCsv &&
                      definition.layout != Layout::kVcard;
  const bool wildcards = dos_name.find_first_of("*?") != std::string::npos;
  std::string name = inputs.empty() ? dos_name : wildcards ? inputs[0] : dos_name;
  std::string host = inputs.empty() ? dos::HostPath(dos_name) : inputs[0];
  int disk = 1;
  // i numbers the files as the journal's positions do. With from at file 2, record 30, passes 0
  // and 1 only step through the names, file 2 starts at record 30 and file 3 at record 0.
  for (int i = 0; outcome.error.empty(); ++i) {
    bool continues = i < from.file;  // a later file was begun: this one went on
    if (i >= from.file) {
      if (diskette && request.disk_ready && !request.disk_ready(disk, definition.drive)) {
        outcome.error = "the import was stopped";
        outcome.ended_at_prompt = true;
        break;
      }
      std::FILE* file = std::fopen(host.c_str(), "rb");
      while (file == nullptr) {
        const std::string why = name + ": " + std::strerror(errno);
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A reject file being imported again is never swapped for another.
        if (upper.find(".REJ") != std::string::npos || !request.other_name) {
          outcome.error = why;
          break;
        }
        name = request.other_name(name);
        if (name.empty()) {
          outcome.error = why;
          outcome.ended_at_prompt = true;
          break;
        }
        host = dos::HostPath(name);
        file = std::fopen(host.c_str(), "rb");
      }
      if (file == nullptr) break;
      if (request.file_begins) request.file_begins(host);
      // ImportFile closes the file, whatever it returns.
      outcome.error = importer.ImportFile(file, i, i == from.file ? from.record : 0);
      continues = tagged && !importer.end_line_read();
    }
    // Matched files are used up first, whether or not the last one had its end line; only then is
    // a next disk or name considered.
    if (i + 1 < static_cast<int>(inputs.size())) {
      host = name = inputs[i + 1];
      continue;
    }
    if (!continues || !outcome.error.empty()) break;
    ++disk;
    if (diskette) {
      if (!request.disk_ready) break;  // unattended: nobody changes the disk
    } else if (i + 1 >= from.file) {
      // A name is asked for only when the next pass will open it. Resuming at file 2, pass 0 asks
      // nothing and pass 1 asks for file 2.
      if (!request.next_name) break;
      name = request.next_name();
      if (name.empty()) break;
      host = dos::HostPath(name);
    }
  }
  outcome.counters = importer.counters();
  // A preview has its rejections only in the importer's memory; a real run takes them from the
  // journal below, which also holds those of earlier runs.
  if (request.preview) {
    outcome.rejections = importer.rejections();
    if (outcome.error.empty()) {
      outcome.error =
          WritePreview(database_dir, settings.today.month, settings.today.day, definition.name,
                       outcome.counters, outcome.rejections, &outcome.preview_path);
    }
    return outcome;
  }
  if (!outcome.error.empty()) return outcome;
  // The rejections of every group, this run's and those of the runs before it.
  if (std::string error = ReadJournal(outcome.journal_path, &journal); !error.empty()) {
    outcome.error = error;
    return outcome;
  }
  for (const JournalGroup& g : journal.groups) {
    outcome.rejections.insert(outcome.rejections.end(), g.rejections.begin(), g.rejections.end());
  }
  // The head lets the reject file be imported in its turn: field names for CSV, description lines
  // for the line layouts. The end line is added where contact lines are tagged, as a file without
  // one would be taken to go on in another.
  RejectHead head;
  if (definition.layout == Layout::kCsv) {
    head.lines.push_back(importer.csv_header());
  } else if (definition.layout != Layout::kVcard) {
    head.lines = importer.description_lines();
    if (!definition.tags[kTagContact].empty() && !definition.tags[kTagEnd].empty()) {
      head.end_line = definition.tags[kTagEnd] + "\r\n";
    }
  }
  const forms::CalendarDate& t = settings.today;
  outcome.error =
      WriteRejects(database_dir, t.month, t.day, head, outcome.rejections, &outcome.reject_path);
  // The closing line comes last, so that a failed reject file leaves the journal without it.
  if (outcome.error.empty()) outcome.error = writer->Line("E");
  return outcome;
}

namespace {

// Four lines of counts from `first_row`: each message, then its count as " %6ld".
void ShowCounts(int first_row, const int (&numbers)[4], const long (&values)[4]) {
  const int label = TheSession().colours.label;
  for (int i = 0; i < 4; ++i) {
    // The width returned places the count right after its message; 42 appears as five blanks and
    // 42.
    const int width = messages::ShowMessageAt(first_row + i, 10, label, numbers[i]);
    char text[16];
    std::snprintf(text, sizeof text, " %6ld", values[i]);
    ui::WriteTextAt(first_row + i, 10 + width, label, text);
  }
}

}  // namespace

int PerformImport(const selection::StepContext& step) {
  Session& s = TheSession();
  const int label = s.colours.label;
  std::string name(step.argument);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // The callbacks hold references to locals of this function, so the request must not outlive the
  // call.
  ImportRequest request;
  request.name = name;
  request.contacts = step.contacts;
  // Shared by the callbacks and the end of the step: once set it stays set, and the step returns
  // kStepStopped.
  bool stopped = false;
  request.keep_going = [&] {
    // Returns at once when no key waits. A waiting key is taken out first, so that it does not
    // answer the question itself.
    if (!ui::KeyReady()) return true;
    (void)ui::GetKey();
    if (messages::Ask(kMessageStopImport) == console::kKeyEsc) stopped = true;
    return !stopped;
  };
  request.file_begins = [&](const std::string& file) {
    ui::ClearRect(10, 1, 20, 78);
    messages::ShowMessageAt(10, 10, label, kMessageImporting, {file});
  };
  // Without these callbacks a file that cannot be opened ends the run with an error, and a line of
  // unknown tag is rejected without a question.
  if (step.attended) {
    request.unknown_tag = [&](const std::string& line) {
      ui::ClearRect(20, 1, 20, 78);
      ui::WriteTextAt(20, 1, label, line.substr(0, 78));
      if (messages::Ask(kMessageUnknownTag) == console::kKeyEsc) stopped = true;
      ui::ClearRect(20, 1, 20, 78);
      return !stopped;
    };
    request.disk_ready = AskForDisk;
    request.other_name = AskForOtherFile;
    request.next_name = AskForFileName;
  }
  request.notice = [&](int message) { messages::ShowMessageAt(12, 10, label, message); };
  long shown = 0;
  request.shown = [&](const std::string& number, const std::string& company) {
    char line[64];
    std::snprintf(line, sizeof line, "%30.30s %10.10s", company.c_str(), number.c_str());
    ui::WriteTextAt(12, 10, label, line);
    std::snprintf(line, sizeof line, "Records Processed: %6ld", ++shown);
    ui::WriteTextAt(14, 10, label, line);
  };
  ImportOutcome outcome;
  // Read the definition once to know whether it asks for a preview.
  bool preview_first = false;
  {
    // The block ends the life of these two objects before RunImport opens the same files. A
    // definition that cannot be read leaves preview_first false, and RunImport reports the error.
    store::ScopedFile p5(dos::JoinPath(s.definitions_dir, "P5.DAT"), store::kOpenReadOnly);
    store::ScopedFile p6(dos::JoinPath(s.definitions_dir, "P6.DAT"), store::kOpenReadOnly);
    ImportDefinition definition;
    if (p5.status() == 0 && p6.status() == 0 &&
        ReadDefinition(p5.handle(), p6.handle(), name, &definition).empty()) {
      preview_first = definition.preview;
    }
  }
  bool import = true;
  // Unattended, the preview is all that runs: the question is not asked and import turns false. A
  // failed preview does the same, and its error is shown further down.
  if (preview_first) {
    request.preview = true;
    outcome = RunImport(request);
    ui::ClearRect(10, 1, 20, 78);
    if (outcome.error.empty()) {
      messages::ShowMessageAt(10, 10, label, kMessagePreview, {name});
      const Counters& c = outcome.counters;
      ShowCounts(12,
                 {kMessageWouldAdd, kMessageWouldUpdate, kMessageWouldSkip, kMessageWouldReject},
                 {c.added, c.updated, c.skipped, c.rejected});
      messages::ShowMessageAt(17, 10, label, kMessagePreviewIn,
                              {std::string(dos::NamePart(outcome.preview_path))});
      import = step.attended && messages::Ask(kMessageImportNow) == 'Y';
    } else {
      import = false;
    }
    request.preview = false;
    shown = 0;
  }
  if (import) {
    outcome = RunImport(request);
    ui::ClearRect(10, 1, 20, 78);
    const Counters& c = outcome.counters;
    ShowCounts(12,
               {kMessageLinesRead, kMessageContactsAdded, kMessageContactsUpdated,
                kMessageRejectedOrSkipped},
               {c.read, c.added, c.updated, c.rejected + c.skipped});
    if (!outcome.reject_path.empty()) {
      // The log shares the reject file's name: the last four characters are replaced, so 1.REJ
      // gives 1.LOG. The path has to end in a three-letter extension.
      const std::string log =
          outcome.reject_path.substr(0, outcome.reject_path.size() - 4) + ".LOG";
      messages::ShowMessageAt(
          17, 10, label, kMessageRejectsIn,
          {std::string(dos::NamePart(outcome.reject_path)), std::string(dos::NamePart(log))});
    }
  }
  // A preview declined keeps its counts on the screen.
  if (outcome.ended_at_prompt) stopped = true;
  if (!outcome.error.empty()) {
    ui::ClearRect(10, 1, 20, 78);
    messages::ShowMessageAt(10, 10, label, kMessageImportFailed, {outcome.error});
  }
  if (import) messages::ShowOnMessageLine(kMessageImportDone);
  // A stop by the user sets the abort flag and returns without the closing question. Other errors
  // have been shown by now and still return kStepDone.
  if (stopped) {
    s.abort_flag = 1;
    return selection::kStepStopped;
  }
  if (!selection::TaskHeader(step.header).Unattended()) {
    (void)messages::Ask(messages::kMessageGoOnOrStop);
  }
  return selection::kStepDone;
}

}  // namespace ov::import
