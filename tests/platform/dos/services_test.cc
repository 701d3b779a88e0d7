#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/dos/environment.h"
#include "platform/dos/host_error.h"
#include "platform/dos/regular_file.h"
#include "platform/dos/streams.h"
#include "testing/temp_dir.h"

namespace ov::dos {
namespace {

TEST(EnvironmentTest, GetEnv) {
  setenv("OV_TEST_VARIABLE", "value", 1);
  EXPECT_EQ(GetEnv("OV_TEST_VARIABLE"), "value");
  setenv("OV_TEST_VARIABLE", "", 1);
  EXPECT_EQ(GetEnv("OV_TEST_VARIABLE"), "");
  unsetenv("OV_TEST_VARIABLE");
  EXPECT_EQ(GetEnv("OV_TEST_VARIABLE"), std::nullopt);
}

TEST(StreamsTest, OpenCloseAndCloseAll) {
  ov::testing::TempDir dir;
  ClearLastHostError();
  EXPECT_EQ(OpenStream(dir.path().string() + "\\MISSING.TXT", "rb"), nullptr);
  EXPECT_EQ(LastHostError(), ENOENT);
  EXPECT_FALSE(HostErrorText(ENOENT).empty());

  std::FILE* a = OpenStream(dir.path().string() + "\\A.TXT", "wb");
  std::FILE* b = OpenStream(dir.path().string() + "\\B.TXT", "wb");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::fputs("text", a);
  EXPECT_EQ(CloseStream(b), 0);
  EXPECT_EQ(CloseAllStreams(), 1);  // a only: b was closed already
  EXPECT_EQ(CloseStream(a), 0);     // closed by CloseAllStreams: left alone
  EXPECT_EQ(std::filesystem::file_size(dir / "A.TXT"), 4u);  // flushed on close
}

TEST(RegularFileTest, OnlyRegularFilesOpenAndNoneIsInherited) {
  ov::testing::TempDir dir;
  const std::string file = (dir / "F.DAT");
  const std::string fifo = (dir / "FIFO");
  std::ofstream(file) << "x";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  int fd = OpenRegularFile(file, O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  EXPECT_FALSE(fcntl(fd, F_GETFL) & O_NONBLOCK);
  close(fd);

  struct Case {
    std::string path;
    int flags, error;
  };
  const Case cases[] = {
      {dir.path().string(), O_RDONLY, EISDIR},
      {fifo, O_RDONLY, ENODEV},  // refused at once, not waited on for a writer
      {"/dev/null", O_RDWR, ENODEV},
      {(dir / "MISSING"), O_RDONLY, ENOENT},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_EQ(OpenRegularFile(c.path, c.flags), -1) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
  }
  EXPECT_EQ(CheckRegularFile(file), 0);
  EXPECT_EQ(CheckRegularFile((dir / "MISSING")), 0);
  EXPECT_EQ(CheckRegularFile(dir.path().string()), EISDIR);
  EXPECT_EQ(CheckRegularFile(fifo), ENODEV);
  EXPECT_EQ(OpenErrorText(EISDIR), "is a directory");

  std::FILE* stream = OpenStream(fifo, "rb");
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(LastHostError(), ENODEV);
  stream = OpenStream(file, "ab");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(fcntl(fileno(stream), F_GETFD) & FD_CLOEXEC);
  EXPECT_EQ(CloseStream(stream), 0);
}

TEST(RegularFileTest, FilesAreWrittenNeverThroughALink) {
  ov::testing::TempDir dir;
  const std::string file = dir / "F.DAT", link = dir / "LINK";
  std::ofstream(file) << "kept";
  std::filesystem::create_symlink(file, link);

  errno = 0;
  EXPECT_EQ(OpenFileToWrite(link, O_WRONLY | O_TRUNC), -1);
  EXPECT_EQ(errno, ELOOP);
  EXPECT_EQ(OpenErrorText(ELOOP), "is a symbolic link");
  for (const char* mode : {"wb", "ab", "r+b"}) {
    EXPECT_EQ(OpenStream(link, mode), nullptr) << mode;
    EXPECT_EQ(LastHostError(), ELOOP) << mode;
  }
  EXPECT_EQ(std::filesystem::file_size(file), 4u);
  // Reading follows a link, and a file is written under its own name.
  std::FILE* stream = OpenStream(link, "rb");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(CloseStream(stream), 0);
  const int fd = OpenFileToWrite(file, O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  close(fd);
}

}  // namespace
}  // namespace ov::dos
