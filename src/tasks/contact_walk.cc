#include "tasks/contact_walk.h"

#include "settings/access_rules.h"

namespace ov::tasks {
namespace {

constexpr std::size_t kOwnerOffset = 325;
constexpr std::size_t kNumberOffset = 2;
constexpr std::size_t kNumberWidth = 10;
// Between the key and the record number: no key of P1.DAT holds it.
constexpr char kProgressSeparator = 1;

// The progress key of a walk through P1.DAT: the key on the range's key number, character 1 and
// the record number, so that contacts with equal keys are told apart.
std::string P1Progress(const std::string& key, ConstByteSpan contact) {
  std::string progress = key;
  progress.push_back(kProgressSeparator);
  progress.append(contact.begin() + kNumberOffset, contact.begin() + kNumberOffset + kNumberWidth);
  return progress;
}

}  // namespace

ContactWalk::ContactWalk(store::Handle p1, std::string_view selection_path, ConstByteSpan header)
    : p1_(p1), range_(RangeOf(header)) {
  if (selection_path.empty()) return;
  std::string path(selection_path);
  store::ReportFileError("open P8.SRT", 0,
                         store::OpenFile(path, store::kOpenReadOnly, &selection_));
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
  const std::size_t nul = resume_.find(kProgressSeparator);
  resume_key_ = resume_.substr(0, nul);
  (void)store::Start(p1_, range_.key_number, resume_.empty() ? RangeStartKey(range_) : resume_key_);
}

bool ContactWalk::Next(ByteSpan contact, std::string* progress) {
  for (;;) {
    if (selection_ != 0) {
      const store::Status status = store::ReadNextViaSortFile(p1_, selection_, contact);
      if (status == store::kEndOfFile) return false;
      // An entry whose contact was deleted since the selection was made is passed over.
      if (status == recman::kInvalidRecordAddress) continue;
      store::ReportFileError("read", selection_, status);
      (void)store::CurrentKey(selection_, progress);
      if (!resume_.empty()) {
        const bool done = *progress == resume_;
        resume_.clear();
        if (done) continue;
      }
    } else {
      const store::Status status =
          store::ReportFileError("read", p1_, store::ReadNext(p1_, contact));
      if (status == store::kEndOfFile) return false;
      std::string key;
      (void)store::CurrentKey(p1_, &key);
      *progress = P1Progress(key, contact);
      if (!resume_.empty()) {
        // The contacts with the progress key up to the one it names were done.
        if (key == resume_key_) {
          if (*progress == resume_) resume_.clear();
          continue;
        }
        resume_.clear();
      }
      const InRange in = TestRange(range_, key);
      if (in == InRange::kEnd) return false;
      if (in == InRange::kSkip) continue;
    }
    if (settings::MayRead(contact, kOwnerOffset)) return true;
  }
}

}  // namespace ov::tasks
