#include "find/browse_reader.h"

#include <algorithm>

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
    : files_(files),
      state_(state),
      skipping_(skipping),
      lookahead_(skipping == Skipping::kPickList ? kPageRecords : 1),
      matcher_(state.condition, state.value, state.width) {}

void BrowseReader::FromStart() {
  ClearAhead();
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
  ClearAhead();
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
  const int written = messages::ShowMessageAt(kSpinnerRow, kSpinnerColumn, colours.message,
                                              messages::kMessageSearching);
  const int turn = (skipped / kSpinnerEvery) % 4;
  ui::WriteTextAt(kSpinnerRow, kSpinnerColumn + written + 1, colours.highlight,
                  std::string(1, kSpinner[turn]));
  if (!ui::KeyReady()) return false;
  EndGroup();
  const console::KeyCode key = ui::GetKey();
  if (skipping_ == Skipping::kPickList) return true;
  return key == console::kKeyEsc &&
         messages::Ask(messages::kMessageStopGoOnOrBack) == console::kKeyEsc;
}

void BrowseReader::EndSpinner() {
  if (!spinning_) return;
  ui::ClearRect(kSpinnerRow, 1, kSpinnerRow + 1, 78);
  ui::ShowFunctionKeyBar();
  spinning_ = false;
}

void BrowseReader::BeginGroup() {
  if (grouped_ || lookahead_ == 1) return;
  grouped_ =
      store::ReportFileError("read", files_.records, store::BeginReadGroup(files_.records)) == 0;
}

void BrowseReader::EndGroup() {
  if (!grouped_) return;
  grouped_ = false;
  (void)store::ReportFileError("read", files_.records, store::EndReadGroup(files_.records));
}

void BrowseReader::ClearAhead() {
  ahead_.clear();
  ahead_end_.reset();
}

std::optional<ReadResult> BrowseReader::ReadAhead(bool forward, ByteSpan record) {
  const layout::Field& owner = OwnerField(files_.target);
  ahead_forward_ = forward;
  std::optional<ReadResult> end = ReadResult::kEnd;
  for (int skipped = 0; ahead_.size() < lookahead_; ++skipped) {
    if (Stopped(skipped)) {
      end = ReadResult::kStopped;
      break;
    }
    if (StepKey(forward) != 0) break;
    const Verdict verdict = matcher_.Test(key_);
    if (verdict == Verdict::kEnd) break;
    if (verdict == Verdict::kSkip) continue;
    BeginGroup();
    // A record deleted since its key was read is left out.
    const store::Status status = FetchRecord(record);
    if (status == store::kInvalidRecordAddress) continue;
    if (status != 0) break;
    if (!settings::MayRead(record, owner)) continue;
    const std::size_t length =
        std::min<std::size_t>(DecodeFixed16(ConstByteSpan(record).first(2)), record.size());
    ahead_.push_back({number_, key_, {record.begin(), record.begin() + length}});
    skipped = -1;
  }
  if (ahead_.size() == lookahead_) end.reset();
  EndGroup();
  EndSpinner();
  return end;
}

ReadResult BrowseReader::ReadByKey(bool forward, ByteSpan record) {
  if (forward != ahead_forward_) {
    if (!ahead_.empty()) {
      const std::string number = number_, key = key_;
      (void)FromRecord(number, key, record);
    }
    ahead_end_.reset();
  }
  if (ahead_.empty() && !ahead_end_) ahead_end_ = ReadAhead(forward, record);
  if (ahead_.empty()) {
    const ReadResult end = ahead_end_.value_or(ReadResult::kEnd);
    // After a stop the reading goes on; the end stays the end.
    if (end == ReadResult::kStopped) ahead_end_.reset();
    return end;
  }
  Match& match = ahead_.front();
  number_ = std::move(match.number);
  key_ = std::move(match.key);
  std::copy(match.record.begin(), match.record.end(), record.begin());
  ahead_.pop_front();
  return ReadResult::kFound;
}

ReadResult BrowseReader::ReadRecords(bool forward, ByteSpan record) {
  const layout::Field& owner = OwnerField(files_.target);
  const bool field = state_.field_offset >= 0;
  ReadResult result = ReadResult::kEnd;
  for (int skipped = 0;; ++skipped) {
    if (Stopped(skipped)) {
      result = ReadResult::kStopped;
      break;
    }
    if (Step(forward, record) != 0) break;
    Verdict verdict = Verdict::kMatch;
    if (state_.kind != kBrowseSelection) {
      const std::size_t width = static_cast<std::size_t>(std::max(state_.width, 0));
      const std::size_t at = std::min<std::size_t>(state_.field_offset, record.size());
      const std::string value =
          field ? GetText(ConstByteSpan(record).subspan(at, std::min(width, record.size() - at)))
                : key_;
      verdict = matcher_.Test(value);
      // A dictionary field is read along key 0, in no order of its own.
      if (field && verdict == Verdict::kEnd) verdict = Verdict::kSkip;
    }
    if (verdict == Verdict::kEnd) break;
    if (verdict == Verdict::kMatch && settings::MayRead(record, owner)) {
      result = ReadResult::kFound;
      break;
    }
  }
  EndSpinner();
  return result;
}

ReadResult BrowseReader::Read(bool forward, ByteSpan record) {
  // Where failing records are skipped, many may be: the browse key is tested before its
  // record is read, and only a match is read. The other conditions end at the first
  // failing record, so whole records read ahead serve them better.
  const Condition condition = state_.condition;
  const bool skips =
      condition == Condition::kSF || condition == Condition::kNF || condition == Condition::kNE;
  if (state_.kind != kBrowseSelection && state_.field_offset < 0 && skips) {
    return ReadByKey(forward, record);
  }
  return ReadRecords(forward, record);
}

}  // namespace ov::find
