#include "external/output.h"

#include <string>

#include "external/open_email.h"
#include "external/output_sink.h"
#include "external/pdf_document.h"
#include "external/printer_codes.h"
#include "external/printer_records.h"
#include "messages/messages.h"
#include "platform/dos/path.h"
#include "session/session.h"
#include "ui/screen_writer.h"

namespace ov::external {

namespace {

constexpr int kMessageEndOfOutput = 40;

enum class Kind { kNone, kDevice, kScreen, kEmail, kPdf };

// The one open output.
struct Output {
  Kind kind = Kind::kNone;
  OutputSink sink;
  int row = kFirstOutputRow;
  int column = kFirstOutputColumn;
  bool write_failed = false;
  // Files and e-mail message files gather their bytes here and write them in large pieces
  // (kHeldBack at most); a port gets each piece at once, so its ready test means something.
  bool holds_back = false;
  std::string held;
  PdfDocument pdf;
  std::string pdf_path;
};

Output& TheOutput() {
  static Output output;
  return output;
}

char Destination() {
  return static_cast<char>(
      layout::GetByte(ConstByteSpan(TheSession().printer_definition), PrinterField("destination")));
}

void ClearScreenOutput() {
  Output& out = TheOutput();
  ui::ClearRect(kFirstOutputRow, kFirstOutputColumn, kLastOutputRow, kLastOutputColumn);
  out.row = kFirstOutputRow;
  out.column = kFirstOutputColumn;
}

constexpr std::size_t kHeldBack = 64 * 1024;

// Writes bytes to the sink; a failure is reported once.
void Write(std::string_view bytes) {
  Output& out = TheOutput();
  if (bytes.empty() || out.write_failed) return;
  if (!out.sink.Write(bytes)) {
    out.write_failed = true;
    TheSession().abort_flag = 1;
    (void)messages::Ask(messages::kMessageWriteFailed);
  }
}

void WriteHeld() {
  Output& out = TheOutput();
  Write(out.held);
  out.held.clear();
}

// Sends bytes to a port, file or message file.
void Emit(const std::string& bytes) {
  Output& out = TheOutput();
  if (!out.holds_back) {
    Write(bytes);
    return;
  }
  if (out.write_failed) return;
  out.held += bytes;
  if (out.held.size() >= kHeldBack) WriteHeld();
}

// The file name of an 'F' destination, blanks around it and a ">>" taken out; *append tells
// whether it had the ">>".
std::string OutputFileName(bool* append) {
  std::string name =
      layout::GetText(ConstByteSpan(TheSession().printer_definition), PrinterField("file name"));
  const std::size_t first = name.find_first_not_of(' ');
  name = first == std::string::npos ? "" : name.substr(first);
  name.erase(name.find_last_not_of(' ') + 1);
  const std::size_t marker = name.find(">>");
  *append = marker != std::string::npos;
  if (*append) name.erase(marker, 2);
  return name;
}

void SendOpeningCodes() {
  for (int code : {kCodeOpenFirst, kCodeOpenSecond, kCodeOpenThird}) (void)SendCode(code);
}

}  // namespace

int OpenOutput(bool append_to_file, std::string_view host_file) {
  Output& out = TheOutput();
  (void)out.sink.Close();
  out.kind = Kind::kNone;
  out.row = kFirstOutputRow;
  out.column = kFirstOutputColumn;
  out.write_failed = false;
  out.held.clear();
  const char destination = Destination();
  out.holds_back = destination == kToFile || destination == kToEmail;
  TheSession().abort_flag = 0;
  if (destination >= '1' && destination <= '3') {
    out.kind = Kind::kDevice;
    if (!out.sink.OpenPort(destination - '0')) return 1;
    SendOpeningCodes();
  } else if (destination == kToFile) {
    out.kind = Kind::kDevice;
    bool append = false;
    const std::string name = host_file.empty() ? OutputFileName(&append) : std::string(host_file);
    const std::string path = host_file.empty() ? dos::HostPath(name) : name;
    if (name.empty() || !out.sink.OpenFile(path, append || append_to_file)) return 1;
    SendOpeningCodes();
  } else if (destination == kToPdf) {
    out.kind = Kind::kPdf;
    out.pdf = PdfDocument();
    bool append = false;
    const std::string name = OutputFileName(&append);
    if (name.empty()) return 1;
    out.pdf_path = dos::HostPath(name);
  } else if (destination == kToScreen) {
    out.kind = Kind::kScreen;
    ClearScreenOutput();
  } else if (destination == kToEmail) {
    if (!OpenEmail(&out.sink)) {
      TheSession().abort_flag = 1;
      return 1;
    }
    out.kind = Kind::kEmail;
    ClearScreenOutput();
  }
  return 0;
}

console::KeyCode SendCode(int n) {
  Output& out = TheOutput();
  if (out.write_failed || out.kind == Kind::kNone) return 0;
  if (out.kind == Kind::kPdf) {
    if (n == kCodeLineEnd) out.pdf.EndLine();
    if (n == kCodePageEnd) out.pdf.EndPage();
    return 0;
  }
  if (out.kind != Kind::kScreen) {
    Emit(CodeBytes(n));
    return 0;
  }
  if (n == kCodePageEnd || out.row >= kLastOutputRow) {
    const console::KeyCode key = messages::Ask(messages::kMessageGoOnOrStop);
    ClearScreenOutput();
    return key;
  }
  if (n == kCodeLineEnd) {
    ++out.row;
    out.column = kFirstOutputColumn;
  }
  return 0;
}

void SendText(std::string_view text) {
  Output& out = TheOutput();
  if (out.write_failed || out.kind == Kind::kNone) return;
  if (out.kind == Kind::kPdf) {
    out.pdf.AddText(text);
    return;
  }
  if (out.kind != Kind::kScreen) {
    Emit(PrinterBytes(text));
    return;
  }
  const int room = kLastOutputColumn + 1 - out.column;
  if (room <= 0) return;
  if (text.size() > static_cast<std::size_t>(room)) text = text.substr(0, room);
  ui::WriteTextAt(out.row, out.column, TheSession().colours.highlight, text);
  out.column += static_cast<int>(text.size());
}

void SendLine(std::string_view text) {
  SendText(text);
  (void)SendCode(kCodeLineEnd);
}

console::KeyCode CloseOutput() {
  Output& out = TheOutput();
  console::KeyCode key = 0;
  if (out.kind == Kind::kScreen) {
    key = messages::Ask(kMessageEndOfOutput);
  } else if (out.kind == Kind::kDevice) {
    (void)SendCode(kCodePageEnd);
    (void)SendCode(kCodeOpenFirst);
  }
  WriteHeld();
  // A port command's failure shows only when it ends; a PDF is written only now.
  bool closed = out.sink.Close();
  if (out.kind == Kind::kPdf && !out.write_failed) closed = out.pdf.Write(out.pdf_path);
  if (!closed && !out.write_failed) {
    out.write_failed = true;
    TheSession().abort_flag = 1;
    (void)messages::Ask(messages::kMessageWriteFailed);
  }
  out.kind = Kind::kNone;
  return key;
}

bool FlushOutput() {
  Output& out = TheOutput();
  WriteHeld();
  return !out.write_failed;
}

bool OutputFailed() { return TheOutput().write_failed; }

int CheckPrinterReady() {
  const ConstByteSpan definition(TheSession().printer_definition);
  const char destination = Destination();
  if (destination < '1' || destination > '3') return 0;
  if (layout::GetByte(definition, PrinterField("ready test")) != '1') return 0;
  for (int problem; (problem = PortProblem(destination - '0')) != 0;) {
    if (messages::Ask(problem) == console::kKeyEsc) return 27;
  }
  return 0;
}

}  // namespace ov::external
