// What the fuzz targets check besides the sanitizers: a property of the code under test that
// must hold for every input. A failure aborts, so that libFuzzer keeps the input as a crash
// and the corpus test fails on it. Unlike assert it is never compiled out.

#ifndef OV_FUZZ_FUZZ_CHECK_H_
#define OV_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

#define OV_FUZZ_CHECK(condition)                                                         \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

#endif  // OV_FUZZ_FUZZ_CHECK_H_
