#include "platform/dos/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ov::dos {
namespace {

TEST(PathText, JoinPath) {
  struct Case {
    std::string directory, file, path;
  };
  const Case cases[] = {
      {"C:", "X.SYS", "C:X.SYS"},
      {"C:\\DATA   ", "X.SYS", "C:\\DATA\\X.SYS"},
      {"", "X.SYS", "X.SYS"},
      {"    ", "X.SYS", "X.SYS"},
      {"AB", "X.SYS", "ABX.SYS"},
      {"ABC", "X.SYS", "ABC\\X.SYS"},
      {"C:\\", "X.SYS", "C:\\X.SYS"},  // a separator already there is not doubled
      {"C:\\DATA\\", "X.SYS", "C:\\DATA\\X.SYS"},
      {"/srv/ov", "X.SYS", "/srv/ov\\X.SYS"},
      {std::string(70, 'D'), "X", std::string(66, 'D') + "\\X"},  // the first 66 only
      {std::string(60, 'D') + "      EXTRA", "X", std::string(60, 'D') + "\\X"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinPath(c.directory, c.file), c.path) << c.directory;
}

TEST(PathText, NameAndDirectoryParts) {
  struct Case {
    std::string path, directory, name;
  };
  const Case cases[] = {
      {"C:\\DATA\\P1.DAT", "C:\\DATA\\", "P1.DAT"},
      {"C:P1.DAT", "", "P1.DAT"},
      {"P1.DAT", "", "P1.DAT"},
      {"/tmp/x/P1.DAT", "/tmp/x/", "P1.DAT"},  // a host path is split like a DOS one
      {"/srv/ov\\P1.DAT", "/srv/ov\\", "P1.DAT"},
      {"C:\\DATA\\", "C:\\DATA\\", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path;
    EXPECT_EQ(NamePart(c.path), c.name) << c.path;
  }
}

}  // namespace
}  // namespace ov::dos
