// Record locks and writes shared between processes, and processes killed while writing.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/coding.h"
#include "platform/recman/engine.h"
#include "recman_testing.h"
#include "testing/temp_dir.h"

namespace ov::recman {
namespace {

using testing::EngineAt;
using testing::Get;
using testing::Insert;
using testing::Key;
using testing::Op;
using testing::Scan;
using testing::Update;

// Records of 12 bytes: key 0 = bytes 0-5 (unique), key 1 = bytes 6-11 (duplicates).
FileSpec TwoKeys() {
  FileSpec spec;
  spec.record_length = 12;
  spec.keys = {Key(0, 6), Key(6, 6, kKeyDuplicates | kKeyModifiable)};
  return spec;
}

std::string Record(int number) {
  char text[32];
  std::snprintf(text, sizeof text, "%06d%06d", number, number % 7);
  return text;
}

// A child process that runs body and then waits to be killed (or exits with body's result).
pid_t Child(int (*body)(const std::string&, int), const std::string& path, int report_fd,
            bool wait_to_be_killed) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  int code = body(path, report_fd);
  if (wait_to_be_killed) {
    for (;;) pause();
  }
  _exit(code);
}

void Kill(pid_t pid) {
  kill(pid, SIGKILL);
  int status;
  waitpid(pid, &status, 0);
}

int LockRecordTwo(const std::string& path, int report_fd) {
  std::unique_ptr<File> file = testing::OpenOrDie(path);
  char status = file == nullptr
                    ? 99
                    : static_cast<char>(Get(*file, Op::kLock, 0, "000002") == Record(2) ? 0 : 1);
  if (write(report_fd, &status, 1) != 1) _exit(2);
  file.release();  // the lock must outlive this function: the process keeps it until killed
  return 0;
}

// On every engine (kEngines): the processes share the file as workstations share it.
class ProcessTest : public ::testing::TestWithParam<testing::EngineCase> {
 protected:
  void SetUp() override {
    std::string skip = testing::UseEngine(GetParam(), dir_.path());
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_EQ(EngineAt(path_).Create(path_, TwoKeys()), kOk);
    file_ = testing::OpenOrDie(path_);
    ASSERT_NE(file_, nullptr);
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(Insert(*file_, Record(i)), kOk);
  }
  ov::testing::TempDir dir_;
  std::string path_ = dir_ / "LOCK.DAT";
  std::unique_ptr<File> file_;
};

TEST_P(ProcessTest, ALockHeldByAnotherProcessLastsUntilItEnds) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = Child(LockRecordTwo, path_, fds[1], /*wait_to_be_killed=*/true);
  close(fds[1]);
  char status = -1;
  ASSERT_EQ(read(fds[0], &status, 1), 1);
  close(fds[0]);
  ASSERT_EQ(status, 0);

  EXPECT_EQ(Get(*file_, Op::kLock, 0, "000002"), "status 84");
  EXPECT_EQ(Get(*file_, Op::kEqual, 0, "000002"), Record(2));  // reading needs no lock
  EXPECT_EQ(Update(*file_, "000002000009"), kRecordInUse);
  EXPECT_EQ(file_->Delete(), kRecordInUse);
  EXPECT_EQ(Get(*file_, Op::kLock, 0, "000003"), Record(3));  // other records are free

  Kill(child);
  // A server ends the killed workstation's session (and its locks) once it sees the
  // connection close, a moment after the process is gone.
  std::string locked;
  for (int tries = 0; tries < 1000; ++tries) {
    if ((locked = Get(*file_, Op::kLock, 0, "000002")) != "status 84") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(locked, Record(2));
  EXPECT_EQ(Update(*file_, "000002000009"), kOk);
  EXPECT_EQ(Scan(*file_, 0), Record(1) + "|000002000009|" + Record(3));
}

TEST_P(ProcessTest, EveryFileHoldsItsOwnLock) {
  auto other = testing::OpenOrDie(path_);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Get(*file_, Op::kLock, 0, "000001"), Record(1));
  EXPECT_EQ(Get(*other, Op::kLock, 0, "000001"), "status 84");
  // The holder may update its locked record and keeps the lock.
  EXPECT_EQ(Update(*file_, "000001000008"), kOk);
  EXPECT_EQ(Get(*other, Op::kLock, 0, "000001"), "status 84");
  // A second locked get moves the single lock.
  EXPECT_EQ(Get(*file_, Op::kLock, 0, "000002"), Record(2));
  EXPECT_EQ(Get(*other, Op::kLock, 0, "000001"), "000001000008");
  EXPECT_EQ(Get(*file_, Op::kLock, 0, "000001"), "status 84");
  EXPECT_EQ(other->Unlock(), kOk);
  EXPECT_EQ(other->Unlock(), kOk);  // nothing locked is fine
  EXPECT_EQ(Get(*file_, Op::kLock, 0, "000001"), "000001000008");
  // Reset releases every lock; closing a File releases its own.
  EXPECT_EQ(EngineAt(path_).Reset(), kOk);
  EXPECT_EQ(Get(*other, Op::kLock, 0, "000001"), "000001000008");
  other.reset();
  EXPECT_EQ(Get(*file_, Op::kLock, 0, "000001"), "000001000008");
}

TEST_P(ProcessTest, AWriteInOneStepKeepsTheLocksOfAnUpdate) {
  if (!file_->writes_in_one_step()) {
    EXPECT_EQ(testing::Write(*file_, Record(4)), kInvalidOperation);
    return;
  }
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = Child(LockRecordTwo, path_, fds[1], /*wait_to_be_killed=*/true);
  close(fds[1]);
  char status = -1;
  ASSERT_EQ(read(fds[0], &status, 1), 1);
  close(fds[0]);
  ASSERT_EQ(status, 0);
  auto other = testing::OpenOrDie(path_);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(Get(*other, Op::kLock, 0, "000003"), Record(3));
  ASSERT_EQ(Get(*file_, Op::kLock, 0, "000001"), Record(1));

  EXPECT_EQ(testing::Write(*file_, "000002000009"), kRecordInUse);  // another process's lock
  EXPECT_EQ(testing::Write(*file_, "000003000009"), kRecordInUse);  // another File's
  EXPECT_EQ(testing::Write(*file_, "000001000009"), kOk);           // its own, kept
  EXPECT_EQ(Get(*other, Op::kLock, 0, "000001"), "status 84");
  EXPECT_EQ(testing::Write(*file_, "000004000009"), kOk);  // none there: an insert
  EXPECT_EQ(testing::Write(*file_, "000004000008"), kOk);
  EXPECT_EQ(Scan(*file_, 0), "000001000009|" + Record(2) + "|" + Record(3) + "|000004000008");
  std::uint8_t stat[File::kStatSize];
  ASSERT_EQ(file_->Stat(stat), kOk);
  EXPECT_EQ(DecodeFixed32(ConstByteSpan(stat).subspan(6)), 4u);
  Kill(child);
}

// Gives record 3 the value `number` on key 1.
int UpdateRecordThree(const std::string& path, int number) {
  std::unique_ptr<File> file = testing::OpenOrDie(path);
  if (file == nullptr || Get(*file, Op::kEqual, 0, "000003").rfind("000003", 0) != 0) return 1;
  char record[32];
  std::snprintf(record, sizeof record, "000003%06d", number);
  return Update(*file, record) == kOk ? 0 : 2;
}

void RunToEnd(pid_t pid) {
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_P(ProcessTest, AStepSeesAnotherProcessesCommitOnceTheReadAheadExpires) {
  testing::LastingReadAhead lasting;
  // Record 2 is current, and record 3 is read ahead.
  EXPECT_EQ(Get(*file_, Op::kFirst, 0), Record(1));
  EXPECT_EQ(Get(*file_, Op::kNext, 0), Record(2));
  ASSERT_NO_FATAL_FAILURE(RunToEnd(Child(UpdateRecordThree, path_, 8, false)));
  // Until the read-ahead expires, a step reads the file as it was when it was fetched.
  EXPECT_EQ(Get(*file_, Op::kNext, 0), Record(3));

  EXPECT_EQ(Get(*file_, Op::kFirst, 0), Record(1));
  EXPECT_EQ(Get(*file_, Op::kNext, 0), Record(2));
  ASSERT_NO_FATAL_FAILURE(RunToEnd(Child(UpdateRecordThree, path_, 9, false)));
  TEST_SetReadAheadLifetime(ReadAheadClock::duration::zero());
  EXPECT_EQ(Get(*file_, Op::kNext, 0), "000003000009");
}

// The engine's own check of the file: "" when it is sound.
std::string Problems(const std::string& path) {
  std::vector<std::string> problems;
  Status status = EngineAt(path).Check(path, &problems);
  if (status != kOk) return "status " + std::to_string(status);
  std::string text;
  for (const std::string& problem : problems) text += problem + "\n";
  return text;
}

TEST_P(ProcessTest, AWriteAfterAnotherProcessChangedTheRecordKeepsEveryKeyTrue) {
  struct Case {
    bool bulk;
    const char* other_write;  // what the other process's write of record 3 ends with
  };
  for (const Case& c : {Case{false, "done"}, Case{true, "refused"}}) {
    SCOPED_TRACE(c.bulk ? "in bulk work" : "alone");
    ASSERT_EQ(Get(*file_, Op::kEqual, 0, "000003").substr(0, 6), "000003");
    ASSERT_EQ(Update(*file_, Record(3)), kOk);
    if (c.bulk) {
      ASSERT_EQ(file_->BeginBulk(), kOk);
    }
    ASSERT_EQ(Get(*file_, Op::kEqual, 0, "000003"), Record(3));
    // Another workstation gives record 3 another value of key 1 after it was read here.
    int status = 0;
    const pid_t child = Child(UpdateRecordThree, path_, 9, false);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) == 0 ? "done" : "refused", std::string(c.other_write));
    EXPECT_EQ(Update(*file_, "000003000005"), kOk);
    if (c.bulk) {
      ASSERT_EQ(file_->EndBulk(), kOk);
    }
    EXPECT_EQ(Problems(path_), "");
    EXPECT_EQ(Scan(*file_, 1), Record(1) + "|" + Record(2) + "|000003000005");
  }
}

int InsertMany(const std::string& path, int first) {
  std::unique_ptr<File> file = testing::OpenOrDie(path);
  if (file == nullptr) return 1;
  for (int i = first; i < first + 300; ++i) {
    Status status;
    // 85 is retried, as the record manager interface does.
    for (int attempt = 0; (status = Insert(*file, Record(i))) == kFileInUse && attempt < 1000;) {
      ++attempt;
    }
    if (status != kOk) return 2;
  }
  return 0;
}

TEST_P(ProcessTest, ProcessesInsertingAtOnceLoseNothing) {
  std::vector<pid_t> children;
  for (int first : {1000, 2000, 3000}) {
    pid_t pid = fork();
    if (pid == 0) _exit(InsertMany(path_, first));
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::string expected = Record(1) + "|" + Record(2) + "|" + Record(3);
  for (int first : {1000, 2000, 3000}) {
    for (int i = first; i < first + 300; ++i) expected += "|" + Record(i);
  }
  EXPECT_EQ(Scan(*file_, 0), expected);
}

// Record 1 holding a number in its key 1.
std::string CounterRecord(int number) {
  char text[32];
  std::snprintf(text, sizeof text, "000001%06d", number);
  return text;
}

// Adds 1 to the number in record 1's key 1, `times` times, each under record 1's lock.
int IncrementUnderLock(const std::string& path, int times) {
  std::unique_ptr<File> file = testing::OpenOrDie(path);
  if (file == nullptr) return 1;
  for (int i = 0; i < times; ++i) {
    std::string record;
    // 84 and 85 are tried again, as the callers of the record manager interface do.
    do {
      record = Get(*file, Op::kLock, 0, "000001");
    } while (record == "status 84" || record == "status 85");
    if (record.size() != 12) return 2;
    Status status;
    do {
      status = Update(*file, CounterRecord(std::stoi(record.substr(6)) + 1));
    } while (status == kFileInUse);
    if (status != kOk || file->Unlock() != kOk) return 3;
  }
  return 0;
}

TEST_P(ProcessTest, IncrementsUnderALockAreNeverLost) {
  ASSERT_EQ(Get(*file_, Op::kEqual, 0, "000001"), Record(1));
  ASSERT_EQ(Update(*file_, CounterRecord(0)), kOk);
  constexpr int kProcesses = 8;
  constexpr int kTimes = 150;
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    pid_t pid = fork();
    if (pid == 0) _exit(IncrementUnderLock(path_, kTimes));
    children.push_back(pid);
  }
  for (pid_t pid : children) ASSERT_NO_FATAL_FAILURE(RunToEnd(pid));
  EXPECT_EQ(Get(*file_, Op::kEqual, 0, "000001"), CounterRecord(kProcesses * kTimes));
}

// Inserts records from 10000 on, reporting each committed one through report_fd.
int InsertAndReport(const std::string& path, int report_fd) {
  std::unique_ptr<File> file = testing::OpenOrDie(path);
  if (file == nullptr) return 1;
  for (int i = 10000;; ++i) {
    if (Insert(*file, Record(i)) != kOk) return 2;
    if (write(report_fd, &i, sizeof i) != sizeof i) return 3;
  }
}

TEST_P(ProcessTest, KilledWriterLosesNoCommittedRecord) {
  file_.reset();
  for (int kill_after : {1, 150, 700}) {
    SCOPED_TRACE("killed after " + std::to_string(kill_after) + " records");
    ASSERT_EQ(EngineAt(path_).Create(path_, TwoKeys()), kOk);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = Child(InsertAndReport, path_, fds[1], /*wait_to_be_killed=*/false);
    close(fds[1]);
    int number = 0;
    std::vector<int> reported;
    while (static_cast<int>(reported.size()) < kill_after &&
           read(fds[0], &number, sizeof number) == sizeof number) {
      reported.push_back(number);
    }
    Kill(child);
    while (read(fds[0], &number, sizeof number) == sizeof number) reported.push_back(number);
    close(fds[0]);
    ASSERT_GE(static_cast<int>(reported.size()), kill_after);

    ASSERT_EQ(Problems(path_), "");
    auto file = testing::OpenOrDie(path_);
    ASSERT_NE(file, nullptr);
    std::string expected;
    for (int i : reported) expected += (expected.empty() ? "" : "|") + Record(i);
    // The record being inserted when the child died may have been committed unreported.
    std::string scan = Scan(*file, 0);
    if (scan != expected) expected += "|" + Record(reported.back() + 1);
    EXPECT_EQ(scan, expected);
    // Key 1 holds the same records.
    std::string on_key_1 = Scan(*file, 1);
    EXPECT_EQ(std::count(on_key_1.begin(), on_key_1.end(), '|'),
              std::count(scan.begin(), scan.end(), '|'));
  }
}

// In bulk work gives record 2 another value and deletes record 1, both found free, and tries
// record 3, which the parent holds; reports through report_fd, then commits once a byte
// arrives on go_fd. Exits 0 when record 3 was refused and the rest done.
int ChangeInBulkThenWait(const std::string& path, int report_fd, int go_fd) {
  std::unique_ptr<File> file = testing::OpenOrDie(path);
  if (file == nullptr || file->BeginBulk() != kOk) return 1;
  if (Get(*file, Op::kEqual, 0, "000003") != Record(3)) return 2;
  const bool refused = Update(*file, "000003000008") == kRecordInUse;
  if (Get(*file, Op::kEqual, 0, "000002") != Record(2) || Update(*file, "000002000005") != kOk)
    return 3;
  if (Get(*file, Op::kEqual, 0, "000001") != Record(1) || file->Delete() != kOk) return 4;
  char byte = 0;
  if (write(report_fd, &byte, 1) != 1 || read(go_fd, &byte, 1) != 1) return 5;
  if (file->EndBulk() != kOk) return 6;
  return refused ? 0 : 7;
}

TEST_P(ProcessTest, NoLockReadsARecordAnotherProcessChangedBeforeItsChangeIsCommitted) {
  ASSERT_EQ(Get(*file_, Op::kLock, 0, "000003"), Record(3));
  int report[2], go[2];
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  if (child == 0) _exit(ChangeInBulkThenWait(path_, report[1], go[0]));
  close(report[1]);
  close(go[0]);
  char byte = 0;
  ASSERT_EQ(read(report[0], &byte, 1), 1);
  // The changes are made but not committed: a lock taken now must not read the records as
  // they were, also through a File opened for reading only.
  auto locker = testing::OpenOrDie(path_);
  ASSERT_NE(locker, nullptr);
  auto reader = testing::OpenOrDie(path_, kOpenReadOnly);
  ASSERT_NE(reader, nullptr);
  for (File* file : {locker.get(), reader.get()}) {
    for (const char* key : {"000002", "000001"}) {
      SCOPED_TRACE(key);
      const std::string got = Get(*file, Op::kLock, 0, key);
      EXPECT_TRUE(got == "status 84" || got == "status 85") << got;
    }
  }
  ASSERT_EQ(write(go[1], &byte, 1), 1);
  close(go[1]);
  close(report[0]);
  ASSERT_NO_FATAL_FAILURE(RunToEnd(child));
  EXPECT_EQ(Get(*reader, Op::kLock, 0, "000002"), "000002000005");
  EXPECT_EQ(Update(*reader, "000002000006"), kAccessDenied);
  EXPECT_EQ(reader->Unlock(), kOk);
  EXPECT_EQ(Get(*locker, Op::kLock, 0, "000002"), "000002000005");
  EXPECT_EQ(Get(*locker, Op::kLock, 0, "000001"), "status 4");
  EXPECT_EQ(Scan(*file_, 0), "000002000005|" + Record(3));
}

INSTANTIATE_TEST_SUITE_P(Engines, ProcessTest, ::testing::ValuesIn(testing::kEngines),
                         testing::EngineName);

}  // namespace
}  // namespace ov::recman
