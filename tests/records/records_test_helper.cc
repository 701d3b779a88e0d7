// A second process for the record tests.
//   allocate DIR COUNT   in DIR, with users 2: for each line "DATABASE PREFIX" on standard
//                        input, COUNT times allocates a record number in that database's
//                        counter with the prefix typed and writes a contact with it to
//                        C:\DATA\P1.DAT, printing each number ("[%10s]"), then "status N";
//                        ends at the end of the input, with 1 after a failure

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/coding.h"
#include "records/contact_record.h"
#include "records/record_number.h"
#include "session/session.h"
#include "store/record_manager.h"

namespace {

using namespace ov;

int Allocate(int count) {
  TheSession().users = 2;
  store::Initialise();
  std::string volume_path = "C:\\DATA\\VOLUME.SYS", contacts_path = "C:\\DATA\\P1.DAT";
  store::Handle volume = 0, contacts = 0;
  store::Status status = store::OpenFile(volume_path, store::kOpenNormal, &volume);
  if (status == 0) status = store::OpenFile(contacts_path, store::kOpenNormal, &contacts);
  std::string database, prefix;
  while (status == 0 && std::cin >> database >> prefix) {
    TheSession().database_name = std::string(10 - database.size(), ' ') + database;
    for (int i = 0; i < count && status == 0; ++i) {
      records::ContactRecord contact{};
      EncodeFixed16(ByteSpan(contact), records::kContactFixedEnd);
      PutText(ByteSpan(contact).subspan(2, 10), prefix);
      status = records::AllocateRecordNumber(contact, volume, {contacts, 0}, false);
      const std::string number(reinterpret_cast<const char*>(contact.data() + 2), 10);
      if (status == 0) status = store::WriteRecord(contacts, number, contact);
      if (status == 0) std::printf("[%s]\n", number.c_str());
    }
    std::printf("status %d\n", status);
    std::fflush(stdout);
  }
  (void)store::CloseAll();
  return status == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "allocate" && argc == 4 && chdir(argv[2]) == 0)
    return Allocate(std::atoi(argv[3]));
  std::fprintf(stderr, "usage: records_test_helper allocate DIR COUNT\n");
  return 2;
}
