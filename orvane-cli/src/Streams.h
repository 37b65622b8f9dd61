// Standard output written in large pieces with every failure noticed, and
// input lines read in large pieces whatever their length.
#ifndef ORVANECLI_STREAMS_H
#define ORVANECLI_STREAMS_H

#include <functional>
#include <string>
#include <string_view>

class COutput
{
public:
    explicit COutput(int fd);

    void Line(std::string_view strLine);
    // Writes what is buffered; false once any write has failed.
    bool Flush();
    bool Failed() const { return m_nError != 0; }
    int Error() const { return m_nError; }

private:
    int m_fd;
    int m_nError = 0;
    std::string m_strBuffer;
};

class CLineReader
{
public:
    // pfnBeforeWait runs whenever every line read so far has been handed out
    // and the reader is about to wait for more input.
    CLineReader(int fd, std::function<void()> pfnBeforeWait)
        : m_fd(fd), m_pfnBeforeWait(std::move(pfnBeforeWait))
    {
    }

    // The next line without its LF or CRLF, valid until the next call; false
    // at the end of the input or on a read error (then Error() is set). A
    // UTF-8 byte order mark at the start of the input is skipped. Throws
    // std::bad_alloc for a line too large for memory.
    bool Next(std::string_view& line);
    int Error() const { return m_nError; }

private:
    bool Fill();

    int m_fd;
    std::function<void()> m_pfnBeforeWait;
    std::string m_strBuffer;
    std::size_t m_nStart = 0;   // first byte not handed out yet
    std::size_t m_nScanned = 0; // bytes from m_nStart known to hold no LF
    bool m_bEnd = false;
    bool m_bFirstLine = true;
    int m_nError = 0;
};

#endif // ORVANECLI_STREAMS_H
