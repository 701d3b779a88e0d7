// Templates made by the word processors' own libraries (document_samples.py), merged
// documents read back by them and by the text converters odt2txt and docx2txt.

#ifndef OV_TESTS_DOCUMENTS_DOCUMENTS_FIXTURE_H_
#define OV_TESTS_DOCUMENTS_DOCUMENTS_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace ov::documents {

class DocumentsTest : public ::testing::Test {
 protected:
  // The output of a program run to its end; a failure when it does not end with status 0.
  std::string Run(const std::vector<std::string>& argv) {
    const std::string out = dir_ / "run.out";
    ov::testing::ChildOptions options;
    options.output_file = out;
    const int status = ov::testing::RunProgram(argv, options);
    EXPECT_EQ(status, 0) << argv[0] << ": " << ov::testing::ReadFile(out + ".err");
    return ov::testing::ReadFile(out);
  }
  std::string Samples(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     OV_SOURCE_DIR "/tests/documents/document_samples.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv);
  }
  // The template letter of `extension` ("odt", "docx"), made in the test's directory.
  std::string MakeTemplate(const std::string& extension) {
    const std::string path = dir_ / ("template." + extension);
    Samples({"make", extension, path});
    return path;
  }

  ov::testing::TempDir dir_;
};

}  // namespace ov::documents

#endif  // OV_TESTS_DOCUMENTS_DOCUMENTS_FIXTURE_H_
