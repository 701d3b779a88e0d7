// The lines an activity listing is made of: the work-file lines of one activity (activity,
// contact, follow-up, completion and comment lines, the separator before each further
// activity and the end line) and how each line is shown on its row.
//
// Text of the lines (positions within the 82 text bytes):
//   activity    0 date as shown, 10 code, 13 its description (20), 33 the amount (7.2);
//               the line's last byte (91) is 'I' while its follow-up is open
//   follow-up   0 date, 10 code, 13 its description (20), 33 account rep, 36 its description
//   completion  0 completed-on date, 10 completed by, 13 its description (20)
//   comment     the comment line, trailing blanks removed
//   contact     "%35.35s%20.20s%4.4s": name line, phone as shown, the 4 bytes at offset 184;
//               "Record %10.10s Not Found%8s" when the contact is missing
//   separator   78 characters 196; the end line too

#ifndef OV_ACTIVITIES_ACTIVITY_LINES_H_
#define OV_ACTIVITIES_ACTIVITY_LINES_H_

#include <map>
#include <string>
#include <string_view>

#include "activities/activity_work_file.h"
#include "records/activity_record.h"
#include "store/record_manager.h"

namespace ov::activities {

// The kind characters of one listing's lines.
struct LineKinds {
  char activity, contact, follow_up, completion, comment, separator, end;
};
constexpr LineKinds kContactListingKinds{'0', '\0', '1', '2', '3', '4', '5'};
constexpr LineKinds kCompanyListingKinds{'0', '1', '2', '3', '4', '5', '6'};

// The 'I' of an activity line.
constexpr std::size_t kOpenMarkOffset = kWorkLineSize - 1;
constexpr Byte kOpenMark = 'I';

// The descriptions of codes in P3.DAT, each read once.
class CodeDescriptions {
 public:
  explicit CodeDescriptions(store::Handle codes) : codes_(codes) {}
  // The description of `code` of `kind`: "" for a blank code or one P3.DAT does not hold.
  // File errors other than 4 go to the file-error screen (operation "read").
  const std::string& Of(char kind, std::string_view code);

 private:
  store::Handle codes_;
  std::map<std::string, std::string> known_;
};

// The name line of a contact: prefix, first name, middle initial + ".", last name, each
// trimmed and followed by one blank when not empty, padded to 65; 65 blanks when first name,
// middle initial and last name are all empty.
std::string ContactNameLine(ConstByteSpan contact);

// The activity line of `activity`. An amount outside +-9999999 is shown, and set in
// `activity`, as 0.
WorkLine ActivityLine(const LineKinds& kinds, records::ActivityWorkingForm& activity,
                      CodeDescriptions& codes);
WorkLine FollowUpLine(const LineKinds& kinds, const records::ActivityWorkingForm& activity,
                      CodeDescriptions& codes);
WorkLine CompletionLine(const LineKinds& kinds, const records::ActivityWorkingForm& activity,
                        CodeDescriptions& codes);
WorkLine CommentLine(const LineKinds& kinds, const records::ActivityWorkingForm& activity,
                     std::string_view text);
WorkLine SeparatorLine(const LineKinds& kinds, const records::ActivityWorkingForm& activity);
WorkLine EndLine(const LineKinds& kinds);
// The contact line of an activity; `contact` empty when its contact is missing.
WorkLine ContactLine(const LineKinds& kinds, const records::ActivityWorkingForm& activity,
                     ConstByteSpan contact);

// The 78 characters shown for a line from column 1 of its row.
std::string ShownLine(const LineKinds& kinds, const WorkLine& line);

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_ACTIVITY_LINES_H_
