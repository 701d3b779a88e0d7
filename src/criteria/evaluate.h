// Evaluating compiled criteria over the results of the 26 conditions.

#ifndef OV_CRITERIA_EVALUATE_H_
#define OV_CRITERIA_EVALUATE_H_

#include <array>
#include <string_view>

#include "criteria/criteria_block.h"

namespace ov::criteria {

using Results = std::array<bool, kConditions>;

// Reads the compiled form (compile.h) left to right with a stack of frames, each a value and
// a pending operator: AND and OR have the same precedence and only parentheses group, so
// A AND B OR C is (A and B) or C. An operator left pending at the end has no effect
// (A AND is A). Returns the bottom frame's value at '$' (or at the end of the string); a
// form that is not well made (which the compiler never gives) reads as far as it can.
bool Evaluate(std::string_view compiled, const Results& results);

// True when letter `index` appears in the compiled form.
bool Uses(std::string_view compiled, int index);

}  // namespace ov::criteria

#endif  // OV_CRITERIA_EVALUATE_H_
