// Internals shared by the engine's sources; never installed.
#ifndef ORVANEPARSER_SRC_PARSERDETAIL_H
#define ORVANEPARSER_SRC_PARSERDETAIL_H

#include <cmath>
#include <string_view>

namespace orvane::detail
{

// Open parentheses, call lists and assignment right sides allowed at once.
inline constexpr long kMaxNestingDepth = 1000;

// The double nearest to 1/180, used by the degree sign and rad.
inline constexpr double kOneOver180 = 0.005555555555555556;

// Whole in the engine's sense: equal to its floor. Not-a-number is never
// whole; the infinities are.
inline bool IsWhole(double x)
{
    return x == std::floor(x);
}

// The built-in functions, in the order of the engine's function list.
enum FunctionId
{
    kAbs, kAcos, kAns, kAsin, kAtan, kCos, kCosh, kDeg, kExp, kLn, kLog, kLogn,
    kNAp, kNCp, kProduct, kRad, kSin, kSinh, kSqrt, kSqrtn, kSum, kTan, kTanh,
    kFunctionCount
};

struct FunctionEntry
{
    std::string_view name;
    int iParameters;
};

inline constexpr FunctionEntry kFunctions[kFunctionCount] = {
    {"abs", 1},  {"Acos", 1}, {"Ans", 1},     {"Asin", 1}, {"Atan", 1}, {"cos", 1},   {"cosh", 1}, {"deg", 1},
    {"exp", 1},  {"ln", 1},   {"log", 1},     {"logn", 2}, {"nAp", 2},  {"nCp", 2},   {"product", 4},
    {"rad", 1},  {"sin", 1},  {"sinh", 1},    {"sqrt", 1}, {"sqrtn", 2}, {"sum", 4},  {"tan", 1},  {"tanh", 1},
};

// The FunctionId of a built-in function's name (case-sensitive), or -1.
int FindFunction(std::string_view name);

} // namespace orvane::detail

#endif // ORVANEPARSER_SRC_PARSERDETAIL_H
