#include "activities/activity_lines.h"

#include <cstdio>

#include "activities/activity_files.h"
#include "forms/formats.h"
#include "records/code_record.h"
#include "records/contact_record.h"

namespace ov::activities {
namespace {

constexpr std::size_t kShownWidth = 78;
constexpr std::size_t kNameLineWidth = 65;
constexpr double kLargestAmount = 9999999;
constexpr Byte kSeparatorCharacter = 196;
constexpr char kEndTitle[] = " End of Activity Listing ";
constexpr std::size_t kEndTitleColumn = 2;  // column 3 of the row

// The phone extension: the first 4 bytes after the company phone.
constexpr std::size_t kPhoneExtensionOffset = records::contact::kCompanyBlockRest.offset;
constexpr std::size_t kPhoneExtensionWidth = 4;

std::string Trimmed(std::string text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  text.erase(0, start);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Field(ConstByteSpan record, const layout::Field& field) {
  return Trimmed(layout::GetText(record, field));
}

std::string Date(ConstByteSpan record, const layout::Field& field) {
  return forms::FormatDate(layout::Bytes(record, field));
}

// A line of the activity with its kind; the text blank.
WorkLine NewLine(char kind, const records::ActivityWorkingForm& activity) {
  WorkLine line{};
  layout::PutText(
      line, kLineActivity,
      ActivityKey(activity).substr(records::activity::kContactNumber.width, kLineActivity.width));
  line[kLineKindOffset] = static_cast<Byte>(kind);
  layout::PutText(line, kLineText, "");
  return line;
}

// Writes `text` into the line's text from position `at`, cut at the text's end.
void Put(WorkLine& line, std::size_t at, std::string_view text) {
  const ByteSpan bytes = layout::Bytes(ByteSpan(line), kLineText);
  for (std::size_t i = 0; i < text.size() && at + i < bytes.size(); ++i) {
    bytes[at + i] = static_cast<Byte>(text[i]);
  }
}

std::string Text(const WorkLine& line) {
  const ConstByteSpan bytes = layout::Bytes(ConstByteSpan(line), kLineText);
  return std::string(bytes.begin(), bytes.end());
}

// `width` characters of the text from `at`.
std::string Part(const std::string& text, std::size_t at, std::size_t width) {
  std::string part = at < text.size() ? text.substr(at, width) : "";
  part.resize(width, ' ');
  return part;
}

std::string Separator() { return std::string(kShownWidth, static_cast<char>(kSeparatorCharacter)); }

}  // namespace

const std::string& CodeDescriptions::Of(char kind, std::string_view code) {
  static const std::string kNone;
  if (IsEmptyText(ConstByteSpan(reinterpret_cast<const Byte*>(code.data()), code.size()))) {
    return kNone;
  }
  // Known by the kind and the code as given: building the record key costs more than the look.
  std::string seen(1, kind);
  seen += code;
  const auto known = known_.find(seen);
  if (known != known_.end()) return known->second;
  std::string description;
  std::array<Byte, 1024> record{};
  const store::Status status = store::ReportFileError(
      "read", codes_, store::ReadRecord(codes_, records::CodeKey(kind, code), record));
  if (status == 0) description = records::CodeDescription(record);
  return known_.emplace(std::move(seen), std::move(description)).first->second;
}

std::string ContactNameLine(ConstByteSpan contact) {
  const std::string first = Field(contact, records::contact::kFirstName);
  const std::string middle = Field(contact, records::contact::kMiddleInitial);
  const std::string last = Field(contact, records::contact::kLastName);
  std::string line;
  if (!first.empty() || !middle.empty() || !last.empty()) {
    const std::string prefix = Field(contact, records::contact::kNamePrefix);
    if (!prefix.empty()) line += prefix + " ";
    if (!first.empty()) line += first + " ";
    if (!middle.empty()) line += middle + ". ";
    if (!last.empty()) line += last + " ";
  }
  line.resize(kNameLineWidth, ' ');
  return line;
}

WorkLine ActivityLine(const LineKinds& kinds, records::ActivityWorkingForm& activity,
                      CodeDescriptions& codes) {
  WorkLine line = NewLine(kinds.activity, activity);
  const std::string code = layout::GetText(activity, records::activity::kActivityCode);
  double amount = layout::GetDouble(activity, records::activity::kAmount);
  if (!(amount >= -kLargestAmount && amount <= kLargestAmount)) {
    amount = 0;
    layout::PutDouble(activity, records::activity::kAmount, amount);
  }
  Put(line, 0, Date(activity, records::activity::kActivityDate));
  Put(line, 10, code);
  Put(line, 13, Part(codes.Of(records::kActivityCodes, code), 0, 20));
  Put(line, 33, forms::FormatNumber(7, 2, amount));
  const bool open =
      !IsEmptyText(layout::Bytes(ConstByteSpan(activity), records::activity::kFollowUpDate)) &&
      IsEmptyText(layout::Bytes(ConstByteSpan(activity), records::activity::kCompletedOn));
  line[kOpenMarkOffset] = open ? kOpenMark : ' ';
  return line;
}

WorkLine FollowUpLine(const LineKinds& kinds, const records::ActivityWorkingForm& activity,
                      CodeDescriptions& codes) {
  WorkLine line = NewLine(kinds.follow_up, activity);
  const std::string code = layout::GetText(activity, records::activity::kFollowUpCode);
  const std::string rep = layout::GetText(activity, records::activity::kAccountRep);
  Put(line, 0, Date(activity, records::activity::kFollowUpDate));
  Put(line, 10, code);
  Put(line, 13, Part(codes.Of(records::kFollowUpCodes, code), 0, 20));
  Put(line, 33, rep);
  Put(line, 36, Part(codes.Of(records::kAccountReps, rep), 0, 20));
  return line;
}

WorkLine CompletionLine(const LineKinds& kinds, const records::ActivityWorkingForm& activity,
                        CodeDescriptions& codes) {
  WorkLine line = NewLine(kinds.completion, activity);
  const std::string by = layout::GetText(activity, records::activity::kCompletedBy);
  Put(line, 0, Date(activity, records::activity::kCompletedOn));
  Put(line, 10, by);
  Put(line, 13, Part(codes.Of(records::kAccountReps, by), 0, 20));
  return line;
}

WorkLine CommentLine(const LineKinds& kinds, const records::ActivityWorkingForm& activity,
                     std::string_view text) {
  WorkLine line = NewLine(kinds.comment, activity);
  std::string shown(text.substr(0, kShownWidth));
  shown.erase(shown.find_last_not_of(' ') + 1);
  Put(line, 0, shown);
  return line;
}

WorkLine SeparatorLine(const LineKinds& kinds, const records::ActivityWorkingForm& activity) {
  WorkLine line = NewLine(kinds.separator, activity);
  Put(line, 0, Separator());
  return line;
}

WorkLine EndLine(const LineKinds& kinds) {
  WorkLine line{};
  layout::PutText(line, kLineActivity, "");
  line[kLineKindOffset] = static_cast<Byte>(kinds.end);
  layout::PutText(line, kLineText, "");
  Put(line, 0, Separator());
  return line;
}

WorkLine ContactLine(const LineKinds& kinds, const records::ActivityWorkingForm& activity,
                     ConstByteSpan contact) {
  WorkLine line = NewLine(kinds.contact, activity);
  char text[96];
  if (contact.empty()) {
    std::snprintf(text, sizeof text, "Record %10.10s Not Found%8s",
                  layout::GetText(activity, records::activity::kContactNumber).c_str(), "");
  } else {
    const std::string phone =
        forms::FormatPhone(layout::Bytes(contact, records::contact::kCompanyPhone));
    const std::string extension =
        GetText(contact.subspan(kPhoneExtensionOffset, kPhoneExtensionWidth));
    std::snprintf(text, sizeof text, "%35.35s%20.20s%4.4s", ContactNameLine(contact).c_str(),
                  phone.c_str(), extension.c_str());
  }
  Put(line, 0, text);
  return line;
}

std::string ShownLine(const LineKinds& kinds, const WorkLine& line) {
  const char kind = static_cast<char>(line[kLineKindOffset]);
  const std::string text = Text(line);
  std::string shown;
  if (kind == kinds.activity) {
    std::string amount = Part(text, 33, kWorkLineSize - 10 - 33 - 1);
    amount.erase(amount.find_last_not_of(' ') + 1);
    shown = "      Activity: " + Part(text, 0, 10) + " Code: " + Part(text, 10, 3) + " " +
            Part(text, 13, 18) + " Amount: " + amount;
  } else if (kind == kinds.contact && kinds.contact != '\0') {
    shown = "  Contact Name: " + Part(text, 0, 35) + "   Phone: " + Trimmed(Part(text, 35, 20)) +
            Part(text, 55, 4);
  } else if (kind == kinds.follow_up) {
    shown = "  Follow-up On: " + Part(text, 0, 10) + " Code: " + Part(text, 10, 3) + " " +
            Part(text, 13, 18) + " Rep: " + Part(text, 33, 3) + " " + Part(text, 36, 13);
  } else if (kind == kinds.completion) {
    shown = "  Completed On: " + Part(text, 0, 10) + std::string(20, ' ') +
            " Completed By: " + Part(text, 10, 3) + " " + Part(text, 13, 13);
  } else if (kind == kinds.end) {
    shown = text;
    shown.replace(kEndTitleColumn, sizeof kEndTitle - 1, kEndTitle);
  } else {
    shown = text;
  }
  shown.resize(kShownWidth, ' ');
  return shown;
}

}  // namespace ov::activities
