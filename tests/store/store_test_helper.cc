// A second process for the record manager tests.
//   lock DIR PATH KEY     opens PATH with users 2 and locks KEY, prints the status, then on
//                         the input line "unlock" unlocks (printing the status) and closes,
//                         on "exit" ends at once, keeping nothing
//   churn DIR PATH ROUNDS KEY...
//                         opens PATH with users 2, prints "ready", and after a line locks
//                         each KEY in turn ROUNDS times (again while 84), reads it under
//                         the lock and unlocks it; prints how many reads found a record and
//                         the first other status, as "found N status S"
//   rewrite DIR PATH KEY COUNT
//                         opens PATH and COUNT times writes the record KEY and deletes it;
//                         prints the first failure ("write 8") or "0"
//   busy HOSTPATH         holds an SQLite write transaction on the file from "ready" until a
//                         line arrives
//   error DIR STATUS COMM ERRNO
//                         opens P1.DAT with a last host error ERRNO and reports STATUS on it
//                         through the file-error screen (headless console), comm path COMM
//   plain-error DIR STATUS COMM ERRNO
//                         the same with no screens installed

#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/dos/host_error.h"
#include "session/session.h"
#include "store/file_error.h"
#include "store/record_manager.h"
#include "ui/file_error_screen.h"

namespace {

using namespace ov::store;

std::string WaitForLine() {
  std::string line;
  std::getline(std::cin, line);
  return line;
}

int Lock(const std::string& path_arg, const std::string& key) {
  ov::TheSession().users = 2;
  Initialise();
  std::string path = path_arg;
  Handle handle = 0;
  Status status = OpenFile(path, kOpenNormal, &handle);
  if (status == 0) status = LockRecord(handle, key);
  std::cout << status << std::endl;
  if (WaitForLine() == "unlock") {
    std::cout << UnlockRecord(handle, key) << std::endl;
    (void)CloseAll();
    return 0;
  }
  _exit(0);
}

int Churn(const std::string& path_arg, int rounds, const std::vector<std::string>& keys) {
  ov::TheSession().users = 2;
  Initialise();
  std::string path = path_arg;
  Handle handle = 0;
  Status status = OpenFile(path, kOpenNormal, &handle);
  std::cout << "ready" << std::endl;
  WaitForLine();
  int found = 0;
  std::vector<std::uint8_t> record(100, 0);
  for (int round = 0; round < rounds && status == 0; ++round) {
    for (const std::string& key : keys) {
      while ((status = LockRecord(handle, key)) == 84) {
      }
      if (status != 0) break;
      Status read = ReadRecord(handle, key, record);
      if (read == 0) ++found;
      if (read != 0 && read != 4) status = read;
      if (Status unlock = UnlockRecord(handle, key); status == 0) status = unlock;
      if (status != 0) break;
    }
  }
  (void)CloseAll();
  std::cout << "found " << found << " status " << status << std::endl;
  return 0;
}

int Rewrite(const std::string& path_arg, const std::string& key, int count) {
  Initialise();
  std::string path = path_arg;
  Handle handle = 0;
  Status status = OpenFile(path, kOpenNormal, &handle);
  std::vector<std::uint8_t> record(100, 0);
  record[0] = 100;
  std::copy(key.begin(), key.end(), record.begin() + 2);
  for (int i = 0; i < count && status == 0; ++i) {
    if ((status = WriteRecord(handle, key, record)) != 0) {
      std::cout << "write " << status << std::endl;
    } else if ((status = DeleteRecord(handle, key)) != 0 && status != kKeyNotFound) {
      std::cout << "delete " << status << std::endl;
    } else {
      status = 0;
    }
  }
  if (status == 0) std::cout << "0" << std::endl;
  (void)CloseAll();
  return 0;
}

int Busy(const std::string& host_path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(host_path.c_str(), &db) != SQLITE_OK) return 1;
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
  std::cout << "ready" << std::endl;
  WaitForLine();
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}

int Error(int status, const std::string& comm_path, int error, bool screens) {
  ov::Session& session = ov::TheSession();
  session.comm_path = comm_path;
  session.comm_file = open(comm_path.c_str(), O_RDWR);
  session.screen_block = std::make_unique<std::array<std::uint8_t, ov::kScreenBlockSize>>();
  ov::console::Open();
  if (screens) InstallFileErrorScreens({ov::ui::ShowFileError, ov::ui::ShowCloseError});
  Initialise();
  if (CreateFile("P1.DAT", 10, 100, 100) != 0) return 1;
  std::string path = "P1.DAT";
  Handle handle = 0;
  if (OpenFile(path, kOpenNormal, &handle) != 0) return 1;
  ov::dos::SetLastHostError(error);
  Status returned = ReportFileError("read", handle, static_cast<Status>(status));
  std::printf("returned %d\n", returned);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "lock" && argc == 5 && chdir(argv[2]) == 0) return Lock(argv[3], argv[4]);
  if (command == "churn" && argc > 5 && chdir(argv[2]) == 0) {
    return Churn(argv[3], std::atoi(argv[4]), std::vector<std::string>(argv + 5, argv + argc));
  }
  if (command == "rewrite" && argc == 6 && chdir(argv[2]) == 0) {
    return Rewrite(argv[3], argv[4], std::atoi(argv[5]));
  }
  if (command == "busy" && argc == 3) return Busy(argv[2]);
  if ((command == "error" || command == "plain-error") && argc == 6 && chdir(argv[2]) == 0) {
    return Error(std::atoi(argv[3]), argv[4], std::atoi(argv[5]), command == "error");
  }
  std::fprintf(stderr, "usage: store_test_helper lock|churn|rewrite|busy|error|plain-error ...\n");
  return 2;
}
