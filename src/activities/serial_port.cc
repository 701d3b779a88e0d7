#include "activities/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>

#include "platform/dos/environment.h"

namespace ov::activities {

std::string SerialDevice(int port) {
  assert(port == kCom1 || port == kCom2);
  const char* variable = port == kCom1 ? "OV_COM1" : "OV_COM2";
  const std::string fallback = port == kCom1 ? "/dev/ttyS0" : "/dev/ttyS1";
  const std::optional<std::string> device = dos::GetEnv(variable);
  return device && !device->empty() ? *device : fallback;
}

SerialPort::~SerialPort() {
  if (fd_ >= 0) close(fd_);
}

bool SerialPort::Open(int port) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  // Non-blocking, so that a modem that never raises carrier cannot hold the open.
  const int fd = open(SerialDevice(port).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) {
    close(fd);
    return false;
  }
  cfmakeraw(&settings);
  settings.c_cflag &= ~(PARENB | CSTOPB | CSIZE | HUPCL | CRTSCTS);
  settings.c_cflag |= CS8 | CREAD | CLOCAL;
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  if (cfsetispeed(&settings, B1200) != 0 || cfsetospeed(&settings, B1200) != 0 ||
      tcsetattr(fd, TCSANOW, &settings) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

std::uint16_t SerialPort::Status() const {
  if (fd_ < 0) return 0;
  std::uint16_t status = 0;
  int pending = 0;
  if (ioctl(fd_, TIOCOUTQ, &pending) != 0 || pending == 0) {
    status |= kTransmitHoldingEmpty | kTransmitShiftEmpty;
  }
  int lines = 0;
  if (ioctl(fd_, TIOCMGET, &lines) == 0) {
    if (lines & TIOCM_CTS) status |= kClearToSend;
    if (lines & TIOCM_DSR) status |= kDataSetReady;
  }
  return status;
}

bool SerialPort::Send(std::uint8_t byte) {
  if (fd_ < 0) return false;
  for (;;) {
    const ssize_t written = write(fd_, &byte, 1);
    if (written == 1) return true;
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      // The output queue is full: wait until it takes a byte again.
      pollfd out{fd_, POLLOUT, 0};
      if (poll(&out, 1, 1000) > 0 && (out.revents & POLLOUT)) continue;
    }
    return false;
  }
}

bool SerialPort::WaitForByte(int milliseconds) {
  if (fd_ < 0) return false;
  pollfd in{fd_, POLLIN, 0};
  const int ready = poll(&in, 1, milliseconds);
  return ready > 0 && (in.revents & POLLIN);
}

int SerialPort::Read() {
  if (fd_ < 0) return -1;
  std::uint8_t byte = 0;
  return read(fd_, &byte, 1) == 1 ? byte : -1;
}

void SerialPort::Drain() {
  while (Read() >= 0) {
  }
}

}  // namespace ov::activities
