// A scratch system directory for record manager tests: the current directory moves into it,
// drive C: stands for it, UPPER.ALT is there, and the record manager is initialised.

#ifndef OV_TESTS_STORE_STORE_FIXTURE_H_
#define OV_TESTS_STORE_STORE_FIXTURE_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/coding.h"
#include "session/session.h"
#include "store/record_manager.h"
#include "testing/temp_dir.h"

namespace ov::store {

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() : old_cwd_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
    std::filesystem::create_directory(dir_.path() / "data");
    setenv("OV_DRIVE_C", dir_.path().c_str(), 1);
    WriteUpperAlt();
    TheSession().users = 1;
    TEST_AnswerBusy(0);
    StartRecordManager();
    EXPECT_EQ(Initialise(), 0);
  }
  ~StoreTest() override {
    (void)CloseAll();
    std::filesystem::current_path(old_cwd_);
    unsetenv("OV_DRIVE_C");
  }

  static void WriteUpperAlt() {
    std::string bytes =
        "\xAC"
        "UPPER   ";
    for (int c = 0; c < 256; ++c) bytes += static_cast<char>(std::toupper(c));
    std::ofstream("UPPER.ALT", std::ios::binary) << bytes;
  }

  // A record of `length` bytes: envelope, key 0 at byte 2 (zero-filled to key_length, as a
  // short key text is), then the body.
  static std::vector<Byte> Record(const std::string& key, const std::string& body, int length = 100,
                                  int key_length = 10) {
    std::vector<Byte> record(length, 0);
    EncodeFixed16(ByteSpan(record), static_cast<std::uint16_t>(length));
    std::copy(key.begin(), key.end(), record.begin() + 2);
    std::copy(body.begin(), body.end(), record.begin() + 2 + key_length);
    return record;
  }

  // "status" or "status key/body" of a read, for one-line comparisons.
  static std::string Show(Status status, const std::vector<Byte>& buffer, int key_length = 10) {
    if (status != 0) return std::to_string(status);
    std::string key = GetText(ConstByteSpan(buffer).subspan(2, key_length));
    key.erase(key.find_last_not_of(' ') + 1);
    return "0 " + key + "/" + GetText(ConstByteSpan(buffer).subspan(2 + key_length, 20));
  }

  std::string ReadKey(Handle handle, const std::string& key) {
    std::vector<Byte> buffer(400, 0);
    return Show(ReadRecord(handle, key, buffer), buffer);
  }
  std::string Next(Handle handle) {
    std::vector<Byte> buffer(400, 0);
    return Show(ReadNext(handle, buffer), buffer);
  }
  std::string Previous(Handle handle) {
    std::vector<Byte> buffer(400, 0);
    return Show(ReadPrevious(handle, buffer), buffer);
  }

  // Creates C:\DATA\<name> (key 10, records of 100 bytes) and opens it.
  Handle CreateAndOpen(const std::string& name, int record_length = 100, int fixed = 100) {
    std::string path = "C:\\DATA\\" + name;
    EXPECT_EQ(CreateFile(path, 10, record_length, fixed), 0);
    Handle handle = 0;
    EXPECT_EQ(OpenFile(path, kOpenNormal, &handle), 0);
    return handle;
  }

  std::string Host(const std::string& name) const { return dir_ / ("data/" + name); }

  ov::testing::TempDir dir_;
  std::filesystem::path old_cwd_;
};

}  // namespace ov::store

#endif  // OV_TESTS_STORE_STORE_FIXTURE_H_
