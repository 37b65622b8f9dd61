// The reading of an expression is the engine's text of it with its grouping
// made explicit: infix operators with one blank on each side, a sign directly
// before its operand, a postfix operator directly after it, and parentheses
// around every operand that is an infix operation, an assignment or a signed
// operand, except the left operand of a chain of '+'/'-' or of '*'/'/'
// ("1 + (2 * 3)", "8 / 4 / 2", "(-2) ^ 2", "2 * (x = 3)", "sin(x = 0) + x").
#ifndef ORVANETEXT_READING_H
#define ORVANETEXT_READING_H

#include <string_view>

namespace OrvaneText
{

// Whether a reading (UTF-8) shows one of the calculator's rules that users of
// other calculators do not expect: a signed left operand of '^' ("(-2) ^ 2");
// a '%' operation that is an operand of '*', '/', '^' or '%', or that has a
// '^' or '%' operation as an operand ("2 * (10 % 4)", "10 % (4 % 3)",
// "5 % (3 ^ 2)"); or an assignment that is an operand of an operator, a sign
// or a postfix operator included ("2 * (x = 3)", "-(x = 3)"). An assignment
// that is a function's argument or the right side of another assignment is
// not an operand ("sin(x = 0) + x", "x = y = 3"). A text that is not a
// reading is not surprising.
bool IsSurprisingReading(std::string_view strReading);

} // namespace OrvaneText

#endif // ORVANETEXT_READING_H
