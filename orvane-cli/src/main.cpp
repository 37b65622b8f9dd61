// orvane-cli: the calculator's engine and result texts in a terminal, a pipe
// or a script.
#include "Evaluator.h"
#include "Formats.h"
#include "Interactive.h"
#include "LocaleText.h"
#include "Plotting.h"
#include "Streams.h"
#include "TerminalLayout.h"

#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneText/Blanks.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

namespace
{

// The defaults quoted here repeat kDefaultAnswers, kFileWidth by kFileHeight and the 80 by 24 of
// SPlotRequest, and the options repeat kOptions in Run; a change to one has to be made in the
// other.
const char* const kUsage =
    "Usage: orvane-cli [OPTION]... [--] [EXPRESSION]...\n"
    "  or:  orvane-cli --plot=EXPR [--x=FROM:TO] [--y=FROM:TO] [--size=WxH] [--output=FILE]\n"
    "Evaluate each EXPRESSION in order on one engine and print one line for each,\n"
    "as the Orvane calculator's result line shows it.\n"
    "Without an expression, read one expression per line from standard input\n"
    "(interactively, with line editing, when it and standard output are a terminal).\n"
    "\n"
    "      --answers=N      keep the newest N answers for Ans (default 100000; 0 keeps all)\n"
    "  -f, --file=FILE      read the expressions from FILE, one per line ('-': standard input)\n"
    "      --format=FORMAT  text (the result line, the default), value (ungrouped value),\n"
    "                       exact (the shortest decimal that reads back to the same number),\n"
    "                       json (one JSON object per line)\n"
    "  -h, --help           print this help and exit\n"
    "  -V, --version        print the program's and the engine's versions and exit\n"
    "\n"
    "      --plot=EXPR      draw EXPR as a function of x with braille dots, sized to\n"
    "                       the terminal (80x24 when standard output is not one)\n"
    "      --x=FROM:TO      the range of x (default -10:10)\n"
    "      --y=FROM:TO      the range of y (default: chosen from the curve)\n"
    "      --size=WxH       the plot's size: W columns by H rows, or pixels for a file\n"
    "                       (default 800x500)\n"
    "      --output=FILE    write the plot to FILE instead, as SVG, PNG or PDF by its\n"
    "                       extension (.svg, .png, .pdf)\n"
    "\n"
    "An argument that starts with '-' followed by a digit, '.', '(' or a blank is an\n"
    "expression, so 'orvane-cli -2^2' works. Scripts should read --format=exact or json.\n"
    "\n"
    "Exit status: 0 when every expression gave a value, 1 when one gave an error\n"
    "(or a plot has no curve), 2 for a usage error, an unreadable file, a line too\n"
    "large for memory or a plot file that could not be written,\n"
    "3 when the output could not be written.\n";

// Enough for any use of Ans in a script, and a few megabytes at most.
constexpr std::size_t kDefaultAnswers = 100000;

// Scripts rely on these numbers, which the end of kUsage documents. kExitUsage also covers
// unreadable input, exhausted memory and a plot file that failed.
enum EExit
{
    kExitOk = 0,
    kExitError = 1,
    kExitUsage = 2,
    kExitWrite = 3,
};

// The problem may quote an argument, which is printed as safely as any input.
int UsageError(const CLocaleText& text, const std::string& strProblem)
{
    // The status is returned so that a caller can report and leave in one statement.
    std::fprintf(stderr, "orvane-cli: %s (orvane-cli --help shows the usage)\n",
                 text.Printable(strProblem).c_str());
    return kExitUsage;
}

// Standard output as the C library wrote it, for --help and --version.
int FlushStdio()
{
    // A flush can succeed although an earlier write failed, so the stream's error flag, which
    // stays set, is tested as well.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return kExitOk;
    std::fprintf(stderr, "orvane-cli: cannot write the output: %s\n", std::strerror(errno));
    return kExitWrite;
}

int WriteError(const COutput& output)
{
    // Uses the error kept by COutput from the write that failed, as errno may have changed since.
    std::fprintf(stderr, "orvane-cli: cannot write the output: %s\n", std::strerror(output.Error()));
    return kExitWrite;
}

// The engine's white space.
bool IsBlank(char c)
{
    return OrvaneText::IsEngineBlank(c);
}

bool IsBlankLine(std::string_view line)
{
    // An empty line counts as blank too, since all_of holds for an empty range.
    return std::all_of(line.begin(), line.end(), IsBlank);
}

// An argument such as -2^2, -.5, -(1) or "- 3" is an expression, not an option.
bool LooksLikeExpression(const char* pszArg)
{
    if (pszArg[0] != '-')
        return false;
    // Reading the second character is within bounds: after '-' there is at least the terminating
    // null. An expression such as -x does not match and needs -- before it.
    const char c = pszArg[1];
    return (c >= '0' && c <= '9') || c == '.' || c == '(' || IsBlank(c);
}

// A whole number of answers, digits only.
std::optional<std::size_t> ParseCount(const char* pszText)
{
    std::size_t nCount = 0;
    // Without this test an empty text would pass the loop and count as 0, which means keeping all
    // answers.
    if (*pszText == '\0')
        return std::nullopt;
    for (const char* p = pszText; *p != '\0'; ++p)
    {
        if (*p < '0' || *p > '9')
            return std::nullopt;
        const std::size_t nDigit = static_cast<std::size_t>(*p - '0');
        // Tested before multiplying, because the product itself would wrap. If the largest value
        // were 255, a count of 25 could take the digit 5, as (255 - 5) / 10 is 25, but not 6,
        // where the limit drops to 24.
        if (nCount > (SIZE_MAX - nDigit) / 10)
            return std::nullopt;
        nCount = nCount * 10 + nDigit;
    }
    return nCount;
}

// One expression per line; false when the input could not be read or a line
// was too large for memory.
bool EvaluateLines(int fd, const char* pszName, CEvaluator& evaluator, COutput& output)
{
    // Answers go out as soon as no further line is waiting.
    CLineReader reader(fd, [&output] { output.Flush(); });
    // Points into the reader's buffer and holds only until the next call of Next, so each line is
    // evaluated before another is read.
    std::string_view line;
    unsigned long long nLine = 1; // the line being read or evaluated
    try
    {
        // nLine goes up only after a line is evaluated, so when Next or the evaluator throws, it
        // already names the line at fault.
        for (; reader.Next(line); ++nLine)
        {
            // Blank lines are passed on as well rather than dropped here, and they count in nLine.
            if (IsBlankLine(line))
                evaluator.Blank();
            else
                evaluator.Line(line);
            // True, because the input was not at fault: Run learns of the failed write from its
            // own Flush and reports it.
            if (output.Failed())
                return true;
        }
    }
    catch (const std::bad_alloc&)
    {
        // The answers so far go out before the message, so the two appear in order when they share
        // a terminal.
        output.Flush();
        std::fprintf(stderr, "orvane-cli: line %llu of %s is too large for memory\n", nLine, pszName);
        return false;
    }
    // Next returns false both at the end of the input and on a read error; only Error() tells them
    // apart.
    if (reader.Error() != 0)
    {
        output.Flush();
        std::fprintf(stderr, "orvane-cli: cannot read %s: %s\n", pszName, std::strerror(reader.Error()));
        return false;
    }
    return true;
}

// The plot options as given, checked together once all are read.
struct SPlotOptions
{
    // An option that is absent differs from one given an empty text: --plot= still asks for a
    // plot, and it is the absence of strY that turns on the automatic y range.
    std::optional<std::string> strExpression;
    std::optional<std::string> strX;
    std::optional<std::string> strY;
    std::optional<std::string> strSize;
    std::optional<std::string> strOutput;
};

// Pixels, for a plot file only; a terminal plot takes its size from the terminal or SPlotRequest
// and its minimum from kMinPlotColumns and kMinPlotRows.
constexpr int kFileWidth = 800;
constexpr int kFileHeight = 500;
constexpr int kMinFileWidth = 64;
constexpr int kMinFileHeight = 48;

// Needs strExpression to be set, which Run checks. Ranges, file type and size are all checked
// before the engine is created, so a usage error leaves no file behind.
int RunPlot(const CLocaleText& text, const SPlotOptions& options)
{
    SPlotRequest request;
    // Each entry ties an option to the two ends it sets in the view; an option not given leaves
    // the view's own defaults.
    for (const auto& [pOption, pszName, pFrom, pTo] :
         {std::tuple(&options.strX, "x", &request.view.dXFrom, &request.view.dXTo),
          std::tuple(&options.strY, "y", &request.view.dYFrom, &request.view.dYTo)})
        if (pOption->has_value() && !OrvanePlot::ParseRange(**pOption, *pFrom, *pTo))
            return UsageError(text, std::string("invalid range '--") + pszName + "=" + **pOption +
                                        "' (FROM:TO, two numbers, FROM below TO)");
    request.view.bAutoY = !options.strY.has_value();
    if (options.strOutput.has_value())
    {
        const auto file = PlotFileOf(*options.strOutput);
        if (!file)
            return UsageError(text,
                              "unknown plot file type '" + *options.strOutput + "' (.svg, .png or .pdf)");
        request.file = *file;
        request.strFile = *options.strOutput;
        // Replaces the terminal's cells by pixels before --size is read, so the size given, if
        // any, has the last word.
        request.nColumns = kFileWidth;
        request.nRows = kFileHeight;
    }
    else if (isatty(STDOUT_FILENO))
    {
        // The last row stays for the prompt that follows.
        request.nColumns = std::max(TerminalColumns(STDOUT_FILENO), kMinPlotColumns);
        // A terminal of 24 rows gives 23. A very small one is raised to the minimum, so the plot
        // may then be larger than the screen.
        request.nRows = std::max(TerminalRows(STDOUT_FILENO) - 1, kMinPlotRows);
    }
    const bool bFile = !request.strFile.empty();
    // The smallest size allowed depends on the unit: pixels for a file, cells for the terminal.
    // The sizes chosen above stand when the option is missing.
    if (options.strSize.has_value() &&
        !ParsePlotSize(*options.strSize, bFile ? kMinFileWidth : kMinPlotColumns,
                       bFile ? kMinFileHeight : kMinPlotRows, request.nColumns, request.nRows))
        return UsageError(
            text, "invalid size '" + *options.strSize + "' (COLUMNSxROWS, from " +
                      (bFile ? std::to_string(kMinFileWidth) + "x" + std::to_string(kMinFileHeight)
                             : std::to_string(kMinPlotColumns) + "x" + std::to_string(kMinPlotRows)) +
                      " to " + std::to_string(kMaxPlotSide) + "x" + std::to_string(kMaxPlotSide) + ")");

    COrvaneParser parser;
    // In a locale that is not UTF-8 the last argument selects ASCII characters instead of braille
    // dots and box lines.
    const SPlotResult result = Plot(parser, text.Decode(*options.strExpression), request, text.IsUtf8());
    if (result.nStatus == 2)
    {
        std::fprintf(stderr, "orvane-cli: %s\n", text.Printable(result.strProblem).c_str());
        return kExitUsage;
    }
    COutput output(STDOUT_FILENO);
    for (const std::string& strLine : result.vecLines)
        output.Line(text.FromUtf8(strLine));
    // A failed write outranks a missing curve: it gives 3 even when the line to write was the
    // message.
    if (!output.Flush())
        return WriteError(output);
    return result.nStatus == 1 ? kExitError : kExitOk;
}

// Reads the options, refuses those that exclude each other, then takes expressions from one
// source: the arguments, the files of -f, an interactive session or standard input. Plotting,
// --help and --version leave before any evaluator is created.
int Run(int argc, char** argv)
{
    const CLocaleText text;

    EFormat format = EFormat::Text;
    std::size_t nAnswers = kDefaultAnswers;
    // Each -f adds a file, whereas a repeated --format, --answers or plot option replaces the
    // earlier value.
    std::vector<std::string> vecFiles;
    SPlotOptions plotOptions;
    // The last field is what getopt_long returns. Codes missing from the short option string, such
    // as 'A' or 'P', can be reached by the long name only.
    static const option kOptions[] = {
        {"answers", required_argument, nullptr, 'A'},
        {"file", required_argument, nullptr, 'f'},
        {"format", required_argument, nullptr, 'F'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"plot", required_argument, nullptr, 'P'},
        {"x", required_argument, nullptr, 'X'},
        {"y", required_argument, nullptr, 'Y'},
        {"size", required_argument, nullptr, 'S'},
        {"output", required_argument, nullptr, 'O'},
        {nullptr, 0, nullptr, 0},
    };
    // Silences getopt's own messages, since UsageError words them and makes quoted arguments
    // printable.
    opterr = 0;
    // Tested before every call, because getopt_long would take -2^2 for unknown short options. In
    // '-f FILE -2^2' the loop stops at the third word and optind stays on it.
    while (optind < argc && !LooksLikeExpression(argv[optind]))
    {
        // getopt_long moves optind past the word it reads, so the index is kept to name that word
        // in an error.
        const int nOptionIndex = optind;
        // The '+' stops at the first word that is no option, so nothing after an expression is
        // read as one; the ':' makes a missing argument return ':' instead of '?'.
        const int c = getopt_long(argc, argv, "+:f:hV", kOptions, nullptr);
        // Also reached after --, which getopt_long skips, so optind is at the first expression in
        // either case.
        if (c == -1)
            break;
        switch (c)
        {
        case 'A':
            if (const auto parsed = ParseCount(optarg))
                nAnswers = *parsed;
            else
                return UsageError(text, std::string("invalid number of answers '") + optarg +
                                            "' (a whole number, 0 keeps all)");
            break;
        case 'f':
            vecFiles.emplace_back(optarg);
            break;
        case 'F':
            if (const auto parsed = ParseFormat(optarg))
                format = *parsed;
            else
                return UsageError(text, std::string("unknown format '") + optarg +
                                            "' (text, value, exact or json)");
            break;
        case 'P':
            plotOptions.strExpression = optarg;
            break;
        case 'X':
            plotOptions.strX = optarg;
            break;
        case 'Y':
            plotOptions.strY = optarg;
            break;
        case 'S':
            plotOptions.strSize = optarg;
            break;
        case 'O':
            plotOptions.strOutput = optarg;
            break;
        case 'h':
            // Answers at once: options further on are not read, nor is their use together checked.
            std::fputs(kUsage, stdout);
            return FlushStdio();
        case 'V':
        {
            COrvaneParser parser;
            std::printf("orvane-cli %s\nOrvaneParser engine %s\n", ORVANE_CLI_VERSION,
                        parser.GetVersion().c_str());
            return FlushStdio();
        }
        case ':':
            return UsageError(text, std::string("option '") + argv[nOptionIndex] + "' needs an argument");
        default:
        {
            // The whole word is named: a short option's byte alone may be
            // part of a character. A known long option given an argument
            // sets optopt.
            const std::string strWord = argv[nOptionIndex];
            // For --help=now optopt is 'h' and the text is cut at '=', naming --help; for an
            // unknown long option optopt is 0.
            if (optopt != 0 && strWord.compare(0, 2, "--") == 0)
                return UsageError(text,
                                  "option '" + strWord.substr(0, strWord.find('=')) + "' takes no argument");
            return UsageError(text, "unknown option '" + strWord + "'");
        }
        }
    }
    if (!vecFiles.empty() && optind < argc)
        return UsageError(text, "-f FILE and expression arguments exclude each other");
    if (plotOptions.strExpression.has_value())
    {
        if (!vecFiles.empty() || optind < argc)
            return UsageError(text, "--plot takes neither -f FILE nor expression arguments");
        return RunPlot(text, plotOptions);
    }
    // Reached only without --plot, where these options would otherwise be ignored silently.
    if (plotOptions.strX || plotOptions.strY || plotOptions.strSize || plotOptions.strOutput)
        return UsageError(text, "--x, --y, --size and --output go with --plot");

    COutput output(STDOUT_FILENO);
    // One evaluator serves all arguments or files, so what one expression leaves in the engine is
    // there for the next, across file boundaries too.
    CEvaluator evaluator(text, output, format, nAnswers);
    bool bReadable = true;
    if (optind < argc)
    {
        // Stops once a write has failed, since no further answer could be shown.
        for (int i = optind; i < argc && !output.Failed(); ++i)
            evaluator.Line(argv[i]);
    }
    else if (!vecFiles.empty())
    {
        // The files are read in the order given, and the first that cannot be opened or read ends
        // the loop; answers already given are still written.
        for (const std::string& strFile : vecFiles)
        {
            // Standard input is not opened here, so it is not closed either.
            const bool bStdin = strFile == "-";
            const std::string strName = bStdin ? "standard input" : text.Printable(strFile);
            const int fd = bStdin ? STDIN_FILENO : ::open(strFile.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
            {
                output.Flush();
                std::fprintf(stderr, "orvane-cli: cannot open %s: %s\n", strName.c_str(),
                             std::strerror(errno));
                bReadable = false;
                break;
            }
            bReadable = EvaluateLines(fd, strName.c_str(), evaluator, output);
            if (!bStdin)
                ::close(fd);
            if (!bReadable || output.Failed())
                break;
        }
    }
    else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))
    {
        CInteractiveSession session(evaluator, text, output);
        // True ends the program with 0 or a write error: unlike the other sources, a session does
        // not consult AnyError.
        if (session.Run())
            return output.Flush() ? kExitOk : WriteError(output);
        // Without the line editor the lines are read as from a pipe.
        bReadable = EvaluateLines(STDIN_FILENO, "standard input", evaluator, output);
    }
    else
    {
        bReadable = EvaluateLines(STDIN_FILENO, "standard input", evaluator, output);
    }

    int nStatus = kExitOk;
    // The last buffered answers go out here, as COutput writes only when its buffer fills or Flush
    // is called. The order of the tests ranks the statuses: a failed write, then unreadable input,
    // then an expression with an error.
    if (!output.Flush())
        nStatus = WriteError(output);
    else if (!bReadable)
        nStatus = kExitUsage;
    else if (evaluator.AnyError())
        nStatus = kExitError;
#ifndef __SANITIZE_ADDRESS__
    // Ends without destroying the engine, whose history holds up to 100,000
    // lines by default: freeing them one by one cost 8% of the pipe mode's
    // time on the benchmark's 100,000 lines. The sanitizer build ends normally, so that
    // its leak check still sees everything.
    std::_Exit(nStatus);
#endif
    // Reached only in the sanitizer build, as _Exit does not return.
    return nStatus;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before Run, so that character tests such as those in CLineLayout follow the user's
    // locale. The other categories stay at "C", so the C library keeps the decimal point in
    // numbers.
    std::setlocale(LC_CTYPE, "");
    try
    {
        return Run(argc, argv);
    }
    catch (const std::bad_alloc&)
    {
        // What is not a line of a file or a pipe: an argument, the terminal.
        std::fputs("orvane-cli: out of memory\n", stderr);
        // The same status as a line too large for memory, which EvaluateLines catches itself in
        // order to name the line.
        return kExitUsage;
    }
}
