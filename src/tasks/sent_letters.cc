#include "tasks/sent_letters.h"

#include <memory>

#include "records/contact_record.h"
#include "session/session.h"
#include "store/record_manager.h"

namespace ov::tasks {

void LogSentLetters(records::OpenDatabaseFiles& files, const std::vector<std::string>& numbers,
                    ConstByteSpan header, letters::SentBy via) {
  if (numbers.empty()) return;
  const store::Handle p1 = files.handles().p1, p4 = files.handles().p4;
  (void)store::BeginBulk(p4);
  (void)store::BeginBulk(p1);
  auto contact = std::make_unique<records::ContactRecord>();
  const bool shared = TheSession().users > 1;
  for (const std::string& number : numbers) {
    const bool locked = shared && store::LockRecord(p1, number) == 0;
    if (store::ReportFileError("read", p1, store::ReadRecord(p1, number, *contact)) == 0 &&
        letters::LogSentLetter(p4, *contact, header, via)) {
      const store::Status status = store::WriteRecord(p1, number, *contact);
      if (status != store::kRecordInUse) (void)store::ReportFileError("write", p1, status);
    }
    if (locked) (void)store::UnlockRecord(p1, number);
  }
  (void)store::ReportFileError("write", p4, store::EndBulk(p4));
  (void)store::ReportFileError("write", p1, store::EndBulk(p1));
}

}  // namespace ov::tasks
