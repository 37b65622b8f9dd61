// The compiled form of an expression, and the grammar mode that makes it.
// Internal to the engine; never installed.
//
// The grammar's rules run once over the text in the compiling mode. Where
// the value modes compute an operation, this one emits it as an instruction,
// in the order in which an evaluation meets it, with the read position at
// which the evaluation would raise its error. So evaluating the instructions
// in order does what evaluating the text does, error for error. What depends
// only on the text (a syntax error, a name used wrongly, the nesting limit,
// the ignored input) is found once: an error becomes the last instruction,
// after everything an evaluation would do before meeting it. What depends on
// the state (a variable's existence, the map's names for "name(", Ans) is
// tested when the instruction runs.
#ifndef ORVANEPARSER_SRC_COMPILER_H
#define ORVANEPARSER_SRC_COMPILER_H

#include "ParserDetail.h"

#include <OrvaneParser/OrvaneParser.h>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::detail
{

// Where an instruction's operand is: a constant, a temporary (one per depth
// of the operand stack), a variable, or nothing.
enum class EOperand : std::uint8_t
{
    kNone,
    kConstant,
    kTemporary,
    kVariable
};

enum class EInstruction : std::uint8_t
{
    kAdd,
    kSubtract,
    kMultiply,
    kDivide,
    kPower,
    kModulo,
    kNegate,
    kDegree,
    kFactorial,
    kCall,             // iFunction of a, b
    kCallOne,          // pfnOne of a: a function of one parameter
    kMultiplyAdd,      // a * b + c, the two instructions in one
    kMultiplySubtract, // a * b - c
    kAddProduct,       // c + a * b
    kSubtractProduct,  // c - a * b
    kLoad,             // a variable's value at the time it is read, kept for later
    kStore,            // an assignment: the variable dst takes a
    kNotAFunction,     // "name(" with the name of variable a: raises
    kThrow,            // the error found in the text: raises
    kEnd               // closes every program
};

// Where an instruction takes the result of the one before it, if it does:
// then that result comes from a register, not from its temporary.
enum class EForm : std::uint8_t
{
    kMemory,
    kLeftFromLast,
    kRightFromLast
};

struct SInstruction
{
    EInstruction code;
    EForm form;
    std::uint8_t iEntry; // of the interpreter's table: code and form
    std::uint8_t iFunction;
    EOperand aKind;
    EOperand bKind;
    EOperand dstKind;
    EOperand cKind;
    long lPos; // the read position of its error
    std::uint32_t a;
    std::uint32_t b;
    std::uint32_t dst;
    std::uint32_t c;
    // Linked from the fields above; variables point into the map's nodes.
    const double* pA;
    const double* pB;
    double* pDst;
    const double* pC;
    double (COrvaneParser::*pfnOne)(double);
};

// A variable read: before instruction nAt runs, it must exist.
struct SVariableRead
{
    std::uint32_t nAt;
    std::uint32_t nVariable;
    long lPos;
};

struct SVariableSlot
{
    std::string strName;
    double* pValue; // its value in the map, or null while it does not exist
};

class CProgram
{
public:
    std::vector<SInstruction> vecCode;
    // The constants ([0] is 0, what kNone points at), then from
    // nTemporaries the temporaries, then from nPlaceholders a value per
    // variable, read in place of a missing one.
    std::vector<double> vecData;
    std::size_t nTemporaries = 0;
    std::size_t nPlaceholders = 0;
    std::vector<SVariableSlot> vecVariables;
    std::vector<SVariableRead> vecReads;
    EOperand resultKind = EOperand::kConstant;
    std::uint32_t nResult = 0;
    const double* pResult = nullptr;
    std::exception_ptr error; // of the kThrow that ends the code, if any
    long lIgnoredPos = 0;
    long lIgnoredLength = 0;
    // The variables' generation the links were made at, and whether every
    // variable existed then; ~0 until the first Evaluate links them.
    unsigned long long ullGeneration = ~0ull;
    bool bAllVariables = false;
    bool bMayWarn = false; // it holds a power, the one operation that warns

    // Looks up the variables again and links every operand.
    void Resolve(std::map<std::string, double>& mapVariables, unsigned long long ullGeneration);
    // Links every operand to where it is now.
    void Link();

private:
    const double* Address(EOperand kind, std::uint32_t n);
};

} // namespace orvane::detail

// The state of one compilation: the code so far and the operand stack.
class CProgramBuilder;

// Compiling: an operand is its depth on the operand stack, whose entries say
// what each is (a constant, a temporary, a variable read not yet used).
// Hidden: a nested class of an exported one would be exported with it.
struct __attribute__((visibility("hidden"))) COrvaneParser::SCompiling
{
    using Operand = std::uint32_t;
    using Parameter = std::uint32_t;
    struct Chain
    {
    };
    struct Signs
    {
    };

    CProgramBuilder* pBuilder;
    struct SJit; // machine code, where the engine is built with it (Jit.h)

    // Compiles expression into program; the parser's visible state is kept.
    static void Build(COrvaneParser& parser, const std::string& expression,
                      orvane::detail::CProgram& program);
    // Evaluates a program of this parser.
    [[gnu::noinline]] static double Run(COrvaneParser& parser, orvane::detail::CProgram& program,
                                        std::string& strWarningMsg);
    // Each instruction ends in its own jump to the next: merged into one
    // shared jump, they would predict as badly as a switch. GCC merges them
    // unless told not to; clang keeps them apart.
#if defined(__GNUC__) && !defined(__clang__)
    template <bool bChecked>
    [[gnu::optimize("no-crossjumping")]] static double Execute(COrvaneParser& parser,
                                                               orvane::detail::CProgram& program);
#else
    template <bool bChecked> static double Execute(COrvaneParser& parser, orvane::detail::CProgram& program);
#endif

    // Out of line, so that the flattened sum rule keeps a small frame.
    [[gnu::noinline]] static TokenValue Next(COrvaneParser& parser)
    {
        return parser.GetToken();
    }
    // The first token of an operand.
    static TokenValue NextOperand(COrvaneParser& parser)
    {
        return Next(parser);
    }
    [[gnu::noinline]] Operand Number(double dValue, std::string_view) const;
    [[gnu::noinline]] Operand Variable(COrvaneParser& parser, std::string_view name) const;
    [[noreturn, gnu::noinline]] void NotAFunction(COrvaneParser& parser, std::string_view name) const;
    void LeftOperand(Operand, TokenValue) const {}
    [[gnu::noinline]] Operand Infix(COrvaneParser& parser, Operand x, TokenValue op, Operand y) const;
    [[gnu::noinline]] std::size_t StartChain(COrvaneParser& parser) const;
    [[gnu::noinline]] void Link(COrvaneParser& parser, Chain&, Operand x, TokenValue op) const;
    [[gnu::noinline]] Operand EndChain(COrvaneParser& parser, const Chain&, std::size_t base,
                                       Operand x) const;
    [[gnu::noinline]] Operand Postfix(COrvaneParser& parser, Operand x, TokenValue op) const;
    void Sign(Signs&, TokenValue) const {}
    [[gnu::noinline]] Operand Signed(const Signs&, Operand x, bool bNegate) const;
    std::size_t StartAssignment(std::string_view) const
    {
        return 0;
    }
    [[gnu::noinline]] Operand Assigned(COrvaneParser& parser, std::size_t, std::string_view name,
                                       Operand x) const;
    std::size_t StartCall(std::string_view) const
    {
        return 0;
    }
    void NextArgument() const {}
    Operand Argument(Operand x) const
    {
        return x;
    }
    [[gnu::noinline]] Operand Call(COrvaneParser& parser, int iFunction, const Operand* p) const;
    static double (COrvaneParser::*OneParameterFunction(int iFunction))(double);
    Operand EndCall(std::size_t, Operand x) const
    {
        return x;
    }
    void Finish() const {}
};

#endif // ORVANEPARSER_SRC_COMPILER_H
