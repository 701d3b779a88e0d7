// --screen form: a form of N one-character fields on the headless console, for the test of the
// field-entry limit: `screen_child --screen form N` runs the form over them, reading keys from
// standard input.

#include "forms/form.h"

#include <cstdlib>
#include <vector>

#include "forms/field_types.h"
#include "forms/test_screen.h"
#include "platform/console/console.h"
#include "testing/screen_child/screens.h"

namespace ov::testing {

int FormChild(int argc, char** argv) {
  using namespace ov::forms;
  const int count = argc > 1 ? std::atoi(argv[1]) : 1;
  std::vector<FieldSpec> fields;
  for (int i = 0; i < count; ++i) {
    fields.push_back({.row = 4 + i % 17,
                      .column = 2 + 4 * (i / 17),
                      .type = kAlpha,
                      .window_length = 1,
                      .offset = i});
  }
  LoadTestScreen(fields, {}, std::string_view("\x1b\x00\x00", 3));
  std::vector<ov::Byte> record(count, ' ');
  RecordBuffers buffers{record};
  ov::console::Open();
  FormCursor cursor;
  Form(0, 0, 0, cursor, buffers);
  ov::console::EndProgram(0);
}

}  // namespace ov::testing
