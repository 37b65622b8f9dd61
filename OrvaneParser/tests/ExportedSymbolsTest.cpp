// The shared library exports its interface and nothing else: every defined
// dynamic symbol (nm -D, demangled) belongs to COrvaneParser, AnswerItem or a
// class of the error hierarchy, or is an instantiation of a standard library
// template. Also checks the soname and that only the standard libraries are
// needed.
//
// Environment: ORVANE_LIBRARY, the built libOrvaneParser.so; ORVANE_INCLUDE_DIR,
// the directory holding OrvaneParser/*.h, whose exported classes are the
// interface.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Runs a command and returns its standard output; fails the test on a bad exit.
std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    return output;
}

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

// The classes the public headers declare as exported.
std::set<std::string> InterfaceClasses(const std::string& includeDir)
{
    std::set<std::string> classes;
    const std::regex exported(R"(^\s*class\s+ORVANEPARSER_API\s+(\w+))");
    const std::regex declared(R"(^\s*ORVANEPARSER_DECLARE_(LEAF|FAMILY)\((\w+))");
    for (const char* header : {"/OrvaneParser/OrvaneParser.h", "/OrvaneParser/OrvaneParserExceptions.h"})
    {
        std::ifstream in(includeDir + header);
        EXPECT_TRUE(in.good()) << includeDir + header;
        std::string line;
        std::smatch match;
        while (std::getline(in, line))
        {
            if (!line.empty() && line.back() == '\\')
                continue; // inside a macro definition
            if (std::regex_search(line, match, exported))
                classes.insert(match[1]);
            else if (std::regex_search(line, match, declared))
                classes.insert(match[2]);
        }
    }
    return classes;
}

// The entity a demangled symbol defines: for "void std::deque<A>::f<B>(B&&)"
// it is "std::deque<A>::f<B>"; for "typeinfo for X" it is "X".
std::string Entity(std::string symbol)
{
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
    std::size_t lastTopSpace = std::string::npos;
    for (std::size_t i = 0; i < symbol.size(); ++i)
    {
        if (symbol.compare(i, 8, "operator") == 0)
        {
            // Skip the operator's own characters, which may be < > ( ).
            i += 8;
            if (symbol.compare(i, 2, "()") == 0)
                i += 2;
            while (i < symbol.size() && std::string("<>=!+-*/%&|^~[]").find(symbol[i]) != std::string::npos)
                ++i;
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
    return symbol;
}

// The outermost scope of a qualified name: "std" for "std::deque<A>::f".
std::string OuterScope(const std::string& entity)
{
    const std::size_t end = entity.find_first_of(":<");
    return entity.substr(0, end);
}

TEST(ExportedSymbols, OnlyTheInterface)
{
    const std::string library = Env("ORVANE_LIBRARY");
    const std::string includeDir = Env("ORVANE_INCLUDE_DIR");
    ASSERT_FALSE(library.empty()) << "ORVANE_LIBRARY not set";
    ASSERT_FALSE(includeDir.empty()) << "ORVANE_INCLUDE_DIR not set";

    std::set<std::string> allowed = InterfaceClasses(includeDir);
    // The headers' classes: the engine, its record, the root, 7 families, 28 leaves.
    ASSERT_EQ(allowed.size(), 2u + 1u + 7u + 28u);
    ASSERT_TRUE(allowed.count("COrvaneParser") && allowed.count("AnswerItem") &&
                allowed.count("COrvaneParserException") && allowed.count("CParserException") &&
                allowed.count("CExpressionTooDeepException"));
    allowed.insert("std");       // instantiations of the standard library's templates
    allowed.insert("__gnu_cxx"); // and of its extensions
    // Symbols the linker defines in every shared object.
    const std::set<std::string> linkerSymbols = {"_edata", "_end", "__bss_start", "_init", "_fini"};

    const std::vector<std::string> lines = Lines(RunCommand("nm -D --defined-only -C '" + library + "'"));
    ASSERT_FALSE(lines.empty());
    std::set<std::string> seenClasses;
    std::vector<std::string> offenders;
    for (const std::string& line : lines)
    {
        // "<address> <type> <demangled name>"
        const std::size_t first = line.find(' ');
        const std::size_t second = line.find(' ', first + 1);
        ASSERT_NE(second, std::string::npos) << line;
        const std::string symbol = line.substr(second + 1);
        if (linkerSymbols.count(symbol))
            continue;
        const std::string scope = OuterScope(Entity(symbol));
        if (allowed.count(scope))
            seenClasses.insert(scope);
        else
            offenders.push_back(line);
    }
    std::string report;
    for (const std::string& offender : offenders)
        report += "  " + offender + "\n";
    EXPECT_TRUE(offenders.empty()) << "symbols outside the interface:\n" << report;

    // And the interface is there: the engine, its record and every error class.
    for (const std::string& name : allowed)
    {
        if (name != "std" && name != "__gnu_cxx")
        {
            EXPECT_TRUE(seenClasses.count(name)) << name << " exports nothing";
        }
    }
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
    EXPECT_EQ(OuterScope(Entity("bool operator<(Foo const&, Foo const&)")), "operator");
    EXPECT_EQ(OuterScope(Entity("IsWhole(double)")), "IsWhole");
    EXPECT_EQ(OuterScope(Entity("kFunctionTable")), "kFunctionTable");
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
        std::istringstream in(line);
        std::string key, value;
        in >> key >> value;
        if (key == "SONAME")
            soname = value;
        else if (key == "NEEDED")
            needed.push_back(value);
    }
    EXPECT_EQ(soname, "libOrvaneParser.so.4");
    // The standard libraries only (and the sanitizers' run-times in that build).
    const std::regex standard(
        R"(^(libstdc\+\+|libm|libc|libgcc_s|ld-linux[-\w]*|libasan|libubsan)\.so(\.\d+)*$)");
    for (const std::string& library : needed)
        EXPECT_TRUE(std::regex_match(library, standard)) << "needs " << library;
}

} // namespace
