// The form loop on the headless console: keys typed into a form of 40 text fields, read from
// standard input (a pipe) as the program reads keys, each one drawn into the cell grid before
// the next is read. Reports the time per key, from the key read to the updated grid, against
// the target of 0.2 ms.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "forms/field_types.h"
#include "forms/form.h"
#include "forms/test_screen.h"
#include "platform/console/console.h"

namespace {

using namespace ov;
using namespace ov::forms;

constexpr int kFields = 40;
constexpr int kWidth = 10;
constexpr double kTargetMsPerKey = 0.2;

int key_pipe = -1;  // the write end of standard input

// 40 Alpha fields of 10 characters in 4 columns of 10 rows.
void LoadFortyFields() {
  std::vector<FieldSpec> fields;
  for (int i = 0; i < kFields; ++i) {
    fields.push_back({.row = 5 + i % 10,
                      .column = 4 + 19 * (i / 10),
                      .type = kAlpha,
                      .window_length = kWidth,
                      .offset = kWidth * i});
  }
  LoadTestScreen(fields, {"Help", "", "", "", "", "", "", "", "", "Save"},
                 std::string_view("\x1b\x02\x03Forty fields", 15));
}

// Standard input becomes a pipe this program writes keys into; the console is headless.
void OpenHeadlessConsole() {
  int fds[2];
  if (pipe(fds) != 0 || dup2(fds[0], STDIN_FILENO) < 0) {
    std::perror("form_bench: pipe");
    std::exit(1);
  }
  close(fds[0]);
  key_pipe = fds[1];
  setenv("OV_CONSOLE", "headless", 1);
  setenv("OV_SCREEN_DUMP", "/dev/null", 1);
  console::Open();
}

void BM_FormKeys(benchmark::State& state) {
  LoadFortyFields();
  std::vector<Byte> record(kFields * kWidth, ' ');
  const RecordBuffers buffers{record};
  // Every field filled by typing (a full field moves on), then Esc on the first field again.
  std::string script;
  for (int i = 0; i < kFields; ++i) {
    for (int c = 0; c < kWidth; ++c) script += static_cast<char>('a' + (i + c) % 26);
  }
  script += "<ESC>";
  const int keys = kFields * kWidth + 1;
  for (auto _ : state) {
    state.PauseTiming();
    if (write(key_pipe, script.data(), script.size()) != static_cast<ssize_t>(script.size())) {
      state.SkipWithError("writing the keys failed");
      break;
    }
    state.ResumeTiming();
    FormCursor cursor;
    benchmark::DoNotOptimize(Form(0, 0, 0, cursor, buffers));
  }
  if (record[0] != 'a' || record.back() != 'a' + (kFields - 1 + kWidth - 1) % 26) {
    state.SkipWithError("the keys did not reach the fields");
  }
  state.SetItemsProcessed(state.iterations() * keys);
  // Seconds per key (shown with an SI prefix: "250n" is 250 ns).
  state.counters["s_per_key"] =
      benchmark::Counter(static_cast<double>(state.iterations() * keys),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FormKeys)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  OpenHeadlessConsole();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("target: %.1f ms per key\n", kTargetMsPerKey);
  console::EndProgram(0);
}
