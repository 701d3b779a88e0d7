// The built programs, for tests that run them, and the demo installation they run on.

#ifndef OV_TESTS_TESTING_PROGRAMS_H_
#define OV_TESTS_TESTING_PROGRAMS_H_

#include <string>
#include <vector>

#include "testing/child_process.h"

namespace ov::testing {

inline std::string OvMainPath() { return OV_BINARY_DIR "/src/startup/ovmain"; }
inline std::string OvPath() { return OV_BINARY_DIR "/tools/ov/ov"; }
inline std::string OvSetupPath() { return OV_BINARY_DIR "/tools/ovsetup/ovsetup"; }
inline std::string OvFilePath() { return OV_BINARY_DIR "/tools/ovfile/ovfile"; }
inline std::string OvKeysPath() { return OV_BINARY_DIR "/tools/ovkeys/ovkeys"; }
inline std::string OvImportPath() { return OV_BINARY_DIR "/tools/ovimport/ovimport"; }
inline std::string OvTrashPath() { return OV_BINARY_DIR "/tools/ovtrash/ovtrash"; }
inline std::string OvDedupePath() { return OV_BINARY_DIR "/tools/ovdedupe/ovdedupe"; }
inline std::string OvMailGatePath() { return OV_BINARY_DIR "/tools/ovmailgate/ovmailgate"; }
inline std::string ScreenChildPath() {
  return OV_BINARY_DIR "/tests/testing/screen_child/screen_child";
}

// screen_child running the screen `name`: the arguments after ov's options, the comm file's
// path following them.
inline std::vector<std::string> ScreenChildUnderOv(const std::string& name) {
  return {ScreenChildPath(), "--", "--screen", name};
}

// Makes the demo installation in `directory` with ovsetup; its exit code.
inline int MakeDemo(const std::string& directory) {
  return RunProgram({OvSetupPath(), "--demo", directory}, {"/", {}, directory + ".setup"});
}

}  // namespace ov::testing

#endif  // OV_TESTS_TESTING_PROGRAMS_H_
