// The printing records: the current printer definition (the session's 820 bytes, kept in the
// comm file), printer definitions and the per-user printer choices of PARM.SYS.
//
// Current printer definition (820 bytes):
//   offset  width   field
//   0       1       destination: '1'-'3' printer port, 'F' file, 'S' screen, 'E' e-mail,
//                   'P' PDF file, blank none chosen
//   1       6       printer id (a printer definition of PARM.SYS)
//   8       30      output file name for 'F'; ">>" anywhere in it means append
//   39      1       ready test: '1' tests the port's status before printing
//   40      26 x 30 printer codes 0-25: a code is its bytes up to the first zero byte
//
// Printer definition (PARM.SYS key "P" + printer id, at least 820 bytes): 0 envelope, 2 key
// (7), 39 ready test, 40 the 780 code bytes, as above.
//
// Printer choices (PARM.SYS key "p" + user id + "xxx", 1120 bytes): 0 envelope, 2 key (7),
// then from 9 one slot of 37 bytes per caller: the first 37 bytes of the current printer
// definition as the user last confirmed them.

#ifndef OV_EXTERNAL_PRINTER_RECORDS_H_
#define OV_EXTERNAL_PRINTER_RECORDS_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/layout.h"
#include "session/session.h"

namespace ov::external {

using enum layout::Kind;

constexpr std::size_t kPrinterDefinitionSize = 820;
constexpr int kPrinterCodes = 26;
constexpr std::size_t kPrinterCodeWidth = 30;

// clang-format off
inline constexpr layout::Field kPrinterFields[] = {
    {"destination", 0, 1, kByte},
    {"printer id", 1, 6, kText},
    {"file name", 8, 30, kText},
    {"ready test", 39, 1, kByte},
    {"codes", 40, kPrinterCodeWidth, kBytes, kPrinterCodes},
};

inline constexpr layout::Field kPrinterRecordFields[] = {
    {"envelope", 0, 2, kWord},
    {"key", 2, 7, kText},
    {"ready test", 39, 1, kByte},
    {"codes", 40, kPrinterCodeWidth, kBytes, kPrinterCodes},
};
// clang-format on

constexpr std::size_t kChoiceSlotWidth = 37;
constexpr int kChoiceSlots = 4;
constexpr std::size_t kChoicesRecordSize = 1120;

// clang-format off
inline constexpr layout::Field kChoicesFields[] = {
    {"envelope", 0, 2, kWord},
    {"key", 2, 7, kText},
    {"slots", 9, kChoiceSlotWidth, kBytes, kChoiceSlots},
};
// clang-format on

static_assert(layout::IsValidLayout(kPrinterFields, kPrinterDefinitionSize));
static_assert(layout::IsValidLayout(kPrinterRecordFields, kPrinterDefinitionSize));
static_assert(layout::IsValidLayout(kChoicesFields, kChoicesRecordSize));
static_assert(layout::Named(kPrinterFields, "codes").End() == kPrinterDefinitionSize);

consteval const layout::Field& PrinterField(std::string_view name) {
  return layout::Named(kPrinterFields, name);
}

// Printer code numbers the output layer itself sends.
constexpr int kCodePageEnd = 0;
constexpr int kCodeLineEnd = 1;
constexpr int kCodeOpenFirst = 23;  // first at open, last at close
constexpr int kCodeOpenSecond = 5;
constexpr int kCodeOpenThird = 9;

// Destinations.
constexpr char kToScreen = 'S';
constexpr char kToFile = 'F';
constexpr char kToEmail = 'E';
constexpr char kToPdf = 'P';  // a PDF file: the file name field names it

// Caller numbers of the printer choices.
constexpr int kCallerTaskSteps = 0;
constexpr int kCallerReports = 1;
constexpr int kCallerLetters = 2;
constexpr int kCallerActivity = 3;

// PARM.SYS keys: "P%6.6s" a printer definition, "p%3.3sxxx" a user's choices, "x%d" the
// record that makes digit d a printer port.
std::string PrinterKey(std::string_view printer_id);
std::string ChoicesKey(std::string_view user_id);
std::string PortKey(char digit);

// Puts the session's printer definition back, when it goes, as it was when it was made.
class KeepPrinterDefinition {
 public:
  KeepPrinterDefinition() : saved_(TheSession().printer_definition) {}
  ~KeepPrinterDefinition() { TheSession().printer_definition = saved_; }
  KeepPrinterDefinition(const KeepPrinterDefinition&) = delete;
  KeepPrinterDefinition& operator=(const KeepPrinterDefinition&) = delete;

 private:
  const std::array<std::uint8_t, kPrinterDefinitionSize> saved_;
};

}  // namespace ov::external

#endif  // OV_EXTERNAL_PRINTER_RECORDS_H_
