/*
 * Builds CSV text from a heading row and data rows, then has Python's csv module read it back, so
 * that quoting is judged by an independent parser.
 */
#include "documents/merge_data.h"

#include "documents/document_file.h"
#include "documents_fixture.h"

namespace ov::documents {
namespace {

TEST_F(DocumentsTest, MergeDataIsReadBackByPythonsCsvModule) {
  MergeData data({"Last name", "Company \"main\"", "Notes"});
  data.AddRow({"M\x81ller", "Smith, Jones & \"Co\"", "two\r\nlines\tand a bell\a"});
  // Rows are fitted to the three headings: this one gains an empty field, the next loses its
  // fourth.
  data.AddRow({"", "only two"});
  data.AddRow({"a", "b", "c", "left out"});
  EXPECT_EQ(data.rows(), 3);
  const std::string path = dir_ / "merge.csv";
  ASSERT_EQ(WriteWholeFile(path, data.text()), 0);
  EXPECT_EQ(Samples({"csv", path}),
            "[\"Last name\", \"Company \\\"main\\\"\", \"Notes\"]\n"
            "[\"Müller\", \"Smith, Jones & \\\"Co\\\"\", \"twolinesand a bell\"]\n"
            "[\"\", \"only two\", \"\"]\n"
            "[\"a\", \"b\", \"c\"]\n");
  EXPECT_EQ(data.text().substr(0, 36), "Last name,\"Company \"\"main\"\"\",Notes\r\n");
}

}  // namespace
}  // namespace ov::documents
