// A scratch system directory with the record files the record tests use: C:\DATA\VOLUME.SYS
// (12-character keys) and C:\DATA\P1.DAT, open, for the database "SALES".

#ifndef OV_TESTS_RECORDS_RECORDS_FIXTURE_H_
#define OV_TESTS_RECORDS_RECORDS_FIXTURE_H_

#include <string>

#include "records/contact_record.h"
#include "records/counter_record.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "store/store_fixture.h"

namespace ov::records {

class RecordsTest : public store::StoreTest {
 protected:
  RecordsTest() {
    TheSession().database_name = "     SALES";
    volume_ = Open("VOLUME.SYS", 12, 4244, 14);
    contacts_ = Open("P1.DAT", 10, 1000, 406);
  }

  static store::Handle Open(const std::string& name, int key_length, int record_length,
                            int fixed_length) {
    std::string path = "C:\\DATA\\" + name;
    EXPECT_EQ(store::CreateFile(path, key_length, record_length, fixed_length), 0);
    store::Handle handle = 0;
    EXPECT_EQ(store::OpenFile(path, store::kOpenNormal, &handle), 0);
    return handle;
  }

  // Writes a contact with this record number into P1.DAT.
  void AddContact(const std::string& number) {
    ContactRecord contact{};
    EncodeFixed16(ByteSpan(contact), kContactFixedEnd);
    PutText(ByteSpan(contact).subspan(2, 10), number);
    ASSERT_EQ(store::WriteRecord(contacts_, number, contact), 0);
  }

  // The counter record as "length counter", or the read's status.
  std::string Counter() {
    CounterRecord counter{};
    const store::Status status = store::ReadRecord(volume_, "06     SALES", counter);
    if (status != 0) return "status " + std::to_string(status);
    return std::to_string(DecodeFixed16(counter)) + " " +
           std::to_string(
               static_cast<std::int32_t>(DecodeFixed32(ConstByteSpan(counter).subspan(14))));
  }

  store::Handle volume_ = 0, contacts_ = 0;
};

}  // namespace ov::records

#endif  // OV_TESTS_RECORDS_RECORDS_FIXTURE_H_
