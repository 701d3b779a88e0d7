// --screen viewer FILE: the text viewer over the lines of FILE (a line of one form feed ends a
// page), in the program's frame as ovmain draws it, for the end-to-end tests: started by ov
// with the comm file's path, it runs the viewer under the keys of standard input and ends as
// ovmain does.

#include <fstream>
#include <string>
#include <vector>

#include "external/printer_records.h"
#include "external/text_viewer.h"
#include "program/screen_frame.h"
#include "startup/lifecycle.h"
#include "testing/screen_child/screens.h"

namespace ov::testing {

int ViewerChild(int argc, char** argv) {
  if (argc < 3) return 2;
  std::vector<std::string> lines;
  std::ifstream file(argv[1]);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  startup::StartUp(argv[2]);
  program::StandardScreenFrame("VIEWER");
  external::ViewText(lines, "REPORT A report", external::kCallerReports);
  startup::ShutDown();
}

}  // namespace ov::testing
