#include "criteria/evaluate.h"

#include <vector>

#include "criteria/compile.h"

namespace ov::criteria {
namespace {

struct Frame {
  bool value = false;
  Byte pending = 0;  // kAnd, kOr or 0
};

void Combine(Frame& frame, bool result) {
  if (frame.pending == kAnd) {
    frame.value = frame.value && result;
  } else if (frame.pending == kOr) {
    frame.value = frame.value || result;
  } else {
    frame.value = result;
  }
  frame.pending = 0;
}

}  // namespace

bool Evaluate(std::string_view compiled, const Results& results) {
  std::vector<Frame> stack(1);
  for (const char c : compiled) {
    const auto b = static_cast<Byte>(c);
    if (b == kEnd) break;
    if (b < kConditions) {
      Combine(stack.back(), results[b]);
    } else if (b == kAnd || b == kOr) {
      stack.back().pending = b;
    } else if (b == kOpen) {
      stack.emplace_back();
    } else if (b == kClose && stack.size() > 1) {
      const bool value = stack.back().value;
      stack.pop_back();
      Combine(stack.back(), value);
    }
  }
  return stack.front().value;
}

bool Uses(std::string_view compiled, int index) {
  for (const char c : compiled) {
    if (static_cast<Byte>(c) == kEnd) break;
    if (static_cast<Byte>(c) == index) return true;
  }
  return false;
}

}  // namespace ov::criteria
