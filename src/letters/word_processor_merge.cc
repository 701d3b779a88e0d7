/*
 * Merges contacts into a letter and hands the result to the user's word processor. Load picks the
 * route and must return true before anything else is called; Add then takes one contact at a time,
 * and Run or Save finishes. For the document family the work is passed to letter_. For other
 * formats Load scans the document for names, Add collects a row of values for them, and Run writes
 * private merge files and starts the programs in order. Problems met while running are shown
 * through merge::Say, which is told whether the run is attended.
 */
#include "letters/word_processor_merge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "external/run_command.h"
#include "letters/document_output.h"
#include "merge/output_preparation.h"
#include "messages/messages.h"
#include "platform/dos/batch_runner.h"
#include "platform/dos/path.h"
#include "platform/dos/path_text.h"
#include "platform/dos/private_file.h"
#include "platform/dos/regular_file.h"
#include "records/letter_records.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "ui/text.h"

namespace ov::letters {
namespace {

using records::LetterField;
using wpmerge::Family;

// A document larger than this is not read.
constexpr std::size_t kDocumentMax = 64 << 20;

// The whole file at a host path; nullopt when it cannot be read or is too large.
std::optional<std::string> ReadWhole(const std::string& host_path) {
  const int fd = dos::OpenRegularFile(host_path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  ssize_t n;
  // An interrupted read is tried again; another error ends the loop with n negative, which the
  // test after it turns into no result.
  while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    // Stops within one buffer of the limit, so an oversized file is never held whole in memory.
    if (bytes.size() > kDocumentMax) break;
  }
  close(fd);
  if (n < 0 || bytes.size() > kDocumentMax) return std::nullopt;
  return bytes;
}

// The first line of a file of the current directory with its line end, at most
// wpmerge::kMacroLineMax characters; nullopt when it cannot be read.
std::optional<std::string> FirstLine(const char* name) {
  const auto text = ReadWhole(dos::HostPath(name));
  if (!text) return std::nullopt;
  // The line end is kept: "ab\ncd" has it at index 2 and gives the first 3 characters. A file
  // without one is taken whole.
  std::string line =
      text->substr(0, text->find('\n') == std::string::npos ? text->size() : text->find('\n') + 1);
  if (line.size() > wpmerge::kMacroLineMax) line.resize(wpmerge::kMacroLineMax);
  return line;
}

// The names of a run's merge files: "M", the user id and the private file's own part, kept
// short so that a Word master document's header can name the data file.
std::string MergeStem() { return "M" + TheSession().user_id; }

// A private merge file named after the user, holding `bytes`, closed for the word processor
// to open. False when it cannot be made or written.
bool MakeFile(dos::PrivateFile& file, std::string_view extension, std::string_view bytes) {
  if (file.Create(MergeStem(), extension) != 0) return false;
  const bool written = dos::WriteFully(file.fd(), bytes);
  file.Close();
  return written;
}

// The word processor of the options record: its program name and its directory (empty:
// none). Both empty when there is no record.
struct Program {
  std::string directory, name;
};
Program WordProcessorProgram() {
  const auto options = settings::ReadOptionsRecord();
  if (!options) return {};
  std::string path = layout::GetText(*options, settings::OptionsField("word processor path"));
  ui::TrimRight(path);
  while (!path.empty() && path.front() == ' ') path.erase(0, 1);
  // "C:\WP51\WP.EXE" gives the directory "C:\WP51" and the name "WP.EXE". A path without a
  // backslash leaves the directory empty, which ProgramSpec takes as the current one.
  const std::size_t slash = path.rfind('\\');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// A program to run with `arguments`, in `directory` (a DOS path; empty: the current one).
dos::ChildSpec ProgramSpec(std::string_view name, std::string_view directory,
                           std::vector<std::string> arguments) {
  dos::ChildSpec spec;
  const std::string in = directory.empty() ? dos::CurrentDirectory() : std::string(directory);
  // The program name comes first, as in any argument vector, and the arguments follow in the
  // caller's order.
  spec.argv.push_back(std::string(name));
  spec.argv.insert(spec.argv.end(), arguments.begin(), arguments.end());
  dos::PlaceProgram(name, in, &spec);
  const std::string host = dos::HostPath(in);
  // Falls back to the process's own directory when the DOS path has no host path.
  spec.directory = host.empty() ? "." : host;
  return spec;
}

// The WordPerfect setup files of a fax run, saved as "*.__s" before the word processor runs
// and put back after, so the fax run's settings never stay.
class SetupBackup {
 public:
  // Covers two files in the "setup" subdirectory: the one named for "wp" and the one named for the
  // user. A file that does not exist is passed over.
  explicit SetupBackup(const std::string& directory) {
    const std::string user = [] {
      std::string id = TheSession().user_id;
      // Trailing blanks of the user id would otherwise end up inside the file name.
      ui::TrimRight(id);
      return id;
    }();
    for (const std::string& stem : {std::string("wp{wp}"), "wp{" + user + "}"}) {
      const std::string set = dos::HostPath(dos::JoinPath(directory, "setup\\" + stem + ".set"));
      if (set.empty() || !std::filesystem::is_regular_file(set)) continue;
      // Replaces the four characters of ".set", so "wp{wp}.set" is saved as "wp{wp}.__s". The
      // copies are not deleted afterwards, which is why an existing one is overwritten.
      const std::string saved = set.substr(0, set.size() - 4) + ".__s";
      std::error_code error;
      if (std::filesystem::copy_file(set, saved, std::filesystem::copy_options::overwrite_existing,
                                     error)) {
        // Only a copy that succeeded is listed, so the destructor never puts back a file that was
        // not saved in this run.
        saved_.push_back({saved, set});
      }
    }
  }
  ~SetupBackup() {
    for (const auto& [saved, set] : saved_) {
      // Errors are collected and dropped: a destructor must not throw, and the second file is
      // still restored when the first fails.
      std::error_code error;
      std::filesystem::copy_file(saved, set, std::filesystem::copy_options::overwrite_existing,
                                 error);
    }
  }
  // A copied object would restore the files a second time, perhaps after they had changed again.
  SetupBackup(const SetupBackup&) = delete;
  SetupBackup& operator=(const SetupBackup&) = delete;

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace

// True only when the programs ran and none was reported as failed. The message tells a program
// that could not be started from one that ended with a bad status.
bool RunAndReport(bool attended, const std::vector<dos::ChildSpec>& programs) {
  std::optional<external::ProgramFailure> failure;
  const external::RunResult ran = external::RunPrograms(programs, &failure);
  if (ran == external::RunResult::kNotRun) merge::Say(attended, kMessageCommandsOff);
  // Results other than kRan and kNotRun fail without a message from here.
  if (ran != external::RunResult::kRan) return false;
  if (!failure) return true;
  const std::string why =
      failure->start_result == dos::kStarted
          ? "ended with status " + std::to_string(failure->exit_status)
          : "could not be started: " + dos::StartErrorText(failure->start_result);
  merge::Say(attended, kMessageProgramFailed, {failure->program, why});
  return false;
}

// Runs the fax commands only when the word processor left something to send: a missing or empty
// print file is reported instead. The path goes straight to stat, so it must be a host path.
bool SendPrintedFax(bool attended, const std::string& print_file,
                    const std::vector<dos::ChildSpec>& commands) {
  struct stat st;
  if (stat(print_file.c_str(), &st) != 0 || st.st_size == 0) {
    merge::Say(attended, kMessageNothingPrinted);
    return false;
  }
  return RunAndReport(attended, commands);
}

// Also used outside the merge, by EditDocument. The file must be given by its full path, since the
// program is started in the word processor's directory when one is set.
bool OpenInWordProcessor(bool attended, const std::string& file) {
  const Program wp = WordProcessorProgram();
  return RunAndReport(attended, {ProgramSpec(wp.name, wp.directory, {file})});
}

WordProcessorMerge::WordProcessorMerge(const records::DictionaryBlock& dictionary,
                                       store::Handle ddb, store::Handle p3)
    : dictionary_(dictionary), ddb_(ddb), p3_(p3), values_(dictionary, ddb, p3), address_(p3) {}

bool WordProcessorMerge::Load(ConstByteSpan header, char code, bool attended) {
  attended_ = attended;
  format_ = wpmerge::FindMergeFormat(code);
  // Cleared first because Add and Run choose their route by whether letter_ is set; one left from
  // an earlier Load would send them the wrong way.
  letter_.reset();
  if (format_ == nullptr) return false;
  if (format_->family == Family::kDocument) {
    // Saving to a file runs no program: DOS commands are asked for by Run.
    letter_ = std::make_unique<DocumentLetter>(dictionary_, ddb_, p3_, header);
    if (LoadDocumentLetter(*letter_, attended)) return true;
    // Dropped again on failure, so that no half-loaded letter stays behind.
    letter_.reset();
    return false;
  }
  if (TheSession().dos_commands == 0) {
    merge::Say(attended, kMessageCommandsOff);
    return false;
  }
  std::string path = layout::GetText(header, LetterField("document"));
  ui::TrimRight(path);
  // The word processor runs in its own directory: it is given the document's full path.
  const std::string host = path.empty() ? "" : dos::HostPath(path);
  if (host.empty()) return false;
  std::error_code error;
  document_path_ = std::filesystem::absolute(host, error).lexically_normal().string();
  if (error) return false;
  auto document = ReadWhole(document_path_);
  if (!document) return false;
  document_ = std::move(*document);
  // The order of these names fixes the order of values in the rows that Add builds.
  names_ = wpmerge::ScanDocument(*format_, document_);
  company_address_ = layout::GetByte(header, LetterField("company address")) == 'Y';
  // Rows of an earlier letter were built for other names and must not be merged with this one.
  rows_.clear();
  return true;
}

void WordProcessorMerge::Add(ByteSpan contact, long count) {
  if (letter_) {
    letter_->Add(contact, count);
    return;
  }
  // The order matters: the address is built from values_, so the contact is set first, and the
  // names are looked up last, when the count and the address block are in place.
  values_.SetContact(contact);
  values_.SetRecordCount(count);
  values_.SetAddressBlock(address_.Build(contact, values_, company_address_));
  std::vector<std::string> row;
  // One value goes in for each name, in the same order, so a value is matched to its name by
  // position alone.
  for (const std::string& name : names_) row.push_back(wpmerge::NameValue(*format_, name, values_));
  rows_.push_back(std::move(row));
}

// For the document family only: letter_ is used without a test and is empty on the other route.
bool WordProcessorMerge::Save(const std::string& target, bool pdf) {
  return SaveDocumentLetters(*letter_, target, pdf, attended_);
}

bool WordProcessorMerge::RunDocument() {
  // Asked here because Load lets this family through without the check, as saving needs no
  // program.
  if (TheSession().dos_commands == 0) {
    merge::Say(attended_, kMessageCommandsOff);
    return false;
  }
  // Word knows a document by its extension.
  dos::PrivateFile document;
  if (document.Create(MergeStem(), letter_->extension()) != 0 ||
      letter_->WriteDocument(document.fd()) != 0) {
    merge::Say(attended_, kMessageCannotWrite, {document.path()});
    return false;
  }
  // Closed before the program opens it by name. The object itself lives until the program has been
  // run.
  document.Close();
  return OpenInWordProcessor(attended_, document.path());
}

// Each step that can fail comes before the programs are started, so a missing template or an
// unwritable file means that nothing is run.
bool WordProcessorMerge::Run(const FaxAddition* fax) {
  if (letter_) return RunDocument();
  const Family family = format_->family;
  std::string master_template;
  if (format_->master_template) {
    const auto read = ReadWhole(dos::HostPath("MERGELTR.DOC"));
    if (!read) {
      merge::Say(attended_, kMessageMergeFileMissing, {std::string("MERGELTR.DOC")});
      return false;
    }
    master_template = *read;
  }
  // Declared at function level so that all three outlive the programs that read them.
  dos::PrivateFile data, master, macro;
  // Created before the merge text is written, because that text may have to name the data file by
  // its path.
  if (data.Create(MergeStem(), "DAT") != 0) {
    merge::Say(attended_, kMessageCannotWrite, {std::string("MERGE.DAT")});
    return false;
  }
  wpmerge::MergeFiles files;
  const wpmerge::MergeSource source{.document = document_,
                                    .document_path = document_path_,
                                    .data_path = data.path(),
                                    .master_template = master_template,
                                    .names = &names_,
                                    .rows = &rows_};
  switch (format_->write(source, &files)) {
    case wpmerge::WriteStatus::kWritten:
      break;
    case wpmerge::WriteStatus::kNotADocument:
      merge::Say(attended_, kMessageNotWordPerfect, {document_path_});
      return false;
    case wpmerge::WriteStatus::kPathTooLong:
      // Two paths can be too long: the document's is named if it exceeds the limit, otherwise the
      // data file's is to blame.
      merge::Say(
          attended_, kMessagePathTooLong,
          {document_path_.size() > wpmerge::kMasterPathWidth ? document_path_ : data.path()});
      return false;
    case wpmerge::WriteStatus::kNoTemplate:
      merge::Say(attended_, kMessageMergeFileMissing, {std::string("MERGELTR.DOC")});
      return false;
  }
  const bool data_written = dos::WriteFully(data.fd(), files.data);
  // Closed whether or not the write succeeded, and before the word processor opens it.
  data.Close();
  if (!data_written) {
    merge::Say(attended_, kMessageCannotWrite, {data.path()});
    return false;
  }

  const Program wp = WordProcessorProgram();
  const std::string here = dos::CurrentDirectory();
  const std::string free_run = dos::JoinPath(here, "FREE-RUN");
  std::vector<dos::ChildSpec> programs;
  if (family == Family::kMaster) {
    if (!MakeFile(master, "DOC", files.master)) {
      merge::Say(attended_, kMessageCannotWrite, {std::string("MERGE.DOC")});
      return false;
    }
    // With a template, the word processor runs between "run-wp" and FREE-RUN and gets only the
    // master file. Without one it runs alone, with two switches after the file.
    if (format_->master_template) {
      programs.push_back(ProgramSpec("run-wp", "", {"run-wp.mac"}));
      programs.push_back(ProgramSpec(wp.name, wp.directory, {master.path()}));
      programs.push_back(ProgramSpec(free_run, "", {}));
    } else {
      programs.push_back(ProgramSpec(wp.name, wp.directory, {master.path(), "/m", "/x"}));
    }
  } else {
    const char* macro_name = fax != nullptr ? "FAX-WP.MAC" : "RUN-WP.MAC";
    const auto format = FirstLine(macro_name);
    if (!format) {
      merge::Say(attended_, kMessageMergeFileMissing, {std::string(macro_name)});
      return false;
    }
    std::vector<std::string> values;
    // The values must stand in the order of the macro line's fields: user id if the line has that
    // field, print file for a fax, document, data file. A fax with the user field passes four, a
    // plain run without it two.
    if (format->find("%3.3s") != std::string::npos) values.push_back(TheSession().user_id);
    if (fax != nullptr) values.push_back(fax->print_file);
    values.push_back(document_path_);
    values.push_back(data.path());
    if (!MakeFile(macro, "MAC", wpmerge::FillMacro(*format, values))) {
      merge::Say(attended_, kMessageCannotWrite, {std::string("MERGE.MAC")});
      return false;
    }
    programs.push_back(ProgramSpec("run-wp", "", {macro.path()}));
    // Started without arguments: the document and data paths reach it through the macro file given
    // to "run-wp".
    programs.push_back(ProgramSpec(wp.name, wp.directory, {}));
    programs.push_back(ProgramSpec(free_run, "", {}));
  }

  std::optional<SetupBackup> setup;
  // Only a fax run needs the backup, and it must be taken before the programs start.
  if (fax != nullptr) setup.emplace(wp.directory.empty() ? here : wp.directory);
  const bool ran = RunAndReport(attended_, programs);
  // Puts the setup files back at once, before the early return and before the fax commands, so
  // they are restored after a failed run too.
  setup.reset();
  if (!ran) return false;
  return fax == nullptr || SendPrintedFax(attended_, fax->print_file, fax->commands);
}

}  // namespace ov::letters
