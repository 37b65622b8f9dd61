#include "Streams.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr std::size_t kChunk = 64 * 1024;

// While a line is evaluated it is held about ten times over (the bytes, its
// code points, the engine's copies and the answer), and the kernel would
// rather kill the process than refuse pages it has promised: a line longer
// than a 32nd of the memory is refused before that can happen, as one the
// allocator refused.
std::size_t LongestLine()
{
    const long lPages = ::sysconf(_SC_PHYS_PAGES);
    const long lPageSize = ::sysconf(_SC_PAGESIZE);
    if (lPages <= 0 || lPageSize <= 0)
        return static_cast<std::size_t>(-1);
    return static_cast<std::size_t>(lPages) / 32 * static_cast<std::size_t>(lPageSize);
}
} // namespace

COutput::COutput(int fd) : m_fd(fd)
{
    // A larger pipe lets the lines flow on while the reader is busy, rather
    // than waiting for it at every full buffer: 13% less a JSON line.
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode))
        ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
}

void COutput::Line(std::string_view strLine)
{
    m_strBuffer.append(strLine);
    m_strBuffer += '\n';
    if (m_strBuffer.size() >= kChunk)
        Flush();
}

bool COutput::Flush()
{
    std::size_t nDone = 0;
    while (m_nError == 0 && nDone < m_strBuffer.size())
    {
        const ssize_t n = ::write(m_fd, m_strBuffer.data() + nDone, m_strBuffer.size() - nDone);
        if (n < 0)
        {
            if (errno != EINTR)
                m_nError = errno;
            continue;
        }
        nDone += static_cast<std::size_t>(n);
    }
    m_strBuffer.clear();
    return m_nError == 0;
}

bool CLineReader::Fill()
{
    if (m_bEnd)
        return false;
    // Keep only what is not handed out yet, then read behind it.
    if (m_nStart > 0)
    {
        m_strBuffer.erase(0, m_nStart);
        m_nStart = 0;
    }
    if (m_pfnBeforeWait)
        m_pfnBeforeWait();
    static const std::size_t nLongestLine = LongestLine();
    const std::size_t nOld = m_strBuffer.size();
    if (nOld >= nLongestLine)
        throw std::bad_alloc();
    m_strBuffer.resize(nOld + kChunk);
    ssize_t n;
    do
        n = ::read(m_fd, m_strBuffer.data() + nOld, kChunk);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
    {
        m_strBuffer.resize(nOld);
        if (n < 0)
            m_nError = errno;
        m_bEnd = true;
        return false;
    }
    m_strBuffer.resize(nOld + static_cast<std::size_t>(n));
    return true;
}

bool CLineReader::Next(std::string_view& line)
{
    if (m_bFirstLine)
    {
        m_bFirstLine = false;
        while (m_strBuffer.size() < 3 && Fill())
        {
        }
        if (std::string_view(m_strBuffer).substr(0, 3) == "\xEF\xBB\xBF")
            m_nStart = 3;
    }
    for (;;)
    {
        const char* pBegin = m_strBuffer.data() + m_nStart;
        const std::size_t nAvailable = m_strBuffer.size() - m_nStart;
        const void* pLf = std::memchr(pBegin + m_nScanned, '\n', nAvailable - m_nScanned);
        std::size_t nLength;
        std::size_t nNext;
        if (pLf != nullptr)
        {
            nLength = static_cast<std::size_t>(static_cast<const char*>(pLf) - pBegin);
            nNext = nLength + 1;
        }
        else if (Fill())
        {
            m_nScanned = nAvailable;
            continue;
        }
        else if (m_nError == 0 && nAvailable > 0)
        {
            // The last line, without a line end.
            pBegin = m_strBuffer.data() + m_nStart;
            nLength = nAvailable;
            nNext = nAvailable;
        }
        else
        {
            return false;
        }
        pBegin = m_strBuffer.data() + m_nStart;
        m_nStart += nNext;
        m_nScanned = 0;
        if (nLength > 0 && pBegin[nLength - 1] == '\r')
            line = std::string_view(pBegin, nLength - 1);
        else
            line = std::string_view(pBegin, nLength);
        return true;
    }
}
