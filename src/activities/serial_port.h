// A serial port, COM1 or COM2, driven as the modem expects it: 1200 baud, 8 data bits, no
// parity, 1 stop bit, raw bytes both ways. COM1 is the device named by OV_COM1 (default
// /dev/ttyS0), COM2 the one named by OV_COM2 (default /dev/ttyS1).

#ifndef OV_ACTIVITIES_SERIAL_PORT_H_
#define OV_ACTIVITIES_SERIAL_PORT_H_

#include <cstdint>
#include <string>

namespace ov::activities {

constexpr int kCom1 = 0;
constexpr int kCom2 = 1;

// Port status bits, as the serial service reports them: the transmitter registers are empty,
// the modem raises Clear To Send or Data Set Ready.
constexpr std::uint16_t kTransmitHoldingEmpty = 0x2000;
constexpr std::uint16_t kTransmitShiftEmpty = 0x4000;
constexpr std::uint16_t kDataSetReady = 0x0020;
constexpr std::uint16_t kClearToSend = 0x0010;

// The host device of port kCom1 or kCom2.
// REQUIRES: port is kCom1 or kCom2.
std::string SerialDevice(int port);

// An open port; the device is closed when the object goes. Closing leaves the modem lines as
// they are, so the modem does not see the line dropped between two calls.
class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Closes the device open before, opens the device of `port` and sets it to 1200 8N1, raw.
  // False when the device cannot be opened or is not a terminal device; the object is then
  // closed.
  bool Open(int port);
  bool is_open() const { return fd_ >= 0; }

  // The status word: kTransmitHoldingEmpty | kTransmitShiftEmpty when nothing waits to be
  // sent, with kClearToSend and kDataSetReady as the device reports them (a device without
  // modem lines reports none). 0 when the port is closed.
  std::uint16_t Status() const;

  // Sends one byte; false when the device refuses it (or the port is closed).
  bool Send(std::uint8_t byte);
  // True as soon as a byte can be read, false when none has come within `milliseconds`.
  bool WaitForByte(int milliseconds);
  // The next byte received, or -1 when none is waiting.
  int Read();
  // Drops every byte received and not yet read.
  void Drain();

 private:
  int fd_ = -1;
};

}  // namespace ov::activities

#endif  // OV_ACTIVITIES_SERIAL_PORT_H_
