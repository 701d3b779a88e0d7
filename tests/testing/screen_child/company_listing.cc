// --screen company-listing: the company listing as the company screen's F5 runs it, for the
// end-to-end tests: started by ov with the comm file's path, it opens the database's files, reads
// the company named by OV_TEST_COMPANY, lists its activities under the keys of standard input
// (again with the questions while the listing answers "F"), writes "left <key> contact <number>
// activity <date and sequence>" to standard error and ends as ovmain does.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "activities/activity_listing.h"
#include "platform/dos/path_text.h"
#include "records/company_record.h"
#include "records/record_number.h"
#include "session/session.h"
#include "startup/lifecycle.h"
#include "store/record_manager.h"
#include "testing/screen_child/child_files.h"
#include "testing/screen_child/screens.h"

namespace ov::testing {

int CompanyListingChild(int argc, char** argv) {
  startup::StartUp(argc > 1 ? argv[1] : nullptr);
  const Session& session = TheSession();
  const records::DatabaseFiles files = activities::OpenActivityFiles();
  const store::Handle companies =
      activities::OpenOrExit(dos::JoinPath(session.database_dir, "P2.DAT"));

  const char* number_text = std::getenv("OV_TEST_COMPANY");
  std::string number(number_text != nullptr ? number_text : "1");
  number.insert(
      0, records::kRecordNumberWidth - std::min(number.size(), records::kRecordNumberWidth), ' ');
  std::vector<Byte> company(records::kCompanyBufferSize, 0);
  if (store::ReadRecord(companies, number, company) != 0) {
    std::fprintf(stderr, "no company %s\n", number.c_str());
    return 1;
  }
  activities::CompanyListingResult result;
  bool ask = false;
  do {
    result = activities::ListCompanyActivities(files, company, ask);
    ask = true;
  } while (result.key == 'F');
  std::fprintf(stderr, "left %04x contact %s activity %s\n", result.key, result.contact.c_str(),
               result.activity.c_str());
  startup::ShutDown();
}

}  // namespace ov::testing
