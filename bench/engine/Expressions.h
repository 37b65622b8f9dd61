// Expressions written once, in C++, that give three things: their value in
// plain C++ (the "native" code the benchmark measures the engines against),
// their text in the engine's language, and their text in muparser's.
//
// An expression is a tree of small value types built by the operators and
// functions of namespace orvane::bench::expr: a*pow(x, 2) + 2.5*x + c. Its
// native value is computed by inline functions that the compiler flattens
// into the loop that calls them, so that it is the same code as the
// expression typed in C++; the language's functions follow the engine's
// rules to the bit (pow for ^, atan2(x, 1) for Atan, the degree sign as
// x * pi * (1/180 rounded), ...). The engine's text is written with just the
// parentheses its grammar needs (products and sums group from the left,
// ^ and % from the right, a sign binds tighter than any operator), so that
// the engine computes the same operations in the same order. The benchmark
// checks the bits on every expression before it times anything.
//
// The file that includes this one must be compiled without the compiler's own
// versions of the mathematical functions (-fno-builtin-sin and so on, see
// CMakeLists.txt): the compiler would fold constant calls with its own
// correctly rounded arithmetic, where the engine calls the C library.
#pragma once

#include <charconv>
#include <cstdlib>
#include <math.h>
#include <string>
#include <system_error>
#include <tuple>
#include <type_traits>

namespace orvane::bench
{

// The inputs, in the order of kInputNames.
struct SInputs
{
    double v[7];
};
inline constexpr const char* kInputNames[7] = {"a", "b", "c", "x", "y", "z", "w"};

// The engine's constants (the doubles nearest to pi, e and 1/180).
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kE = 2.718281828459045;
inline constexpr double kOneOver180 = 0.005555555555555556;

// The language's functions on doubles, as the engine computes them. The
// tests of the arguments raise; the benchmark's inputs never meet them.
namespace native
{

[[noreturn]] inline void Refused()
{
    std::abort();
}

inline double Factorial(double x)
{
    if (x < 0 || x != floor(x))
        Refused();
    if (x == 0)
        return 1;
    if (x > 170)
        return HUGE_VAL;
    double r = x;
    for (double k = x - 1; k >= 2; --k)
        r = r * k;
    return r;
}

// Counts are exact in the engine: the double nearest to the whole number.
// Here exactly too, for the small counts the corpus takes.
inline void CheckCount(double n, double p)
{
    if (n < 0 || p < 0 || n != floor(n) || p != floor(p) || p > n || n > 60)
        Refused();
}
inline double nCp(double n, double p)
{
    CheckCount(n, p);
    const unsigned un = static_cast<unsigned>(n);
    const unsigned k = static_cast<unsigned>(p < n - p ? p : n - p);
    unsigned __int128 r = 1;
    for (unsigned i = 1; i <= k; ++i)
        r = r * (un - k + i) / i; // exact: a product of i consecutive numbers is divisible by i!
    return static_cast<double>(r);
}
inline double nAp(double n, double p)
{
    CheckCount(n, p);
    const unsigned un = static_cast<unsigned>(n);
    unsigned __int128 r = 1;
    for (unsigned i = 0; i < static_cast<unsigned>(p); ++i)
        r *= un - i;
    return static_cast<double>(r);
}

inline double UnitRange(double x)
{
    if (x < -1 || x > 1)
        Refused();
    return x;
}
inline double NotNegative(double x)
{
    if (x < 0)
        Refused();
    return x;
}

inline double Acos(double x)
{
    return acos(UnitRange(x));
}
inline double Asin(double x)
{
    return asin(UnitRange(x));
}
inline double Atan(double x)
{
    return atan2(UnitRange(x), 1);
}
inline double deg(double x)
{
    return x * 180 / kPi;
}
inline double rad(double x)
{
    return x * kPi * kOneOver180;
}
inline double ln(double x)
{
    return ::log(NotNegative(x));
}
inline double log(double x)
{
    return log10(NotNegative(x));
}
inline double logn(double x, double n)
{
    if (x < 0 || n <= 0)
        Refused();
    return ::log(x) / ::log(n);
}
inline double sqrt(double x)
{
    return ::sqrt(NotNegative(x));
}
inline double sqrtn(double x, double n)
{
    if (x < 0 || n <= 0 || n != floor(n))
        Refused();
    const double t = 1 / n;
    return ::pow(x, t);
}
inline double Power(double x, double y)
{
    if (x == 0 && y < 0)
        Refused();
    return ::pow(x, y); // 0^0 is 1 here as in the engine
}

} // namespace native

namespace expr
{

// Which text to write.
enum class Syntax
{
    Orvane,
    muparser
};

// Binding strength of a node in the engine's grammar, loosest first; a
// child weaker than its place needs parentheses.
enum Strength : int
{
    kSum = 1,
    kProduct = 2,
    kPower = 3,   // ^ and %, which take their right operand at this level
    kPostfix = 5, // ! and the degree sign
    kSigned = 6,  // a unary minus
    kOperand = 7, // number, name, call, parentheses
};

inline void WriteNumber(double d, std::string& out)
{
    char sz[64];
    // The fewest digits that read back to the same double, without exponent:
    // the engine reads decimals only.
    const auto result = std::to_chars(sz, sz + sizeof sz, d, std::chars_format::fixed);
    if (result.ec != std::errc())
        std::abort();
    out.append(sz, result.ptr);
}

struct Num
{
    double d;
    int Strength() const { return d < 0 || (d == 0 && signbit(d)) ? kSigned : kOperand; }
    double Eval(const SInputs&) const { return d; }
    void Write(std::string& out, Syntax syntax) const
    {
        if (Strength() == kSigned)
        {
            out += syntax == Syntax::Orvane ? "-" : "(-";
            WriteNumber(-d, out);
            if (syntax == Syntax::muparser)
                out += ')';
        }
        else
            WriteNumber(d, out);
    }
};

// A literal that stays one in the texts: N(4)/3 is written 4/3.
inline Num N(double d)
{
    return Num{d};
}

template <int I> struct Var
{
    static constexpr int Strength() { return kOperand; }
    double Eval(const SInputs& in) const { return in.v[I]; }
    void Write(std::string& out, Syntax) const { out += kInputNames[I]; }
};

template <bool bPi> struct Constant
{
    static constexpr int Strength() { return kOperand; }
    double Eval(const SInputs&) const { return bPi ? kPi : kE; }
    void Write(std::string& out, Syntax syntax) const
    {
        if (syntax == Syntax::muparser)
            out += '_';
        out += bPi ? "pi" : "e";
    }
};

template <class T> struct IsNode : std::false_type
{
};
template <class T> inline constexpr bool kIsNode = IsNode<std::remove_cvref_t<T>>::value;
template <class T>
concept Node = kIsNode<T>;
template <class T>
concept Operand = kIsNode<T> || std::is_arithmetic_v<std::remove_cvref_t<T>>;

template <> struct IsNode<Num> : std::true_type
{
};
template <int I> struct IsNode<Var<I>> : std::true_type
{
};
template <bool b> struct IsNode<Constant<b>> : std::true_type
{
};

template <class T> auto Wrap(const T& t)
{
    if constexpr (kIsNode<T>)
        return t;
    else
        return Num{static_cast<double>(t)};
}

template <class N> void WriteAt(const N& node, int iNeeded, std::string& out, Syntax syntax)
{
    // muparser's precedences differ from the engine's: everything but an
    // operand is parenthesized there.
    const bool bParenthesize =
        syntax == Syntax::Orvane ? node.Strength() < iNeeded : node.Strength() < kOperand;
    if (bParenthesize)
        out += '(';
    node.Write(out, syntax);
    if (bParenthesize)
        out += ')';
}

// An infix operator.
template <char Op, class L, class R> struct Infix
{
    L l;
    R r;
    static constexpr int Strength()
    {
        return Op == '+' || Op == '-' ? kSum : Op == '*' || Op == '/' ? kProduct : kPower;
    }
    [[gnu::always_inline]] double Eval(const SInputs& in) const
    {
        const double x = l.Eval(in);
        const double y = r.Eval(in);
        if constexpr (Op == '+')
            return x + y;
        else if constexpr (Op == '-')
            return x - y;
        else if constexpr (Op == '*')
            return x * y;
        else if constexpr (Op == '/')
            return x / y;
        else if constexpr (Op == '^')
            return native::Power(x, y);
        else
            return fmod(x, y);
    }
    void Write(std::string& out, Syntax syntax) const
    {
        if (syntax == Syntax::muparser && Op == '%')
        {
            out += "fmod(";
            l.Write(out, syntax);
            out += ',';
            r.Write(out, syntax);
            out += ')';
            return;
        }
        // Sums and products group from the left; ^ and % from the right, and
        // their left operand is a postfix expression (a^b%c is a^(b%c)).
        const int iLeft = Strength() == kPower ? kPostfix : Strength();
        const int iRight = Strength() == kPower ? kPower : Strength() + 1;
        WriteAt(l, iLeft, out, syntax);
        out += Op;
        WriteAt(r, iRight, out, syntax);
    }
};
template <char Op, class L, class R> struct IsNode<Infix<Op, L, R>> : std::true_type
{
};

template <class L, class R>
requires(kIsNode<L> || kIsNode<R>) auto operator+(const L& l, const R& r)
{
    return Infix<'+', decltype(Wrap(l)), decltype(Wrap(r))>{Wrap(l), Wrap(r)};
}
template <class L, class R>
requires(kIsNode<L> || kIsNode<R>) auto operator-(const L& l, const R& r)
{
    return Infix<'-', decltype(Wrap(l)), decltype(Wrap(r))>{Wrap(l), Wrap(r)};
}
template <class L, class R>
requires(kIsNode<L> || kIsNode<R>) auto operator*(const L& l, const R& r)
{
    return Infix<'*', decltype(Wrap(l)), decltype(Wrap(r))>{Wrap(l), Wrap(r)};
}
template <class L, class R>
requires(kIsNode<L> || kIsNode<R>) auto operator/(const L& l, const R& r)
{
    return Infix<'/', decltype(Wrap(l)), decltype(Wrap(r))>{Wrap(l), Wrap(r)};
}
// x^y and x%y.
template <Operand L, Operand R> auto pow(const L& l, const R& r)
{
    return Infix<'^', decltype(Wrap(l)), decltype(Wrap(r))>{Wrap(l), Wrap(r)};
}
template <Operand L, Operand R> auto rem(const L& l, const R& r)
{
    return Infix<'%', decltype(Wrap(l)), decltype(Wrap(r))>{Wrap(l), Wrap(r)};
}

// A unary minus (the engine multiplies by -1: the same bits).
template <class X> struct Minus
{
    X x;
    static constexpr int Strength() { return kSigned; }
    [[gnu::always_inline]] double Eval(const SInputs& in) const { return -x.Eval(in); }
    void Write(std::string& out, Syntax syntax) const
    {
        out += '-';
        WriteAt(x, kOperand, out, syntax);
    }
};
template <class X> struct IsNode<Minus<X>> : std::true_type
{
};
template <Node X> auto operator-(const X& x)
{
    return Minus<X>{x};
}

// Parentheses the grammar does not need, for the shape of the text.
template <class X> struct Group
{
    X x;
    static constexpr int Strength() { return kOperand; }
    [[gnu::always_inline]] double Eval(const SInputs& in) const { return x.Eval(in); }
    void Write(std::string& out, Syntax syntax) const
    {
        out += '(';
        x.Write(out, syntax);
        out += ')';
    }
};
template <class X> struct IsNode<Group<X>> : std::true_type
{
};
template <Operand X> auto paren(const X& x)
{
    return Group<decltype(Wrap(x))>{Wrap(x)};
}

// x! and x° (the degree sign, byte 0xB0 in the engine's code page).
template <bool bFactorial, class X> struct Postfix
{
    X x;
    static constexpr int Strength() { return kPostfix; }
    [[gnu::always_inline]] double Eval(const SInputs& in) const
    {
        const double d = x.Eval(in);
        if constexpr (bFactorial)
            return native::Factorial(d);
        else
            return d * kPi * kOneOver180;
    }
    void Write(std::string& out, Syntax syntax) const
    {
        if (syntax == Syntax::muparser)
        {
            out += bFactorial ? "fact(" : "rad(";
            x.Write(out, syntax);
            out += ')';
            return;
        }
        WriteAt(x, kPostfix, out, syntax);
        out += bFactorial ? "!" : "\xB0";
    }
};
template <bool b, class X> struct IsNode<Postfix<b, X>> : std::true_type
{
};
template <Operand X> auto fact(const X& x)
{
    return Postfix<true, decltype(Wrap(x))>{Wrap(x)};
}
template <Operand X> auto degrees(const X& x)
{
    return Postfix<false, decltype(Wrap(x))>{Wrap(x)};
}

// A call of one of the language's functions; F names it in both languages
// and computes it.
template <class F, class... Args> struct Call
{
    std::tuple<Args...> args;
    static constexpr int Strength() { return kOperand; }
    [[gnu::always_inline]] double Eval(const SInputs& in) const
    {
        return std::apply([&](const auto&... a) { return F::Compute(a.Eval(in)...); }, args);
    }
    void Write(std::string& out, Syntax syntax) const
    {
        out += syntax == Syntax::Orvane ? F::kName : F::kMuName;
        out += '(';
        bool bFirst = true;
        std::apply([&](const auto&... a)
                   { ((out += bFirst ? "" : ",", bFirst = false, a.Write(out, syntax)), ...); },
                   args);
        out += ')';
    }
};
template <class F, class... Args> struct IsNode<Call<F, Args...>> : std::true_type
{
};

// F: a type with kName (the engine's), kMuName (muparser's, a built-in or
// one the benchmark defines) and Compute.
#define ORVANE_BENCH_FUNCTION(name, muname, compute)                                                         \
    struct F_##name                                                                                          \
    {                                                                                                        \
        static constexpr const char* kName = #name;                                                          \
        static constexpr const char* kMuName = muname;                                                       \
        [[gnu::always_inline]] static double Compute(auto... args) { return compute(args...); }              \
    };                                                                                                       \
    template <Operand... X> auto name(const X&... x)                                                         \
    {                                                                                                        \
        return Call<F_##name, decltype(Wrap(x))...>{{Wrap(x)...}};                                           \
    }

ORVANE_BENCH_FUNCTION(abs, "abs", fabs)
ORVANE_BENCH_FUNCTION(sin, "sin", ::sin)
ORVANE_BENCH_FUNCTION(cos, "cos", ::cos)
ORVANE_BENCH_FUNCTION(tan, "tan", ::tan)
ORVANE_BENCH_FUNCTION(sinh, "sinh", ::sinh)
ORVANE_BENCH_FUNCTION(cosh, "cosh", ::cosh)
ORVANE_BENCH_FUNCTION(tanh, "tanh", ::tanh)
ORVANE_BENCH_FUNCTION(Acos, "acos", native::Acos)
ORVANE_BENCH_FUNCTION(Asin, "asin", native::Asin)
ORVANE_BENCH_FUNCTION(Atan, "atan", native::Atan)
ORVANE_BENCH_FUNCTION(deg, "deg", native::deg)
ORVANE_BENCH_FUNCTION(rad, "rad", native::rad)
ORVANE_BENCH_FUNCTION(exp, "exp", ::exp)
ORVANE_BENCH_FUNCTION(ln, "ln", native::ln)
ORVANE_BENCH_FUNCTION(log, "log10", native::log)
ORVANE_BENCH_FUNCTION(sqrt, "sqrt", native::sqrt)
ORVANE_BENCH_FUNCTION(logn, "logn", native::logn)
ORVANE_BENCH_FUNCTION(sqrtn, "sqrtn", native::sqrtn)
ORVANE_BENCH_FUNCTION(nCp, "nCp", native::nCp)
ORVANE_BENCH_FUNCTION(nAp, "nAp", native::nAp)

#undef ORVANE_BENCH_FUNCTION

inline constexpr Var<0> a{};
inline constexpr Var<1> b{};
inline constexpr Var<2> c{};
inline constexpr Var<3> x{};
inline constexpr Var<4> y{};
inline constexpr Var<5> z{};
inline constexpr Var<6> w{};
inline constexpr Constant<true> pi{};
inline constexpr Constant<false> e{};

} // namespace expr

} // namespace orvane::bench
