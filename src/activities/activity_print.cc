#include "activities/activity_print.h"

#include <cstdio>
#include <string>
#include <vector>

#include "activities/activity_files.h"
#include "external/output.h"
#include "external/printer_records.h"
#include "external/printer_selection.h"
#include "forms/formats.h"
#include "messages/messages.h"
#include "records/code_record.h"
#include "records/contact_record.h"
#include "session/session.h"

namespace ov::activities {
namespace {

constexpr int kPrinterLines = 59;
constexpr int kScreenLines = 20;

std::string Date(ConstByteSpan record, const layout::Field& field) {
  return forms::FormatDate(layout::Bytes(record, field));
}

std::string Formatted(const char* format, const std::string& a, const std::string& b = "",
                      const std::string& c = "") {
  char text[160];
  std::snprintf(text, sizeof text, format, a.c_str(), b.c_str(), c.c_str());
  return text;
}

// A description as the code record holds it: blank-padded to its 20 characters, so that the
// formats take its first characters left-aligned.
std::string Padded(std::string description) {
  description.resize(20, ' ');
  return description;
}

// The lines that start every page.
std::vector<std::string> PageHead(const records::ActivityWorkingForm& activity,
                                  ConstByteSpan contact, CodeDescriptions& codes) {
  const std::string number = layout::GetText(activity, records::activity::kContactNumber);
  std::string name, company, phone;
  if (contact.empty()) {
    char missing[64];
    std::snprintf(missing, sizeof missing, "Record %10.10s Not Found%8s", number.c_str(), "");
    name = missing;
  } else {
    name = ContactNameLine(contact);
    name.erase(name.find_last_not_of(' ') + 1);
    company = layout::GetText(contact, records::contact::kCompanyName);
    phone = forms::FormatPhone(layout::Bytes(contact, records::contact::kCompanyPhone));
  }
  const std::string code = layout::GetText(activity, records::activity::kActivityCode);
  const std::string follow_up = layout::GetText(activity, records::activity::kFollowUpCode);
  const std::string rep = layout::GetText(activity, records::activity::kAccountRep);
  const std::string by = layout::GetText(activity, records::activity::kCompletedBy);
  return {
      Formatted("Company: %30.30s Name: %s", company, name),
      Formatted(" Record: %10.10s                    Phone: %s", number, phone),
      Formatted("      Activity: %s", Date(activity, records::activity::kActivityDate)) +
          Formatted(" Code: %3.3s %18.18s", code, Padded(codes.Of(records::kActivityCodes, code))) +
          Formatted(
              " Amount: %s",
              forms::FormatNumber(7, 2, layout::GetDouble(activity, records::activity::kAmount))),
      Formatted("  Follow-up On: %s", Date(activity, records::activity::kFollowUpDate)) +
          Formatted(" Code: %3.3s %20.20s", follow_up,
                    Padded(codes.Of(records::kFollowUpCodes, follow_up))) +
          Formatted("  Rep: %3.3s %13.13s", rep, Padded(codes.Of(records::kAccountReps, rep))),
      Formatted("  Completed On: %s", Date(activity, records::activity::kCompletedOn)) +
          Formatted("%23s Completed By: %3.3s %13.13s", "", by,
                    Padded(codes.Of(records::kAccountReps, by))),
  };
}

// The comment lines as printed: a run of empty lines becomes one.
std::vector<std::string> CommentLines(const records::ActivityWorkingForm& activity) {
  std::vector<std::string> lines;
  for (int i = 0; i < records::kCommentLines; ++i) {
    std::string line = records::CommentLine(activity, i);
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty() && !lines.empty() && lines.back().empty()) continue;
    lines.push_back(std::move(line));
  }
  return lines;
}

bool Stopped() { return TheSession().abort_flag != 0; }

}  // namespace

void PrintActivity(const records::ActivityWorkingForm& activity, ConstByteSpan contact,
                   CodeDescriptions& codes) {
  if (external::PrinterSelectionScreen(external::kCallerActivity) != console::FunctionKey(9)) {
    return;
  }
  if (external::CheckPrinterReady() == console::kKeyEsc) return;
  const char destination = static_cast<char>(TheSession().printer_definition[0]);
  const bool to_screen = destination == external::kToScreen;
  if (!to_screen && destination != external::kToEmail) {
    (void)messages::ShowOnMessageLine(messages::kMessagePrinting);
  }
  const int page_lines = to_screen ? kScreenLines : kPrinterLines;
  const std::vector<std::string> head = PageHead(activity, contact, codes);
  if (external::OpenOutput() == 0 && !Stopped()) {
    int line = 0;
    for (const std::string& text : head) external::SendLine(text);
    line = static_cast<int>(head.size());
    for (const std::string& text : CommentLines(activity)) {
      if (Stopped()) break;
      if (line >= page_lines) {
        if (external::SendCode(external::kCodePageEnd) == console::kKeyEsc || Stopped()) break;
        for (const std::string& head_line : head) external::SendLine(head_line);
        line = static_cast<int>(head.size());
      }
      external::SendLine(text);
      ++line;
    }
  }
  (void)external::CloseOutput();
}

}  // namespace ov::activities
