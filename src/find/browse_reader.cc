#include "find/browse_reader.h"

#include <algorithm>

#include "find/match.h"
#include "messages/messages.h"
#include "records/shared_fields.h"
#include "session/session.h"
#include "settings/access_rules.h"
#include "ui/function_key_bar.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"

namespace ov::find {
namespace {

constexpr int kSpinnerRow = 22;
constexpr int kSpinnerColumn = 2;
constexpr char kSpinner[] = "|/-\\";
// Records left out between two looks at the keyboard and turns of the spinner.
constexpr int kSpinnerEvery = 32;

constexpr std::size_t kNumberOffset = 2;

int SkipLimit(Skipping skipping) { return skipping == Skipping::kPickList ? 10 : 9; }

}  // namespace

BrowseReader::BrowseReader(const BrowseFiles& files, BrowseState& state, Skipping skipping)
    : files_(files), state_(state), skipping_(skipping) {}

void BrowseReader::FromStart() {
  if (state_.kind == kBrowseSelection) return;
  const int key_number = state_.field_offset >= 0 ? 0 : state_.key_number;
  (void)store::ReportFileError("start", files_.records,
                               store::Start(files_.records, key_number, state_.start_key));
}

store::Status BrowseReader::Step(bool forward, ByteSpan record) {
  store::Status status = 0;
  if (state_.kind == kBrowseSelection) {
    status = forward ? store::ReadNextViaSortFile(files_.records, files_.sort, record)
                     : store::ReadPreviousViaSortFile(files_.records, files_.sort, record);
  } else {
    status = forward ? store::ReadNext(files_.records, record)
                     : store::ReadPrevious(files_.records, record);
  }
  status = store::ReportFileError("read f/b", files_.records, status);
  if (status == 0) NoteRecord(record);
  return status;
}

store::Status BrowseReader::StepKey(bool forward) {
  const store::Handle handle = files_.records;
  return store::ReportFileError(
      "read f/b", handle,
      forward ? store::ReadNextKey(handle, &key_) : store::ReadPreviousKey(handle, &key_));
}

store::Status BrowseReader::FetchRecord(ByteSpan record) {
  store::Status status = store::ReadSaved(files_.records, record);
  if (status == store::kInvalidRecordAddress) return status;
  status = store::ReportFileError("read", files_.records, status);
  if (status == 0) NoteRecord(record);
  return status;
}

void BrowseReader::NoteRecord(ConstByteSpan record) {
  number_ = GetText(record.subspan(kNumberOffset, records::kRecordNumberWidth));
  (void)store::CurrentKey(files_.records, &key_);
}

bool BrowseReader::FromRecord(const std::string& number, const std::string& key, ByteSpan record) {
  if (state_.kind == kBrowseSelection) return false;
  const int key_number = state_.field_offset >= 0 ? 0 : state_.key_number;
  const store::Handle handle = files_.records;
  // After a Start, the first read after a ReadRecord gives that record along the browse key,
  // and the reads after it go on from it.
  (void)store::ReportFileError("start", handle, store::Start(handle, key_number, key));
  if (store::ReportFileError("read", handle, store::ReadRecord(handle, number, record)) == 0 &&
      Step(true, record) == 0 && number_ == number) {
    return true;
  }
  (void)store::Start(handle, key_number, key);
  return false;
}

bool BrowseReader::Stopped(int skipped) {
  if (skipped < SkipLimit(skipping_) || (skipped - SkipLimit(skipping_)) % kSpinnerEvery != 0) {
    return false;
  }
  const Colours& colours = TheSession().colours;
  if (!spinning_) {
    ui::ClearRect(kSpinnerRow, 1, kSpinnerRow + 1, 78);
    spinning_ = true;
  }
  const int written =
      messages::ShowMessageAt(kSpinnerRow, kSpinnerColumn, colours.message, kMessageSearching);
  const int turn = (skipped / kSpinnerEvery) % 4;
  ui::WriteTextAt(kSpinnerRow, kSpinnerColumn + written + 1, colours.highlight,
                  std::string(1, kSpinner[turn]));
  if (!ui::KeyReady()) return false;
  const console::KeyCode key = ui::GetKey();
  if (skipping_ == Skipping::kPickList) return true;
  return key == console::kKeyEsc && messages::Ask(kMessageStopOrGoOn) == console::kKeyEsc;
}

ReadResult BrowseReader::Read(bool forward, ByteSpan record) {
  const std::size_t owner = OwnerOffset(files_.target);
  const bool field = state_.field_offset >= 0;
  ReadResult result = ReadResult::kEnd;
  // Where failing records are skipped, many may be: the browse key is tested before its
  // record is read, and only a match is read. The other conditions end at the first
  // failing record, so whole records read ahead serve them better.
  const Condition condition = state_.condition;
  const bool skips =
      condition == Condition::kSF || condition == Condition::kNF || condition == Condition::kNE;
  const bool by_key = state_.kind != kBrowseSelection && !field && skips;
  for (int skipped = 0;; ++skipped) {
    if (Stopped(skipped)) {
      result = ReadResult::kStopped;
      break;
    }
    if (by_key) {
      if (StepKey(forward) != 0) break;
      const Verdict verdict = MatchVerdict(state_.condition, state_.value, key_, state_.width);
      if (verdict == Verdict::kEnd) break;
      if (verdict == Verdict::kSkip) continue;
      // A record deleted since its key was read is left out.
      const store::Status status = FetchRecord(record);
      if (status == store::kInvalidRecordAddress) continue;
      if (status != 0) break;
      if (settings::MayRead(record, owner)) {
        result = ReadResult::kFound;
        break;
      }
      continue;
    }
    if (Step(forward, record) != 0) break;
    Verdict verdict = Verdict::kMatch;
    if (state_.kind != kBrowseSelection) {
      const std::size_t width = static_cast<std::size_t>(std::max(state_.width, 0));
      const std::size_t at = std::min<std::size_t>(state_.field_offset, record.size());
      const std::string value =
          field ? GetText(ConstByteSpan(record).subspan(at, std::min(width, record.size() - at)))
                : key_;
      verdict = MatchVerdict(state_.condition, state_.value, value, state_.width);
      // A dictionary field is read along key 0, in no order of its own.
      if (field && verdict == Verdict::kEnd) verdict = Verdict::kSkip;
    }
    if (verdict == Verdict::kEnd) break;
    if (verdict == Verdict::kMatch && settings::MayRead(record, owner)) {
      result = ReadResult::kFound;
      break;
    }
  }
  if (spinning_) {
    ui::ClearRect(kSpinnerRow, 1, kSpinnerRow + 1, 78);
    ui::ShowFunctionKeyBar();
    spinning_ = false;
  }
  return result;
}

}  // namespace ov::find
