// --screen dial: dials one contact of a demo installation on the headless console, for the
// dialer's tests:
//
//   screen_child --screen dial CONTACT FIELD USER PORT READY SETUP1 SETUP2 [changed]
//
// run in the installation's system directory (database SALES): loads the main contact screen
// for the country of the contact with record number CONTACT in P1.DAT (with "changed": for the
// US, then adjusted to the contact's country, as when the user changes it on the screen), and
// dials the contact with the cursor on field FIELD, as user USER, with the session's modem
// port PORT and modem-ready flag READY and the two initialisation strings (blank-padded as the
// comm file keeps them). Then prints "port P ready R", the session's values afterwards, and
// ends with exit code 0.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "activities/dialer.h"
#include "platform/console/console.h"
#include "records/contact_record.h"
#include "records/screen_definition.h"
#include "records/volume_kinds.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "testing/screen_child/screens.h"

namespace ov::testing {
namespace {

store::Handle Open(const char* name) {
  std::string path = name;
  store::Handle handle = 0;
  if (store::OpenFile(path, store::kOpenReadOnly, &handle) != 0) {
    std::fprintf(stderr, "screen_child dial: cannot open %s\n", name);
    std::exit(1);
  }
  return handle;
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

int DialChild(int argc, char** argv) {
  if (argc != 8 && argc != 9) {
    std::fprintf(stderr,
                 "usage: screen_child --screen dial CONTACT FIELD USER PORT READY SETUP1 "
                 "SETUP2 [changed]\n");
    return 2;
  }
  Session& s = TheSession();
  s.database_name = "SALES     ";
  s.user_id = argv[3];
  s.com_port = std::atoi(argv[4]);
  s.modem_ready = std::atoi(argv[5]);
  s.modem_setup1 = Padded(argv[6], 45);
  s.modem_setup2 = Padded(argv[7], 45);

  (void)store::Initialise();
  const store::Handle volume = Open(records::kVolumeFileName);
  const store::Handle contacts = Open("SALES\\P1.DAT");
  const store::Handle codes = Open("SALES\\P3.DAT");
  records::ContactRecord contact{};
  if (store::ReadRecord(contacts, Padded(argv[1], 10), contact) != 0) {
    std::fprintf(stderr, "screen_child dial: no contact %s\n", argv[1]);
    return 1;
  }
  const std::string country = layout::GetText(contact, records::contact::kCountryCode);
  const bool changed = argc == 9 && std::string(argv[8]) == "changed";
  if (records::LoadScreenDefinition(
          volume, records::VolumeKindKey(records::kMainContactScreen, s.database_name),
          changed ? "US" : country) != 0) {
    std::fprintf(stderr, "screen_child dial: no contact screen\n");
    return 1;
  }
  if (changed) records::AdjustPhoneFieldsToCountry(country);
  console::Open();
  activities::Dial(codes, contact, std::atoi(argv[2]), records::contact::kOwnerCode);
  std::printf("port %d ready %d\n", s.com_port, s.modem_ready);
  std::fflush(stdout);
  store::ShutDownFiles();
  console::EndProgram(0);
}

}  // namespace ov::testing
