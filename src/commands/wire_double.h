// Doubles on the bridge: the shortest text that reads back as the same value, laid out as the
// page has always received them ("40.0", "0.0", "33.33333333333333", "1e21", "1.5e-7").
#pragma once

#include <string>

namespace folvane::wire {

// The text of a finite `value`; not finite gives "null" (JSON has no form for it).
std::string format_double(double value);

// Appends format_double(value) to `out`.
void append_double(std::string& out, double value);

}  // namespace folvane::wire
