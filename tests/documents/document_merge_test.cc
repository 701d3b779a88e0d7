/*
 * Merges contacts into ODT and DOCX letters and reads the results back with outside programs, so
 * that the merge is not judged by its own reader. A template made by the fixture is read, contacts
 * are added in order through value functions, and the finished bytes are written to a file. That
 * file is then checked twice: as plain text from a converter, and run by run through
 * document_samples.py. Two further tests convert a template to PDF, with LibreOffice and without
 * it on PATH.
 */
#include "documents/document_merge.h"

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <sstream>

#include "documents/document_file.h"
#include "documents/pdf_conversion.h"
#include "documents_fixture.h"

namespace ov::documents {
namespace {

struct Contact {
  std::string last_name, company, rep_title;
};

// A contact's values as the merge engine gives them, in stored text: 33 the last name, 22 the
// company, 30.2 the representative's title, anything else empty; U upper-cases.
FieldText ValuesOf(const Contact& c) {
  return [c](const merge::Placeholder& p) {
    // Placeholder 30 needs its sub-field too: 30.2 gives the title, 30.1 an empty string.
    std::string value = p.number == 33                       ? c.last_name
                        : p.number == 22                     ? c.company
                        : p.number == 30 && p.sub_field == 2 ? c.rep_title
                                                             : "";
    if (p.upper) {
      // The cast matters: 0x81 is negative in a signed char, and toupper is defined only for
      // unsigned char values and EOF. In the C locale the byte comes back unchanged, hence MüLLER
      // in the expected text.
      for (char& ch : value) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return value;
  };
}

// ü is 0x81 in code page 437.
const Contact kMuller = {"M\x81ller <&> \"Co\"", "Acme & Sons", "Sales"};

class DocumentMergeTest : public DocumentsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The contacts merged into one document of the template, written; its path.
  std::string Merge(const std::vector<Contact>& contacts) {
    // Failures are reported with EXPECT because ASSERT returns without a value and cannot stand in
    // a function that returns a string.
    DocumentTemplate source;
    EXPECT_EQ(source.Read(MakeTemplate(GetParam())), TemplateStatus::kOk);
    EXPECT_STREQ(source.extension(), GetParam());
    DocumentMerge merge(source);
    for (const Contact& c : contacts) merge.AddContact(ValuesOf(c));
    std::string bytes;
    EXPECT_TRUE(merge.Finish(&bytes));
    const std::string path = dir_ / (std::string("merged.") + GetParam());
    EXPECT_EQ(WriteWholeFile(path, bytes), 0);
    return path;
  }
  bool odt() const { return std::string_view(GetParam()) == "odt"; }
  std::string PlainText(const std::string& path) {
    // Without wrapping, an expected sentence can be searched for as one string.
    if (odt()) return Run({"/usr/bin/odt2txt", "--width=-1", "--encoding=UTF-8", path});
    return Run({"/usr/bin/docx2txt", path, "-"});
  }
  // The runs of one contact's letter as document_samples.py reads them; `new_page` when it
  // starts a new page (Word: with a page-break run of its own before the first).
  std::string Letter(const std::string& name, const std::string& company, const std::string& rep,
                     bool new_page) {
    std::string upper = name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // A bar separates runs. The value goes into the run where the field began and the field's
    // other runs stay, now empty: "Dear |Adams|||,".
    return std::string(new_page ? "=== page ===\n" : "") + (new_page && !odt() ? "|" : "") +
           "Dear |" + name + "|||,\n" + "Company: " + company + "\n" +
           "Kept [see attached] and [x] and [|123456]\n" + "Sub " + rep + "| " + upper +
           "|| done\n";
  }
};

TEST_P(DocumentMergeTest, FieldsSplitAcrossRunsGoIntoTheirFirstRun) {
  const std::string path = Merge({kMuller});
  const std::string text = PlainText(path);
  for (const char* expected :
       {"Dear Müller <&> \"Co\",", "Company: Acme & Sons",
        "Kept [see attached] and [x] and [123456]", "Sub Sales MüLLER <&> \"CO\" done"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  }
  EXPECT_EQ(text.find("Gone"), std::string::npos) << "the empty [25?] leaves its paragraph out";

  const std::string letter = Letter("Müller <&> \"Co\"", "Acme & Sons", "Sales", false);
  // The Word sample has table cells and a header besides the letter, so its reading has lines that
  // the ODT's lacks.
  EXPECT_EQ(Samples({"read", path}), odt() ? "first entry: mimetype stored plain\n" + letter
                                           : letter + "cell: 1 \ncell: 1 Müller <&> \"Co\"\n" +
                                                 "header: Ref Müller <&> \"Co\"\n");
}

TEST_P(DocumentMergeTest, EachContactAfterTheFirstStartsANewPage) {
  const std::string path =
      Merge({{"Adams", "A Co", "T1"}, {"Baker", "B Co", "T2"}, {"Clark", "C Co", "T3"}});
  const std::string text = PlainText(path);
  const std::size_t adams = text.find("Dear Adams"), baker = text.find("Dear Baker"),
                    clark = text.find("Dear Clark");
  // Checking Clark alone is enough: npos is the largest size_t, so a missing Adams or Baker fails
  // the comparison that puts it before a later name.
  ASSERT_NE(clark, std::string::npos) << text;
  EXPECT_LT(adams, baker);
  EXPECT_LT(baker, clark);

  const std::string letters = Letter("Adams", "A Co", "T1", false) +
                              Letter("Baker", "B Co", "T2", true) +
                              Letter("Clark", "C Co", "T3", true);
  // The table is repeated for each contact, but the header appears once, with the first contact's
  // name.
  EXPECT_EQ(Samples({"read", path}),
            odt() ? "first entry: mimetype stored plain\n" + letters
                  : letters + "cell: 1 \ncell: 1 Adams\ncell: 1 \ncell: 1 Baker\n" +
                        "cell: 1 \ncell: 1 Clark\nheader: Ref Adams\n");
}

INSTANTIATE_TEST_SUITE_P(Formats, DocumentMergeTest, ::testing::Values("odt", "docx"));

// Whether a program is on PATH.
bool OnPath(const std::string& program) {
  std::istringstream path(getenv("PATH") ? getenv("PATH") : "");
  for (std::string dir; std::getline(path, dir, ':');) {
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

TEST_F(DocumentsTest, PdfConversionSaysWhenLibreOfficeIsMissing) {
  const std::string document = MakeTemplate("odt");
  // Copied, since setenv may overwrite the text that getenv points to.
  const std::string saved = getenv("PATH");
  // The test's own directory holds no soffice, so the search finds nothing.
  setenv("PATH", dir_.path().c_str(), 1);
  std::string pdf;
  const PdfStatus status = ConvertToPdf(document, dir_.path().string(), &pdf);
  // Put back before the check, so that later tests in this process find their programs.
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(status, PdfStatus::kNoConverter);
}

TEST_F(DocumentsTest, PdfConversionByLibreOffice) {
  if (!OnPath("soffice")) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  const std::string document = MakeTemplate("docx");
  std::string pdf;
  ASSERT_EQ(ConvertToPdf(document, dir_.path().string(), &pdf), PdfStatus::kConverted);
  EXPECT_EQ(pdf, dir_ / "template.pdf");
  EXPECT_EQ(ov::testing::ReadFile(pdf).substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace ov::documents
