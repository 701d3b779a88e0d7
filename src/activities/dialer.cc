/*
 * Takes one call from the record on the screen through the modem to the hang-up. Dial settles the
 * number and the call type before it covers part of the screen, so a blank number or Esc leaves
 * the display alone. DialInWindow then needs the settings, an open port with a modem on it and the
 * dial command, in that order, and returns early when the settings or the modem are missing. The
 * port lives only as long as that function, while the session remembers which port has the modem
 * for the next call.
 */
#include "activities/dialer.h"

#include <optional>
#include <string>

#include "activities/dial_string.h"
#include "activities/dialer_settings.h"
#include "activities/modem.h"
#include "forms/national.h"
#include "messages/messages.h"
#include "records/screen_definition.h"
#include "session/session.h"
#include "ui/field_entry_layout.h"
#include "ui/region.h"
#include "ui/screen_block.h"
#include "ui/screen_writer.h"

namespace ov::activities {

namespace {

// The defaults describe the company phone; ChoosePhone changes the offset only for another phone
// field.
struct Phone {
  std::size_t offset = kCompanyPhoneOffset;
  char call_type = 0;  // 0: to be asked
  bool international = false;
};

bool IsPhoneType(int type) {
  return type == records::kPhoneField || type == records::kInternationalPhoneField ||
         type == records::kForeignPhoneField;
}

int EntryType(ConstByteSpan entry) { return layout::GetByte(entry, ui::EntryField("type")); }
std::size_t EntryOffset(ConstByteSpan entry) {
  return layout::GetWord(entry, ui::EntryField("value offset"));
}

// The phone to dial: the phone field the cursor stands on, else the company phone.
Phone ChoosePhone(ConstByteSpan record, int field_index) {
  const std::vector<ConstByteSpan> entries =
      ui::FieldEntries(ConstByteSpan(ui::CurrentScreenBlock()));
  const bool euro_phone = forms::EuroPhone();
  Phone phone;
  if (field_index >= 0 && static_cast<std::size_t>(field_index) < entries.size()) {
    const ConstByteSpan entry = entries[static_cast<std::size_t>(field_index)];
    const std::size_t offset = EntryOffset(entry);
    // The company phone is left to the code below, which looks up its stored call type. The size
    // test keeps the 20 bytes that DialInWindow takes later inside the record.
    if (IsPhoneType(EntryType(entry)) && offset != kCompanyPhoneOffset &&
        offset + kPhoneWidth <= record.size()) {
      phone.offset = offset;
      // The call type stays 0 here, which makes Dial ask for it.
      phone.international = euro_phone || EntryType(entry) != records::kPhoneField;
      return phone;
    }
  }
  const char stored = static_cast<char>(record[kCompanyCallTypeOffset]);
  // A stored '7' is accepted although AskCallType does not offer it; an unknown value leaves 0, so
  // the user is asked.
  if (stored != 0 && kCallTypes.find(stored) != std::string_view::npos) phone.call_type = stored;
  phone.international = euro_phone;
  // The cursor may stand on some other field, so the company phone's own entry is searched for to
  // learn its type.
  for (ConstByteSpan entry : entries) {
    if (EntryOffset(entry) == kCompanyPhoneOffset && IsPhoneType(EntryType(entry)) &&
        EntryType(entry) != records::kPhoneField) {
      phone.international = true;
    }
  }
  return phone;
}

// The call type the user picks, '1' to '6'; 0 after Esc.
char AskCallType() {
  for (;;) {
    const console::KeyCode key = messages::Ask(kMessageAskCallType);
    if (key == console::kKeyEsc) return 0;
    if (key >= '1' && key <= '6') return static_cast<char>(key);
  }
}

// Waits until the modem has carried out a dial command: true on OK, false on Esc.
bool AwaitOk(SerialPort& port) {
  // ReadResponse gives up after about 1.2 seconds, often before dialling is over, so it is called
  // again. Its 0 for silence and other result codes just continue the wait.
  for (;;) {
    const int response = ReadResponse(port);
    if (response == kResultOk) return true;
    if (response == console::kKeyEsc) return false;
  }
}

// Sends the dial command piece by piece, its echo after message 103; true when the modem
// has dialled it all.
bool SendDialCommand(SerialPort& port, const std::string& dial, char mode) {
  const Session& s = TheSession();
  const int echo_column =
      messages::ShowMessageAt(kModemRow, 2, s.colours.message, kMessageDialling) + 3;
  for (const std::string& piece : DialPieces(dial, mode)) {
    // Wipes the echo of the piece before, which may be longer than the new one.
    ui::ClearRect(kModemRow, echo_column, kModemRow, kModemLastColumn);
    // The answer is awaited only after the whole piece went out; a failure of either drops the
    // remaining pieces.
    if (SendString(port, piece, true, echo_column) != kSent || !AwaitOk(port)) return false;
  }
  return true;
}

// Everything after the message window is open; the window is the caller's to close.
void DialInWindow(store::Handle p3, ConstByteSpan record, const Phone& phone, char call_type,
                  const layout::Field& owner) {
  Session& s = TheSession();
  const ConstByteSpan owner_bytes = layout::Bytes(record, owner);
  const std::string_view owner_code(reinterpret_cast<const char*>(owner_bytes.data()),
                                    owner_bytes.size());
  const std::optional<RepRecord> settings = ReadDiallingSettings(p3, s.user_id, owner_code);
  if (!settings) {
    (void)messages::Ask(kMessageNoSettings);
    return;
  }
  SerialPort port;
  // Open comes last, so a port is opened here only when the session already counts the modem as
  // ready. Otherwise InitialiseModem searches and opens the port itself.
  const bool ready =
      s.modem_ready != 0 && (s.com_port == kCom1 || s.com_port == kCom2) && port.Open(s.com_port);
  if (!ready && !InitialiseModem(port)) {
    (void)messages::Ask(kMessageNoModem);
    return;
  }
  // A modem search leaves its own message on this row.
  ui::ClearRect(kModemRow, kModemFirstColumn, kModemRow, kModemLastColumn);
  const std::string dial = DialString(*settings, record.subspan(phone.offset, kPhoneWidth),
                                      call_type, phone.international);
  if (SendDialCommand(port, dial, DialMode(*settings))) {
    // A key typed during dialling would otherwise answer the next message at once.
    FlushKeys();
    (void)messages::Ask(kMessagePickUpPhone);
  }
  // Also reached when dialling was broken off halfway, so the modem is told to release the line
  // then too.
  HangUp(port);
}

}  // namespace

void Dial(store::Handle p3, ConstByteSpan record, int field_index, const layout::Field& owner) {
  const Phone phone = ChoosePhone(record, field_index);
  bool blank = true;
  // Control bytes count as blank, so a field filled with zeros is not dialled either.
  for (Byte b : record.subspan(phone.offset, kDomesticPhoneWidth)) blank = blank && b <= ' ';
  if (blank) return;
  const char call_type = phone.call_type != 0 ? phone.call_type : AskCallType();
  if (call_type == 0) return;

  std::unique_ptr<ui::SavedRegion> window = ui::SaveRegion(0, kModemRow, 2, 80);
  // Without a saved copy the rows could not be put back, so nothing is drawn over them.
  if (window == nullptr) {
    (void)messages::Ask(messages::kMessageNoMemory);
    return;
  }
  ui::ClearRect(kModemRow, kModemFirstColumn, kModemRow + 1, kModemLastColumn);
  DialInWindow(p3, record, phone, call_type, owner);
  // The early returns of DialInWindow lead here as well, so the covered rows come back after a
  // failed call too.
  ui::RestoreRegion(std::move(window));
}

}  // namespace ov::activities
