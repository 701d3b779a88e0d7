// A fixture for the steps that print stored letters, over the selection fixture: letters of
// the text form compiled into the demo database and the sent-letter activities read back
// (contacts are changed byte by byte with the selection fixture's Change).

#ifndef OV_TESTS_TASKS_LETTER_FIXTURE_H_
#define OV_TESTS_TASKS_LETTER_FIXTURE_H_

#include <map>
#include <string>
#include <vector>

#include "records/activity_record.h"
#include "selection/selection_fixture.h"
#include "testing/child_process.h"
#include "tools/ovsetup/letter_definitions.h"

namespace ov::tasks {

class LetterTest : public selection::SelectionTest {
 protected:
  // Compiles letters of the text form into the demo's P5.DAT and P6.DAT.
  void DefineLetters(const std::string& text) {
    WriteDefinitions("letters", text);
    ASSERT_EQ(setup::CompileLetters(dir_ / "letters", "SALES"), "");
  }

  // The activities of code `code`: contact number to the date and the comment lines, each
  // without its trailing blanks and after a " / " when there are two.
  static std::multimap<std::string, std::string> SentLetters(const std::string& code = "LTS") {
    std::multimap<std::string, std::string> sent;
    std::string path = "SALES\\P4.DAT";
    store::Handle p4 = 0;
    EXPECT_EQ(store::OpenFile(path, store::kOpenReadOnly, &p4), 0);
    records::ActivityStoredForm stored{};
    (void)store::Start(p4, 0, "");
    while (store::ReadNext(p4, stored) == 0) {
      const records::ActivityWorkingForm a = records::FromStoredForm(stored);
      if (layout::GetText(a, records::activity::kActivityCode) != code) continue;
      std::string text = layout::GetText(a, records::activity::kActivityDate);
      for (int line = 0; line < 2; ++line) {
        std::string comment = records::CommentLine(a, line);
        comment.erase(comment.find_last_not_of(' ') + 1);
        if (!comment.empty()) text += (line == 0 ? " " : " / ") + comment;
      }
      sent.emplace(layout::GetText(a, records::activity::kContactNumber), text);
    }
    (void)store::CloseFile(p4);
    return sent;
  }
};

}  // namespace ov::tasks

#endif  // OV_TESTS_TASKS_LETTER_FIXTURE_H_
