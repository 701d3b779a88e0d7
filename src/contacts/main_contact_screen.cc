#include "contacts/main_contact_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "contacts/contact_screen.h"
#include "contacts/step_find_values.h"
#include "records/code_key_padding.h"
#include "records/company_record.h"
#include "records/contact_record.h"
#include "records/volume_records.h"
#include "session/session.h"

namespace ov::contacts {

namespace {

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
  // A shorter file length is raised to fixed_end, so the program's own fields fit, and a longer
  // one is cut to the buffer size.
  return std::clamp<std::size_t>(store::RecordLength(handle), fixed_end,
                                 records::kContactBufferSize);
}

}  // namespace

int RunMainContactScreen(std::string_view selection_path, ConstByteSpan step_detail) {
  const Session& s = TheSession();
  using records::DatabaseFile;
  records::OpenDatabaseFiles files;
  (void)files.Open(DatabaseFile::kControl, store::kOpenReadOnly);
  (void)files.Open(DatabaseFile::kHelp, store::kOpenReadOnly);
  (void)files.Open(DatabaseFile::kVolume, store::kOpenNormal);
  (void)files.Open(DatabaseFile::kP1, store::kOpenNormal);
  if (s.multi_contact == 'Y') (void)files.Open(DatabaseFile::kP2, store::kOpenNormal);
  // Code keys of installations made before are brought to blank padding on the way in; a
  // user who may only read leaves that to the next who may write.
  (void)records::PadCodeKeys(files.Open(DatabaseFile::kP3, store::kOpenNormal));
  (void)files.Open(DatabaseFile::kP4, store::kOpenNormal);
  if (!selection_path.empty()) {
    (void)files.OpenSelection(std::string(selection_path), store::kOpenNormal);
  }

  ContactContext context;
  context.files = files.handles();
  context.territories = LoadTerritories(context.files.volume);
  context.company_key = CompanyKey(context.files.volume);
  context.contact_length = NewRecordLength(context.files.p1, records::kContactFixedEnd);
  context.company_length = NewRecordLength(context.files.p2, records::kCompanyFixedEnd);

  ContactScreenSetup setup;
  setup.task_values = StepFindValues(step_detail, &setup.browse);
  if (!setup.task_values) setup.browse.key_number = LastFindKey();
  if (context.files.p8 != 0) setup.browse.kind = find::kBrowseSelection;
  (void)RunContactScreen(context, setup);
  return 0;
}

}  // namespace ov::contacts
