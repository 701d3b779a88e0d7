// The conversation with a Hayes-compatible modem in numeric mode on a serial port: commands
// sent a character at a time with the modem's echo read back, result codes read back ("0" is
// OK), and the search for the modem on COM1 and COM2. Every wait looks at the keyboard, so
// that Esc always interrupts.

#ifndef OV_ACTIVITIES_MODEM_H_
#define OV_ACTIVITIES_MODEM_H_

#include <string>
#include <string_view>

#include "activities/serial_port.h"

namespace ov::activities {

// The result code of a command carried out.
constexpr char kResultOk = '0';

// The row where the modem's messages and echo are shown, inside the frame's side bars.
constexpr int kModemRow = 22;
constexpr int kModemFirstColumn = 1, kModemLastColumn = 78;

// Message numbers of the modem search.
constexpr int kMessageLookingForModem = 349;  // "%d": the port number, 1 or 2

// Drops every key typed ahead.
void FlushKeys();

enum SendResult { kSent = 0, kNotSent = 1 };

// Waits 1 second (Esc meanwhile: kNotSent; other keys are dropped), then for each character
// of `text`: drops what the port has received, stops (kNotSent, the key taken) when a key is
// pressed, sends the character and waits up to 0.12 seconds for its echo, reads one
// character and, with `echo`, shows it on kModemRow from `echo_column` on, up to
// kModemLastColumn, when it is printable. kNotSent also when the port does not take a character.
SendResult SendString(SerialPort& port, std::string_view text, bool echo, int echo_column);

// Up to 10 times waits up to 0.12 seconds for a character from the port, reads it (7 bits)
// and stops at kResultOk. Returns the last character read, 0 when none came, or kKeyEsc when
// Esc was pressed meanwhile (other keys are dropped).
int ReadResponse(SerialPort& port);

// Hangs up: sends "ATH\r" after a second's pause (cut short by Esc), whatever keys are
// pressed while it is sent.
void HangUp(SerialPort& port);

// Finds the modem: the session's port when it is COM1 or COM2, then COM1 and COM2 except
// the port already tried. Trying a port: keys typed ahead are dropped, message 349 is shown
// on kModemRow, the port is opened at 1200 8N1 and its status read; when the transmitter is
// empty or the modem lines are up, the session's first initialisation string is sent, after
// a second the second one when there is one, the modem must answer kResultOk, and "AT\r" is
// sent. An initialisation string is sent up to a NUL, without trailing blanks, ended by "\r";
// an empty first string is sent as "AT\r". On success `port` is open on the modem, the session's
// port names it and the session's modem-ready flag is 1; true. When no port answers: the session's
// port is -1; false.
bool InitialiseModem(SerialPort& port);

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_MODEM_H_
