// --screen activity: the activity screen of one contact as the contact screen opens it, for the
// end-to-end tests: started by ov with the comm file's path, it opens the database's files, reads
// the contact named by OV_TEST_CONTACT, runs the activity screen under the keys of standard input
// (opening with the listing, as the contact screen opens it, when OV_TEST_OPEN_LISTING is set),
// saves the contact as the contact screen does after the screen returns, writes "left <key>" to
// standard error and ends as ovmain does.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "activities/activity_screen.h"
#include "records/contact_record.h"
#include "records/record_number.h"
#include "records/screen_definition.h"
#include "records/volume_kinds.h"
#include "session/session.h"
#include "startup/lifecycle.h"
#include "store/record_manager.h"
#include "testing/screen_child/child_files.h"
#include "testing/screen_child/screens.h"

namespace ov::testing {

int ActivityScreenChild(int argc, char** argv) {
  startup::StartUp(argc > 1 ? argv[1] : nullptr);
  const Session& session = TheSession();
  const records::DatabaseFiles files = activities::OpenActivityFiles();
  const store::Handle volume = activities::OpenOrExit(records::kVolumeFileName);
  if (records::LoadScreenDefinition(
          volume, records::VolumeKindKey(records::kActivityScreen, session.database_name),
          session.country_code) != 0) {
    return 1;
  }

  const char* number_text = std::getenv("OV_TEST_CONTACT");
  std::vector<Byte> contact(records::kContactBufferSize, 0);
  std::string number(number_text != nullptr ? number_text : "1");
  number.insert(
      0, records::kRecordNumberWidth - std::min(number.size(), records::kRecordNumberWidth), ' ');
  if (store::ReadRecord(files.p1, number, contact) != 0) {
    std::fprintf(stderr, "no contact %s\n", number.c_str());
    return 1;
  }
  const console::KeyCode key = activities::RunActivityScreen(
      files, contact, "Test contact", nullptr,
      std::getenv("OV_TEST_OPEN_LISTING") != nullptr ? activities::kOpenWithListing : 0);
  (void)store::ReportFileError("write", files.p1, store::WriteRecord(files.p1, number, contact));
  std::fprintf(stderr, "left %04x\n", key);
  startup::ShutDown();
}

}  // namespace ov::testing
