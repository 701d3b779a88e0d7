#include "contacts/main_contact_screen.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "contacts/contact_screen.h"
#include "contacts/step_find_values.h"
#include "platform/dos/path_text.h"
#include "records/code_key_padding.h"
#include "records/company_record.h"
#include "records/contact_record.h"
#include "records/volume_records.h"
#include "session/session.h"

namespace ov::contacts {

namespace {

// An open file closed again when the screen is left.
class OpenedFile {
 public:
  OpenedFile(std::string path, int mode = store::kOpenNormal) {
    const store::Status status = store::OpenFile(path, mode, &handle_);
    if (status == store::kAlreadyOpen) return;  // someone else's: left open
    if (store::ReportFileError("open", handle_, status) == 0) owned_ = true;
  }
  ~OpenedFile() {
    if (owned_) (void)store::ReportFileError("close", handle_, store::CloseFile(handle_));
  }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  store::Handle handle() const { return handle_; }

 private:
  store::Handle handle_ = 0;
  bool owned_ = false;
};

// The key of P1.DAT that orders contacts by company number, from the whole key table (the
// session keeps only its first part).
int CompanyKey(store::Handle volume) {
  std::vector<Byte> record(records::kKeyTableRecordSize, 0);
  const std::string key =
      records::VolumeKindKey(records::kKeyTableKind, TheSession().database_name);
  if (store::ReportFileError("read", volume, store::ReadRecord(volume, key, record)) != 0) {
    return 0;
  }
  return layout::GetWord(record, records::KeyTableField("company key"));
}

// The length of a new record of the file: the file's record length, within what the
// program's own fields need and its buffer holds.
std::size_t NewRecordLength(store::Handle handle, std::size_t fixed_end) {
  return std::clamp<std::size_t>(store::RecordLength(handle), fixed_end,
                                 records::kContactBufferSize);
}

}  // namespace

int RunMainContactScreen(std::string_view selection_path, ConstByteSpan step_detail) {
  const Session& s = TheSession();
  OpenedFile control("CONTROL.SYS", store::kOpenReadOnly);
  OpenedFile help("HELP.SYS", store::kOpenReadOnly);
  OpenedFile volume(records::kVolumeFileName);
  OpenedFile p1(dos::JoinPath(s.database_dir, "P1.DAT"));
  std::unique_ptr<OpenedFile> p2;
  if (s.multi_contact == 'Y')
    p2 = std::make_unique<OpenedFile>(dos::JoinPath(s.database_dir, "P2.DAT"));
  OpenedFile p3(dos::JoinPath(s.database_dir, "P3.DAT"));
  // Code keys of installations made before are brought to blank padding on the way in; a
  // user who may only read leaves that to the next who may write.
  (void)records::PadCodeKeys(p3.handle());
  OpenedFile p4(dos::JoinPath(s.activity_dir, "P4.DAT"));
  std::unique_ptr<OpenedFile> p8;
  if (!selection_path.empty()) p8 = std::make_unique<OpenedFile>(std::string(selection_path));

  ContactContext context;
  context.files.control = control.handle();
  context.files.help = help.handle();
  context.files.volume = volume.handle();
  context.files.p1 = p1.handle();
  if (p2 != nullptr) context.files.p2 = p2->handle();
  context.files.p3 = p3.handle();
  context.files.p4 = p4.handle();
  if (p8 != nullptr) context.files.p8 = p8->handle();
  context.territories = LoadTerritories(volume.handle());
  context.company_key = CompanyKey(volume.handle());
  context.contact_length = NewRecordLength(p1.handle(), records::kContactFixedEnd);
  context.company_length = NewRecordLength(context.files.p2, records::kCompanyFixedEnd);

  ContactScreenSetup setup;
  setup.task_values = StepFindValues(step_detail, &setup.browse);
  if (!setup.task_values) setup.browse.key_number = LastFindKey();
  if (context.files.p8 != 0) setup.browse.kind = find::kBrowseSelection;
  (void)RunContactScreen(context, setup);
  return 0;
}

}  // namespace ov::contacts
