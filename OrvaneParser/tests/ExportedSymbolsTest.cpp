// The shared library exports its interface and nothing else: the defined
// dynamic symbols (nm -D, demangled), instantiations of the standard library's
// templates aside, are exactly the list below, so that no private member
// function is exported and every public one is. Also checks the soname and
// that only the standard libraries are needed.
//
// Environment: ORVANE_LIBRARY, the built libOrvaneParser.so.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// An unset variable and one set to nothing both come back as an empty string, so the tests need a
// single emptiness check. The null test has to come first, because building a std::string from a
// null pointer is undefined.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Runs a command and returns its standard output; fails the test on a bad exit.
std::string RunCommand(const std::string& command)
{
    std::string output;
    // popen hands the text to the shell, which is why the callers put the library path in single
    // quotes: a path with blanks stays one argument. Standard error does not pass through this
    // pipe.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        // Non-fatal, since gtest's fatal macros need a function that returns void. The caller goes
        // on with empty text and has to cope with it.
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    char buffer[4096];
    std::size_t n;
    // The byte count is passed to append because the buffer has no terminating zero; a count of 0
    // means end of output or a read error.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    // pclose waits for the command and gives its wait status, 0 for a normal exit with code 0. It
    // comes after the read loop so that the command can write everything out instead of meeting a
    // closed pipe.
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    return output;
}

// Splits at line feeds and drops empty lines. A last line without a line feed is kept, and empty
// text gives an empty vector.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The entity a demangled symbol defines: for "void std::deque<A>::f<B>(B&&)"
// it is "std::deque<A>::f<B>"; for "typeinfo for X" it is "X".
std::string Entity(std::string symbol)
{
    // A prefix is matched at the very start of the text, so "virtual thunk to " does not match
    // inside "non-virtual thunk to " and the order of the list does not matter. The rest goes
    // through Entity again, which then cuts the parameter list of a thunk's function.
    for (const char* prefix :
         {"typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ", "construction vtable for ",
          "guard variable for ", "non-virtual thunk to ", "virtual thunk to ", "covariant return thunk to "})
    {
        const std::string p = prefix;
        if (symbol.compare(0, p.size(), p) == 0)
            return Entity(symbol.substr(p.size()));
    }
    // Cut at the parameter list, and drop a return type in front.
    int depth = 0;
    // Where a return type ends, if there is one: the last space outside template arguments. In
    // "void std::deque<A, B>::f<B>(B&&)" the space at 4 is recorded, the one inside <A, B> lies at
    // depth 1 and is not, so the entity starts at 5.
    std::size_t lastTopSpace = std::string::npos;
    for (std::size_t i = 0; i < symbol.size(); ++i)
    {
        // Operator names are stepped over before brackets are counted: the '<' of operator< would
        // raise depth to 1 and hide the '(' that opens the parameter list. In "bool operator<(Foo
        // const&, Foo const&)" i goes from 5 to 13, past '<' to 14, and the cut there gives
        // "operator<".
        if (symbol.compare(i, 8, "operator") == 0)
        {
            // Skip the operator's own characters, which may be < > ( ).
            i += 8;
            // The call operator brings its own pair of parentheses, which would otherwise be taken
            // for the parameter list.
            if (symbol.compare(i, 2, "()") == 0)
                i += 2;
            while (i < symbol.size() && std::string("<>=!+-*/%&|^~[]").find(symbol[i]) != std::string::npos)
                ++i;
            // Makes up for the loop's own ++i; without it the '(' right after the operator would
            // be skipped.
            --i;
            continue;
        }
        const char c = symbol[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (c == '(' && depth == 0)
            return symbol.substr(lastTopSpace == std::string::npos ? 0 : lastTopSpace + 1,
                                 i - (lastTopSpace == std::string::npos ? 0 : lastTopSpace + 1));
        else if (c == ' ' && depth == 0)
            lastTopSpace = i;
    }
    // No parameter list at depth 0: a variable or the bare class name left after a prefix,
    // returned whole.
    return symbol;
}

// The outermost scope of a qualified name: "std" for "std::deque<A>::f".
std::string OuterScope(const std::string& entity)
{
    // Without ':' or '<' the search gives npos, and substr then returns the whole name, as for
    // "kFunctionTable".
    const std::size_t end = entity.find_first_of(":<");
    return entity.substr(0, end);
}

// The demangler's spelling of std::string. Symbols are compared as text, so each blank counts, the
// one in "> >" included.
const std::string kString = "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";

// The symbols of a class: its constructors, copy operations and destructor,
// and, for a class with virtual functions, its type information and virtual
// table.
void AddClass(std::set<std::string>& symbols, const std::string& name,
              const std::vector<std::string>& constructors, bool bAssignable, bool bPolymorphic)
{
    // An empty parameter text gives the default constructor. A constructor or destructor can have
    // several symbols in the library that demangle to one text; the sets on both sides merge them,
    // so one entry is enough.
    for (const std::string& parameters : constructors)
        symbols.insert(name + "::" + name + "(" + parameters + ")");
    symbols.insert(name + "::" + name + "(" + name + " const&)");
    if (bAssignable)
        symbols.insert(name + "::operator=(" + name + " const&)");
    symbols.insert(name + "::~" + name + "()");
    if (bPolymorphic)
    {
        symbols.insert("typeinfo for " + name);
        symbols.insert("typeinfo name for " + name);
        symbols.insert("vtable for " + name);
    }
}

// What the library exports of its own.
std::set<std::string> ExpectedSymbols()
{
    std::set<std::string> symbols;

    // Not assignable: the engine has a copy constructor in the list but no operator=. With the
    // type information and virtual table this call adds 6 of the engine's 23 symbols.
    AddClass(symbols, "COrvaneParser", {""}, false, true);
    for (const char* member : {"Evaluate(", "ResetParserMembers("})
        symbols.insert(std::string("COrvaneParser::") + member + kString + " const&)");
    // The [abi:cxx11] tag is part of the demangled name where a function's return type involves
    // the new std::string and its parameters do not show it. Changing such a return type changes
    // the text expected here.
    for (const char* member :
         {"GetAnswersHistory()", "GetVariables[abi:cxx11]()", "GetFunctions[abi:cxx11]()",
          "ResetAnswersHistory()", "ResetVariables()", "ResetFunctions()", "HasWarning()",
          "GetWarningMsg[abi:cxx11]()", "GetVersion[abi:cxx11]()", "GetIgnoredInput(long&, long&) const"})
        symbols.insert(std::string("COrvaneParser::") + member);
    symbols.insert("COrvaneParser::EvaluateWithoutEffects(" + kString + " const&, " + kString +
                   "&, long&, long&, " + kString + "*)");
    symbols.insert("COrvaneParser::KeepNewestAnswers(unsigned long)");
    symbols.insert("COrvaneParser::Evaluate(" + kString + " const&, " + kString + "&)");
    for (const char* member : {"Compile(", "Variable("})
        symbols.insert(std::string("COrvaneParser::") + member + kString + " const&)");

    AddClass(symbols, "COrvaneExpression", {"", "COrvaneExpression&&"}, true, false);
    // AddClass writes the const& assignment only, so the move assignment is added by hand.
    symbols.insert("COrvaneExpression::operator=(COrvaneExpression&&)");
    for (const char* member :
         {"ThrowEmpty()", "HasWarning() const", "GetWarningMsg[abi:cxx11]() const",
          "GetIgnoredInput(long&, long&) const", "GetExpression[abi:cxx11]() const", "IsEmpty() const"})
        symbols.insert(std::string("COrvaneExpression::") + member);

    AddClass(symbols, "AnswerItem", {""}, true, false);

    const std::string kNumberMessagePosition =
        "COrvaneParserException::ExceptionNumbers, " + kString + " const&, int";
    AddClass(symbols, "COrvaneParserException", {kNumberMessagePosition}, true, true);
    for (const char* member : {"GetExceptionNumber()", "GetMessage[abi:cxx11]()", "GetErrorPos()"})
        symbols.insert(std::string("COrvaneParserException::") + member);
    for (const char* family :
         {"CSyntaxException", "CMathematicException", "CFunctionException", "CParameterException",
          "CVariableException", "CDomainException", "CParserException"})
        AddClass(symbols, family, {kNumberMessagePosition}, true, true);

    const std::string kNamePosition = kString + " const&, int";
    // The 28 classes at the bottom of the hierarchy with their constructor's parameters as the
    // demangler prints them. With the root and the 7 families they make the 36 error classes
    // counted in the test.
    const std::pair<const char*, std::string> leaves[] = {
        {"CUnexpectedCharacterException", "char, int"},
        {"CPeriodUnexpectedException", "int"},
        {"CClosingParenthesisExpectedException", "int"},
        {"CMathematicExpressionExpectedException", "int"},
        {"CDivisionByZeroException", "int"},
        {"CNMustBePositiveException", "int"},
        {"CPMustBePositiveException", "int"},
        {"CPMustBeSmallerThanNException", "int"},
        {"CFactorialDefForPositiveIntsException", "int"},
        {"CParameterOutOfRangeException", "int"},
        {"CMathParameterMustBePositiveException", "int"},
        {"CMathParameterMustBeAnIntegerException", "int"},
        {"CUnknownFunctionCalledException", kNamePosition},
        {"CImplicitMultiplicationException", kNamePosition},
        {"CIllegalUseOfFonctionNameException", kNamePosition},
        {"CTooFewParametersException", "int"},
        {"CTooManyParametersException", "int"},
        {"CConstantAssignationException", kNamePosition},
        {"CLiteralAssignationException", "int"},
        {"CUndefinedVariableException", kNamePosition},
        {"CAnswerRequestedNotFoundException", "int"},
        {"CDomParameterMustBePositiveException", "int"},
        {"CDomParameterMustBeAnIntegerException", "int"},
        {"CDomParametersMustBePositiveException", "int"},
        {"CDomParametersMustBeIntegersException", "int"},
        {"CFunctionNotSupportedException", kNamePosition},
        {"CExpressionTooDeepException", "int"},
        {"CUnknownException", "int"},
    };
    for (const auto& [leaf, parameters] : leaves)
        AddClass(symbols, leaf, {parameters}, true, true);
    return symbols;
}

TEST(ExportedSymbols, ExactlyTheInterface)
{
    const std::string library = Env("ORVANE_LIBRARY");
    ASSERT_FALSE(library.empty()) << "ORVANE_LIBRARY not set";
    // Symbols the linker may define in every shared object.
    const std::set<std::string> linkerSymbols = {"_edata", "_end", "__bss_start", "_init", "_fini"};

    // -D reads the dynamic table, --defined-only leaves out what the library imports, and -C
    // demangles the names.
    const std::vector<std::string> lines = Lines(RunCommand("nm -D --defined-only -C '" + library + "'"));
    ASSERT_FALSE(lines.empty());
    std::set<std::string> exported;
    for (const std::string& line : lines)
    {
        // "<address> <type> <demangled name>"
        const std::size_t first = line.find(' ');
        // The name is taken as everything after the second space, since demangled names contain
        // spaces themselves. If the first search fails, first + 1 wraps to 0 and the second fails
        // too, so the assertion below catches both.
        const std::size_t second = line.find(' ', first + 1);
        ASSERT_NE(second, std::string::npos) << line;
        const std::string symbol = line.substr(second + 1);
        // The scope is taken from the entity and not from the raw line, because an instantiation
        // may begin with a return type such as "AnswerItem& std::deque<...>", which belongs to std
        // all the same.
        const std::string scope = OuterScope(Entity(symbol));
        if (!linkerSymbols.count(symbol) && scope != "std" && scope != "__gnu_cxx")
            exported.insert(symbol);
    }

    // A duplicated entry would vanish in the set without a trace; the count of 294 shows it.
    const std::set<std::string> expected = ExpectedSymbols();
    // 36 error classes of 7 symbols, 3 accessors of the root; the engine's 23,
    // its record's 4 and the compiled expression's 12.
    ASSERT_EQ(expected.size(), 36u * 7 + 3 + 23 + 4 + 12);
    // Both directions of the comparison are gathered in one text, so a single run shows every
    // difference.
    std::string report;
    for (const std::string& symbol : exported)
        if (!expected.count(symbol))
            report += "  exported, not in the list: " + symbol + "\n";
    for (const std::string& symbol : expected)
        if (!exported.count(symbol))
            report += "  in the list, not exported: " + symbol + "\n";
    EXPECT_TRUE(report.empty()) << report;
}

TEST(ExportedSymbols, EntityParsing)
{
    // The parser of demangled names above, on the shapes nm prints.
    EXPECT_EQ(
        OuterScope(Entity("COrvaneParser::Evaluate(std::__cxx11::basic_string<char, std::char_traits<char>, "
                          "std::allocator<char> > const&)")),
        "COrvaneParser");
    EXPECT_EQ(OuterScope(Entity("void std::deque<AnswerItem, std::allocator<AnswerItem> >::_M_push_front_aux<"
                                "AnswerItem const&>(AnswerItem const&)")),
              "std");
    EXPECT_EQ(
        OuterScope(Entity("AnswerItem& std::deque<AnswerItem, std::allocator<AnswerItem> >::emplace_front<"
                          "AnswerItem>(AnswerItem&&)")),
        "std");
    EXPECT_EQ(OuterScope(Entity("typeinfo name for CDivisionByZeroException")), "CDivisionByZeroException");
    EXPECT_EQ(OuterScope(Entity("vtable for CParserException")), "CParserException");
    EXPECT_EQ(OuterScope(Entity("AnswerItem::operator=(AnswerItem const&)")), "AnswerItem");
    EXPECT_EQ(OuterScope(
                  Entity("std::_Rb_tree<std::__cxx11::basic_string<char, std::char_traits<char>, "
                         "std::allocator<char> >, std::pair<std::__cxx11::basic_string<char, "
                         "std::char_traits<char>, std::allocator<char> > const, double> >::_M_erase("
                         "std::_Rb_tree_node<std::pair<std::__cxx11::basic_string<char> const, double> >*)")),
              "std");
    // Only "operator" is left, since OuterScope cuts at the '<'. It is not std, so such a free
    // operator would be reported if exported.
    EXPECT_EQ(OuterScope(Entity("bool operator<(Foo const&, Foo const&)")), "operator");
    EXPECT_EQ(OuterScope(Entity("IsWhole(double)")), "IsWhole");
    EXPECT_EQ(OuterScope(Entity("kFunctionTable")), "kFunctionTable");
    // The leading '(' is at depth 0 and ends the entity at once. The empty scope is not filtered
    // out, so an exported symbol of an unnamed namespace is reported.
    EXPECT_EQ(OuterScope(Entity("(anonymous namespace)::Helper()")), "");
}

TEST(ExportedSymbols, SonameAndDependencies)
{
    const std::string library = Env("ORVANE_LIBRARY");
    ASSERT_FALSE(library.empty()) << "ORVANE_LIBRARY not set";
    const std::vector<std::string> lines = Lines(RunCommand("objdump -p '" + library + "'"));
    std::string soname;
    std::vector<std::string> needed;
    for (const std::string& line : lines)
    {
        // Extraction skips the indentation and splits at blanks, so a line "  NEEDED  libm.so.6"
        // gives the key NEEDED and the value libm.so.6. Lines of other shapes give keys that match
        // neither test.
        std::istringstream in(line);
        std::string key, value;
        in >> key >> value;
        if (key == "SONAME")
            soname = value;
        else if (key == "NEEDED")
            needed.push_back(value);
    }
    // The number after .so is part of the name that programs linked to the library ask for at load
    // time, so it has to change here together with the library's build.
    EXPECT_EQ(soname, "libOrvaneParser.so.5");
    // The standard libraries only (and the sanitizers' run-times in that build).
    const std::regex standard(
        R"(^(libstdc\+\+|libm|libc|libgcc_s|ld-linux[-\w]*|libasan|libubsan)\.so(\.\d+)*$)");
    // This library is a needed one and hides the path of the same name above. regex_match has to
    // cover the whole name, such as "ld-linux-x86-64.so.2".
    for (const std::string& library : needed)
        EXPECT_TRUE(std::regex_match(library, standard)) << "needs " << library;
}

} // namespace
