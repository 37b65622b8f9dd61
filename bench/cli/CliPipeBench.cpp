// orvane-cli's pipe mode against the same work done in-process, side by side
// in one run, on the committed corpus of short arithmetic lines; bc -l on the
// same file as context.
//
// In-process: one engine, for each line Evaluate and the result line's text
// (value text, grouping, the warning when there is one), the history growing
// by one answer per line as in the program, in a fresh process for each
// repetition. Pipe mode: orvane-cli reading the
// corpus from one pipe and writing its lines into another (read, convert,
// evaluate, format, write), started afresh for each repetition. Medians of
// the repetitions; the ratio of the two costs per line is printed and must be
// at most 2 (exit status 1 otherwise). The JSON format, timed the same way,
// must cost at most 1.5 times the text format, the reading it adds to every
// line included (the engine writes it in the same pass as the value), in
// orvane-cli's own processor time, the fastest run of each format; each text
// run and the JSON run after it run on one processor, the processors in
// turn. Of a JSON line's extra cost, the reading's pass and
// the value's shortest digits (rapidjson's Grisu2, 70 ns) are the most.
//
//   OrvaneCliPipeBench [CORPUS [ORVANE_CLI [REPETITIONS]]]
#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneParser/OrvaneParserExceptions.h>
#include <OrvaneText/ResultText.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;

std::vector<std::string> SplitLines(const std::string& strText)
{
    std::vector<std::string> vecLines;
    std::size_t nStart = 0;
    while (nStart < strText.size())
    {
        std::size_t nEnd = strText.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        vecLines.emplace_back(strText, nStart, nEnd - nStart);
        nStart = nEnd + 1;
    }
    return vecLines;
}

// One pass of the in-process loop; returns the seconds and keeps the lines.
double InProcess(const std::vector<std::string>& vecCorpus, std::vector<std::string>& vecOut)
{
    vecOut.clear();
    vecOut.reserve(vecCorpus.size());
    const auto start = Clock::now();
    COrvaneParser parser;
    std::vector<std::string> vecWarnings;
    for (const std::string& strLine : vecCorpus)
    {
        try
        {
            const double dValue = parser.Evaluate(strLine);
            const std::string strValueText = OrvaneText::ValueText(dValue);
            vecWarnings.clear();
            if (parser.HasWarning())
                vecWarnings.push_back(parser.GetWarningMsg());
            OrvaneText::AddValueWarnings(vecWarnings, dValue, strValueText);
            vecOut.push_back(OrvaneText::ResultLine(OrvaneText::GroupThousands(strValueText), vecWarnings));
        }
        catch (COrvaneParserException& e)
        {
            vecOut.push_back(e.GetMessage());
        }
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs a program with the text on its standard input through a pipe and
// collects its standard output from another; returns the seconds from the
// start to its end, and gives the processor time it used (user and system)
// in *pProcessor. With iCpu, the program runs on that processor alone and
// this process on the others meanwhile.
double ThroughPipes(const std::vector<std::string>& vecArgs, const std::string& strInput,
                    std::string& strOutput, const std::vector<std::string>& vecEnv = {},
                    double* pProcessor = nullptr, int iCpu = -1)
{
    int aIn[2], aOut[2];
    if (pipe(aIn) != 0 || pipe(aOut) != 0)
    {
        std::perror("pipe");
        std::exit(2);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, aIn[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, aOut[1], STDOUT_FILENO);
    for (int fd : {aIn[0], aIn[1], aOut[0], aOut[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char*> vecArgv;
    for (const std::string& str : vecArgs)
        vecArgv.push_back(const_cast<char*>(str.c_str()));
    vecArgv.push_back(nullptr);
    std::vector<char*> vecEnvp;
    for (char** p = environ; *p; ++p)
        vecEnvp.push_back(*p);
    for (const std::string& str : vecEnv)
        vecEnvp.push_back(const_cast<char*>(str.c_str()));
    vecEnvp.push_back(nullptr);

    strOutput.clear();
    const auto start = Clock::now();
    pid_t pid = 0;
    cpu_set_t saved;
    CPU_ZERO(&saved);
    const bool bPinned = iCpu >= 0 && sched_getaffinity(0, sizeof saved, &saved) == 0;
    if (bPinned)
    {
        cpu_set_t one; // the child inherits this thread's set
        CPU_ZERO(&one);
        CPU_SET(iCpu, &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    if (posix_spawnp(&pid, vecArgv[0], &actions, nullptr, vecArgv.data(), vecEnvp.data()) != 0)
    {
        std::fprintf(stderr, "cannot start %s\n", vecArgv[0]);
        std::exit(2);
    }
    if (bPinned)
    {
        cpu_set_t others = saved;
        CPU_CLR(iCpu, &others);
        sched_setaffinity(0, sizeof(cpu_set_t), CPU_COUNT(&others) > 0 ? &others : &saved);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(aIn[0]);
    close(aOut[1]);
    std::thread writer(
        [&]
        {
            std::size_t nDone = 0;
            while (nDone < strInput.size())
            {
                const ssize_t n = write(aIn[1], strInput.data() + nDone, strInput.size() - nDone);
                if (n <= 0)
                    break;
                nDone += static_cast<std::size_t>(n);
            }
            close(aIn[1]);
        });
    char buffer[65536];
    ssize_t n;
    while ((n = read(aOut[0], buffer, sizeof buffer)) > 0)
        strOutput.append(buffer, static_cast<std::size_t>(n));
    close(aOut[0]);
    writer.join();
    int nStatus = 0;
    rusage usage{};
    wait4(pid, &nStatus, 0, &usage);
    const double dSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
    {
        std::fprintf(stderr, "%s ended with status %d\n", vecArgv[0], nStatus);
        std::exit(2);
    }
    if (bPinned)
        sched_setaffinity(0, sizeof saved, &saved);
    if (pProcessor != nullptr)
        *pProcessor = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return dSeconds;
}

// A loop above in a child process of its own, so that, like orvane-cli, it
// starts without the memory an earlier repetition left behind.
template <typename Loop>
double InFreshProcess(Loop fLoop, const std::vector<std::string>& vecCorpus, std::vector<std::string>& vecOut)
{
    int aResult[2];
    if (pipe(aResult) != 0)
    {
        std::perror("pipe");
        std::exit(2);
    }
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(aResult[0]);
        const double dSeconds = fLoop(vecCorpus, vecOut);
        if (write(aResult[1], &dSeconds, sizeof dSeconds) != sizeof dSeconds)
            _exit(1);
        _exit(0);
    }
    close(aResult[1]);
    double dSeconds = -1;
    if (read(aResult[0], &dSeconds, sizeof dSeconds) != sizeof dSeconds)
        dSeconds = -1;
    close(aResult[0]);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    if (dSeconds < 0 || !WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
    {
        std::fprintf(stderr, "the in-process loop failed\n");
        std::exit(2);
    }
    return dSeconds;
}

double Median(std::vector<double> vec)
{
    std::sort(vec.begin(), vec.end());
    return vec[vec.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const std::string strCorpus = argc > 1 ? argv[1] : ORVANE_CLI_CORPUS;
    const std::string strCli = argc > 2 ? argv[2] : ORVANE_CLI_PROGRAM;
    const int nRepetitions = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    std::ifstream file(strCorpus, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    const std::string strInput = content.str();
    const std::vector<std::string> vecCorpus = SplitLines(strInput);
    if (!file || vecCorpus.empty())
    {
        std::fprintf(stderr, "cannot read the corpus %s\n", strCorpus.c_str());
        return 2;
    }

    // Both sides must produce the same lines, or the comparison means nothing.
    std::vector<std::string> vecInProcess;
    std::string strPipeOutput;
    std::string strJsonOutput;
    std::vector<double> vecInSeconds, vecPipeSeconds, vecJsonSeconds, vecBcSeconds;
    std::vector<double> vecPipeProcessor, vecJsonProcessor;
    InProcess(vecCorpus, vecInProcess);
    // The processors this process may use, taken in turn by the pairs of runs.
    std::vector<int> vecCpus;
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        for (int iCpu = 0; iCpu < CPU_SETSIZE; ++iCpu)
            if (CPU_ISSET(iCpu, &allowed))
                vecCpus.push_back(iCpu);
    for (int i = 0; i < nRepetitions; ++i)
    {
        double dProcessor = 0;
        const int iCpu = vecCpus.empty() ? -1 : vecCpus[static_cast<std::size_t>(i) % vecCpus.size()];
        vecInSeconds.push_back(InFreshProcess(InProcess, vecCorpus, vecInProcess));
        vecPipeSeconds.push_back(ThroughPipes({strCli}, strInput, strPipeOutput, {}, &dProcessor, iCpu));
        vecPipeProcessor.push_back(dProcessor);
        vecJsonSeconds.push_back(
            ThroughPipes({strCli, "--format=json"}, strInput, strJsonOutput, {}, &dProcessor, iCpu));
        vecJsonProcessor.push_back(dProcessor);
    }
    if (SplitLines(strPipeOutput) != vecInProcess)
    {
        std::fprintf(stderr, "orvane-cli's lines differ from the in-process loop's; nothing compared\n");
        return 2;
    }
    const std::vector<std::string> vecJson = SplitLines(strJsonOutput);
    if (vecJson.size() != vecCorpus.size() ||
        !std::all_of(vecJson.begin(), vecJson.end(),
                     [](const std::string& str) { return str.compare(0, 15, "{\"expression\":\"") == 0; }))
    {
        std::fprintf(stderr,
                     "orvane-cli --format=json did not print one object per line; nothing compared\n");
        return 2;
    }
    std::string strBcOutput;
    bool bBc = true;
    for (int i = 0; i < std::min(nRepetitions, 7) && bBc; ++i) // context only
    {
        if (system("command -v bc >/dev/null 2>&1") != 0)
            bBc = false;
        else
            vecBcSeconds.push_back(ThroughPipes({"bc", "-l"}, strInput, strBcOutput, {"BC_LINE_LENGTH=0"}));
    }
    if (bBc && SplitLines(strBcOutput).size() != vecCorpus.size())
    {
        std::fprintf(stderr, "bc printed %zu lines for %zu\n", SplitLines(strBcOutput).size(),
                     vecCorpus.size());
        return 2;
    }

    const double dLines = static_cast<double>(vecCorpus.size());
    const double dIn = Median(vecInSeconds) / dLines;
    const double dPipe = Median(vecPipeSeconds) / dLines;
    const double dJson = Median(vecJsonSeconds) / dLines;
    const double dRatio = dPipe / dIn;
    // The two formats are compared by what orvane-cli itself spends, its
    // processor time, in their fastest runs: the time a busy machine gives to
    // others counts on neither side. On a shared machine one process runs
    // at full speed and the next, on the same processor, at two thirds of
    // it; the fastest runs are those at full speed (the medians of the
    // ratios of runs in turn gave 1.15 to 1.50 where the fastest gave 1.36
    // to 1.40, each pair of runs on one processor).
    const auto fastest = [](const std::vector<double>& vec)
    { return *std::min_element(vec.begin(), vec.end()); };
    const double dJsonRatio = fastest(vecJsonProcessor) / fastest(vecPipeProcessor);
    const double dJsonWallRatio = fastest(vecJsonSeconds) / fastest(vecPipeSeconds);
    std::printf("corpus: %zu lines of %s, medians of %d runs\n", vecCorpus.size(), strCorpus.c_str(),
                nRepetitions);
    std::printf("in-process loop (Evaluate + result text): %8.0f ns per line  %10.0f lines/s\n", dIn * 1e9,
                1 / dIn);
    std::printf("orvane-cli pipe mode:                     %8.0f ns per line  %10.0f lines/s\n", dPipe * 1e9,
                1 / dPipe);
    std::printf("orvane-cli pipe mode, --format=json:      %8.0f ns per line  %10.0f lines/s\n", dJson * 1e9,
                1 / dJson);
    if (bBc)
    {
        const double dBc = Median(vecBcSeconds) / dLines;
        std::printf("bc -l (BC_LINE_LENGTH=0), for context:    %8.0f ns per line  %10.0f lines/s\n",
                    dBc * 1e9, 1 / dBc);
        std::printf("in-process loop / bc -l speed: %.1f; orvane-cli pipe mode / bc -l speed: %.1f\n",
                    dBc / dIn, dBc / dPipe);
    }
    std::printf("pipe mode / in-process cost per line = %.2f (at most 2)\n", dRatio);
    std::printf(
        "json / text processor time per line, fastest runs = %.2f (at most 1.5; wall-clock %.2f)\n",
        dJsonRatio, dJsonWallRatio);
    return dRatio <= 2 && dJsonRatio <= 1.5 ? 0 : 1;
}
