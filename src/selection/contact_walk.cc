#include "selection/contact_walk.h"

#include <algorithm>
#include <vector>

#include "records/contact_record.h"
#include "settings/access_rules.h"

namespace ov::selection {
namespace {

std::string NumberOf(ConstByteSpan contact) {
  return layout::GetRaw(contact, records::contact::kNumber);
}

}  // namespace

ContactWalk::ContactWalk(store::Handle p1, std::string_view selection_path, ConstByteSpan header,
                         bool deletes_entries)
    : p1_(p1), range_(RangeOf(header)) {
  if (selection_path.empty()) return;
  std::string path(selection_path);
  const int mode = deletes_entries ? store::kOpenNormal : store::kOpenReadOnly;
  store::ReportIfFailed("open P8.SRT", 0, store::OpenFile(path, mode, &selection_));
}

ContactWalk::~ContactWalk() {
  if (selection_ != 0) (void)store::CloseFile(selection_);
}

void ContactWalk::Start(std::string_view progress) {
  resume_.assign(progress);
  if (selection_ != 0) {
    (void)store::Start(selection_, 0, resume_);
    return;
  }
  // The contacts of the key range, gathered before any is changed, so that a step that
  // changes the key it walks neither meets a contact twice nor passes one over. They are
  // taken in record-number order, which no step changes, so the progress key (the last
  // record number done) also holds across a restart.
  numbers_.clear();
  next_ = 0;
  std::vector<Byte> contact(records::kContactBufferSize);
  store::ReportIfFailed("start", p1_, store::Start(p1_, range_.key_number, RangeStartKey(range_)));
  for (;;) {
    if (store::ReportFileError("read", p1_, store::ReadNext(p1_, contact)) != 0) break;
    std::string key;
    (void)store::CurrentKey(p1_, &key);
    const InRange in = TestRange(range_, key);
    if (in == InRange::kEnd) break;
    std::string number = NumberOf(contact);
    if (in == InRange::kTake && (resume_.empty() || number > resume_)) {
      numbers_.push_back({std::move(number), store::SavedPosition(p1_)});
    }
  }
  std::sort(numbers_.begin(), numbers_.end(),
            [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
}

bool ContactWalk::Next(ByteSpan contact, std::string* progress) {
  for (;;) {
    if (selection_ != 0) {
      const store::Status status = store::ReadNextViaSortFile(p1_, selection_, contact);
      if (status == store::kEndOfFile) return false;
      // An entry whose contact was deleted since the selection was made is passed over.
      if (status == recman::kInvalidRecordAddress) continue;
      store::ReportIfFailed("read", selection_, status);
      (void)store::CurrentKey(selection_, progress);
      if (!resume_.empty()) {
        const bool done = *progress == resume_;
        resume_.clear();
        if (done) continue;
      }
    } else {
      if (next_ >= numbers_.size()) return false;
      const Numbered& next = numbers_[next_++];
      *progress = next.number;
      // Where it was gathered, a read many times cheaper than one by key; by its number when
      // it has gone from there.
      store::Status status = store::ReadAt(p1_, next.position, contact);
      if (status == recman::kInvalidRecordAddress ||
          (status == 0 && NumberOf(contact) != next.number)) {
        status = store::ReadRecord(p1_, next.number, contact);
      }
      if (status == store::kKeyNotFound) continue;  // deleted meanwhile
      store::ReportIfFailed("read", p1_, status);
    }
    last_ = *progress;
    if (settings::MayRead(contact, records::contact::kOwnerCode)) return true;
  }
}

void ContactWalk::DeleteEntries(const std::vector<std::string>& progress_keys) {
  if (selection_ == 0) return;
  for (const std::string& key : progress_keys) {
    const store::Status status = store::DeleteRecord(selection_, key);
    if (status != store::kKeyNotFound) store::ReportIfFailed("delete", selection_, status);
  }
  Start(last_);
}

}  // namespace ov::selection
