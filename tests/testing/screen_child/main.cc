// screen_child: the one program the screen tests run as a child process.
//
//   screen_child --screen NAME [ARGUMENT...]
//
// runs the screen NAME (the table below) with the arguments that follow. Started by ov, the
// comm file's path comes last: `ov [OPTIONS] SCREEN_CHILD -- --screen NAME`.

#include <cstdio>
#include <cstring>
#include <vector>

#include "testing/screen_child/screens.h"

namespace {

struct Screen {
  const char* name;
  int (*run)(int argc, char** argv);
};

constexpr Screen kScreens[] = {
    {"activity", ov::testing::ActivityScreenChild},
    {"company-listing", ov::testing::CompanyListingChild},
    {"console", ov::testing::ConsoleChild},
    {"dial", ov::testing::DialChild},
    {"form", ov::testing::FormChild},
    {"preferences", ov::testing::PreferencesChild},
    {"viewer", ov::testing::ViewerChild},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--screen") == 0) {
    for (const Screen& screen : kScreens) {
      if (std::strcmp(argv[2], screen.name) != 0) continue;
      std::vector<char*> args = {argv[0]};
      args.insert(args.end(), argv + 3, argv + argc);
      args.push_back(nullptr);
      return screen.run(static_cast<int>(args.size()) - 1, args.data());
    }
  }
  std::fprintf(stderr, "usage: screen_child --screen NAME [ARGUMENT...], NAME one of:");
  for (const Screen& screen : kScreens) std::fprintf(stderr, " %s", screen.name);
  std::fprintf(stderr, "\n");
  return 2;
}
