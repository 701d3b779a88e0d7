// Stand-ins for the programs a word-processor merge starts, as shell scripts.

#ifndef OV_TESTS_TESTING_STANDINS_H_
#define OV_TESTS_TESTING_STANDINS_H_

#include <string>

namespace ov::testing {

// The lines of a stand-in run-wp that copy the files its macro ($1) names between braces
// into the directory `kept`: they are gone once the merge has run.
inline std::string KeepNamedFiles(const std::string& kept) {
  return "tr '{}' '\\n\\n' <\"$1\" | while read -r f; do [ -f \"$f\" ] && cp \"$f\" " + kept +
         "/; done; exit 0\n";
}

}  // namespace ov::testing

#endif  // OV_TESTS_TESTING_STANDINS_H_
