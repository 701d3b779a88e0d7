#include "external/open_email.h"

#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "external/email_records.h"
#include "external/file_locks.h"
#include "external/gateway_log.h"
#include "external/printer_codes.h"
#include "external/printer_records.h"
#include "external/recipients.h"
#include "external/saved_screen.h"
#include "forms/form.h"
#include "forms/form_fields.h"
#include "messages/messages.h"
#include "platform/dos/path.h"
#include "records/screen_definition.h"
#include "session/session.h"
#include "store/scoped_file.h"
#include "ui/function_key_bar.h"
#include "ui/keyboard.h"
#include "ui/paint.h"
#include "ui/text.h"

namespace ov::external {

namespace {

constexpr int kMessageLogInUse = 80;
constexpr int kMessageNoEmailFile = 328;
constexpr int kMessageNoRecipients = 329;
constexpr char kEmailScreen[] = "EMAIL ";
constexpr console::KeyCode kKeyF2 = console::kKeyF1 + 0x100;
constexpr console::KeyCode kKeyF9 = console::kKeyF1 + 0x800;
constexpr int kMessageNumbers = 1000;

using EmailForm = std::array<Byte, kEmailFormSize>;

void ToScreen() {
  layout::PutByte(ByteSpan(TheSession().printer_definition), PrinterField("destination"),
                  kToScreen);
}

// The e-mail form: F9 with it filled in gives true, Esc false.
bool FillInForm(EmailForm& form) {
  const forms::RecordBuffers buffers{ByteSpan(form)};
  ui::ClearFunctionKeyBar();
  ui::PaintScreen();
  forms::ShowFields(0, 0, buffers);
  int start = 0;
  for (;;) {
    forms::FormCursor cursor;
    const console::KeyCode key = forms::Form(0, 0, start, cursor, buffers);
    start = cursor.next;
    if (key == console::kKeyEsc) return false;
    if (key == kKeyF2) {
      forms::ResetFields(0, 0, buffers);
      forms::ShowFields(0, 0, buffers);
      start = 0;
    } else if (key == kKeyF9) {
      return true;
    }
  }
}

bool NoRecipients(const EmailForm& form) {
  for (int i = 0; i < kFormRecipients; ++i) {
    std::string id = layout::GetText(ConstByteSpan(form), EmailFormField("recipients"), i);
    ui::TrimRight(id);
    if (!id.empty()) return false;
  }
  return true;
}

// The form's subject, lines and recipients.
EmailContent ContentOf(const EmailForm& form) {
  const ConstByteSpan f(form);
  EmailContent content;
  content.subject = layout::GetText(f, EmailFormField("subject"));
  for (int i = 0; i < kMessageLines; ++i) {
    content.lines[i] = layout::GetText(f, EmailFormField("lines"), i);
  }
  for (int i = 0; i < kFormRecipients; ++i) {
    content.recipients[i] = layout::GetText(f, EmailFormField("recipients"), i);
  }
  return content;
}

}  // namespace

std::string CreateMessageFile(OutputSink* file) {
  const int first = static_cast<int>(getpid() % kMessageNumbers);
  for (int i = 0; i < kMessageNumbers; ++i) {
    const std::string name = MessageFileName((first + i) % kMessageNumbers, TheSession().user_id);
    if (file->CreateNew(dos::HostPath(name))) {
      if (LockWholeFile(file->fd())) return name;
      (void)file->Close();
      (void)unlink(dos::HostPath(name).c_str());
      return "";
    }
  }
  return "";
}

std::vector<std::string> EntryLines(store::Handle email, const EmailContent& content,
                                    const std::string& message_file, bool exported) {
  std::vector<std::string> lines = {FileLine(dos::CurrentDirectory(), message_file)};
  if (exported) lines.emplace_back(kExportLine);
  lines.push_back(SubjectLine(content.subject));
  for (int i = 0; i < kMessageLines; ++i) lines.push_back(MessageLine(i + 1, content.lines[i]));
  for (const std::string& id : content.recipients) AppendRecipientLines(email, id, &lines);
  lines.push_back(kEntryEnd);
  return lines;
}

Appended AppendEntry(const std::vector<std::string>& lines) {
  OutputSink log;
  if (!log.OpenFile(dos::HostPath(GatewayLogName(TheSession().user_id)), true)) {
    return Appended::kFailed;
  }
  while (!LockFirstByte(log.fd())) {
    if (ui::KeyReady()) {
      (void)ui::GetKey();
      if (messages::Ask(kMessageLogInUse) == console::kKeyEsc) return Appended::kGaveUp;
    }
  }
  std::string entry;
  for (const std::string& line : lines) entry += PrinterBytes(line) + "\r\n";
  const bool written = log.Write(entry);
  UnlockFirstByte(log.fd());
  return log.Close() && written ? Appended::kDone : Appended::kFailed;
}

bool OpenEmail(OutputSink* message_file) {
  SetPlainLineCodes();
  store::ScopedFile email(kEmailFileName, store::kOpenNormal);
  if (!email.ok()) {
    (void)messages::Ask(kMessageNoEmailFile);
    ToScreen();
    return false;
  }
  EmailForm form;
  form.fill(' ');
  EncodeFixed16(ByteSpan(form), kEmailFormSize);
  layout::PutText(ByteSpan(form), EmailFormField("key"), kEmailFormKey);
  (void)store::ReportFileError("read EMAIL.SYS", email.handle(),
                               store::ReadRecord(email.handle(), kEmailFormKey, form));

  SavedScreen saved;
  store::ScopedFile control("CONTROL.SYS", store::kOpenReadOnly);
  (void)store::ReportFileError("open CONTROL.SYS", control.handle(), control.status());
  if (!control.ok() || records::LoadScreenDefinition(control.handle(), kEmailScreen,
                                                     TheSession().country_code) != 0) {
    return false;
  }
  if (!FillInForm(form)) return false;
  if (NoRecipients(form)) {
    (void)messages::Ask(kMessageNoRecipients);
    ToScreen();
    return false;
  }
  (void)store::ReportFileError("write EMAIL.SYS", email.handle(),
                               store::WriteRecord(email.handle(), kEmailFormKey, form));
  const std::string name = CreateMessageFile(message_file);
  if (name.empty()) {
    (void)messages::Ask(messages::kMessageWriteFailed);
    return false;
  }
  const Appended appended = AppendEntry(EntryLines(email.handle(), ContentOf(form), name, false));
  if (appended != Appended::kDone) {
    (void)message_file->Close();
    (void)unlink(dos::HostPath(name).c_str());
    if (appended == Appended::kGaveUp) {
      ToScreen();
    } else {
      (void)messages::Ask(messages::kMessageWriteFailed);
    }
    return false;
  }
  return true;
}

}  // namespace ov::external
