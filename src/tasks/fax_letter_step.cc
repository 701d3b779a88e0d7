#include "tasks/fax_letter_step.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "letters/document_files.h"
#include "letters/fax_run.h"
#include "letters/letter_run.h"
#include "merge/output_preparation.h"
#include "messages/messages.h"
#include "platform/dos/path_text.h"
#include "records/contact_record.h"
#include "records/database_files.h"
#include "records/field_dictionary.h"
#include "records/letter_records.h"
#include "selection/batch_progress.h"
#include "selection/contact_walk.h"
#include "selection/step_messages.h"
#include "session/session.h"
#include "settings/options_record.h"
#include "store/scoped_file.h"
#include "tasks/letter_output.h"
#include "tasks/letter_step.h"
#include "tasks/sent_letters.h"
#include "ui/screen_writer.h"
#include "wpmerge/merge_formats.h"

namespace ov::tasks {
namespace {

constexpr int kLetterRow = 10;
constexpr int kContactRow = 12;
constexpr int kColumn = 10;

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

int PerformFaxLetter(const selection::StepContext& step) {
  Session& s = TheSession();
  const char code = s.word_processor;
  const std::string name(step.argument.substr(0, records::kLetterNameWidth));
  // Letters of a word processor but WordPerfect fax as they print: the user sends them from
  // the word processor.
  const wpmerge::MergeFormat* format = wpmerge::FindMergeFormat(code);
  if (format != nullptr && format->family != wpmerge::Family::kWordPerfect) {
    return PerformLetter(step);
  }
  ui::ClearRect(kLetterRow, 1, 20, 78);
  const LetterSources sources;
  if (!sources.ok()) return selection::kStepStop;
  const letters::LetterFiles files = sources.files();
  std::array<Byte, records::kLetterHeaderSize> header{};
  const std::string key = records::LetterKey(name);
  if (store::ReportFileError("read", files.p5, store::ReadRecord(files.p5, key, header)) != 0 ||
      layout::GetByte(header, records::LetterField("kind")) != records::kLetterKind) {
    selection::Tell(step.attended, letters::kMessageNoLetter, {key.substr(1)});
    return selection::kStepStop;
  }
  const bool word_perfect = format != nullptr;
  if (word_perfect) {
    layout::PutText(header, records::LetterField("document"), letters::LetterDocument(name));
  }
  letters::FaxRun run(*step.contacts, files, step.attended);
  if (!run.Load(header, code)) return selection::kStepStop;
  char caption[40];
  std::snprintf(caption, sizeof caption, "%6.6s %30.30s", name.c_str(),
                layout::GetText(header, records::LetterField("description")).c_str());
  ui::WriteTextAt(kLetterRow + 1, kColumn, s.colours.highlight, caption);

  records::OpenDatabaseFiles database;
  (void)database.Open(records::DatabaseFile::kP1, store::kOpenNormal);
  (void)database.Open(records::DatabaseFile::kP4, store::kOpenNormal);
  selection::ContactWalk walk(database.handles().p1, step.selection_path, step.header);
  std::string last = selection::ProgressKey(step.restart);
  walk.Start(last);
  const store::Handle counted = walk.selection() != 0 ? walk.selection() : database.handles().p1;
  (void)store::FileStatistics(counted);
  const long total = store::RecordCount(counted);
  auto contact = std::make_unique<records::ContactRecord>();
  long count = 0;
  std::string progress;
  while (walk.Next(*contact, &progress)) {
    ++count;
    const std::string number = layout::GetRaw(*contact, records::contact::kNumber);
    char line[80];
    std::snprintf(line, sizeof line, "%10.10s %30.30s (%ld/%ld)", number.c_str(),
                  layout::GetRaw(*contact, records::contact::kCompanyName).c_str(), count, total);
    ui::WriteTextAt(kContactRow, kColumn, s.colours.highlight, line);
    if (!word_perfect && IsBlank(layout::GetRaw(*contact, records::contact::kFaxNumber))) continue;
    selection::SetProgressKey(step.restart, progress);
    selection::WriteRestart(step.restarts, step.header, step.restart);
    const letters::FaxResult sent = run.Send(*contact, count, letters::FaxCallType(*contact));
    if (sent == letters::FaxResult::kStopped) {
      selection::SetProgressKey(step.restart, last);
      selection::WriteRestart(step.restarts, step.header, step.restart);
      s.abort_flag = 1;
      return selection::kStepStopped;
    }
    last = progress;
    if (sent == letters::FaxResult::kSent && s.letter_logging != 0) {
      LogSentLetters(database, {number}, header, letters::SentBy::kFaxed);
    }
  }
  return selection::kStepDone;
}

}  // namespace ov::tasks
