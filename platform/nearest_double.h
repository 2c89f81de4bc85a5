// The correctly rounded reading of a decimal number form, by exact integer
// arithmetic, so that it depends on neither the floating-point unit nor the
// rounding of the C++ library's own reading.
#pragma once

#include <string_view>

namespace quillmar {

// The double nearest to the unsigned number form `number` (digits with an
// optional point, then an optional exponent after e, E, d or D), ties to the
// even one; +infinity from halfway past the largest double on, 0 up to half
// the smallest. `guess` is a non-negative double (or +infinity) a few units
// in the last place from it at most, such as from_chars gives: it is
// stepped to a neighbour while the exact value lies beyond the midpoint
// between them.
double nearestDouble(std::string_view number, double guess);

}  // namespace quillmar
