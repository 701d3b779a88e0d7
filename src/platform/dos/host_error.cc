#include "platform/dos/host_error.h"

#include <cstring>

namespace ov::dos {
namespace {

int last_host_error = 0;

}  // namespace

int LastHostError() { return last_host_error; }

void SetLastHostError(int error_number) { last_host_error = error_number; }

void ClearLastHostError() { last_host_error = 0; }

std::string HostErrorText(int error_number) { return std::strerror(error_number); }

}  // namespace ov::dos
