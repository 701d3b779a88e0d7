// The host error number of the last failed file operation of any engine: one per process, so
// that a caller asking its engine's last_os_error finds the failure of whichever engine it was.

#ifndef OV_PLATFORM_RECMAN_LAST_ERROR_H_
#define OV_PLATFORM_RECMAN_LAST_ERROR_H_

namespace ov::recman {

inline int& LastOsError() {
  static int error = 0;
  return error;
}

// Keeps error as the last one; 0 (no host error) changes nothing.
inline void NoteOsError(int error) {
  if (error != 0) LastOsError() = error;
}

}  // namespace ov::recman

#endif  // OV_PLATFORM_RECMAN_LAST_ERROR_H_
