#include "HistoryFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// More than any history holds: a file that grows while it is read is read
// no further.
constexpr std::size_t kMaxBytes = 64 * 1024 * 1024;

// Creates the folders of the default path that are missing, for the user alone.
void MakeFolders(const std::string& strPath)
{
    for (std::size_t n = strPath.find('/', 1); n != std::string::npos; n = strPath.find('/', n + 1))
        ::mkdir(strPath.substr(0, n).c_str(), 0700);
}

bool WriteAll(int fd, const std::string& str)
{
    std::size_t nDone = 0;
    while (nDone < str.size())
    {
        const ssize_t n = ::write(fd, str.data() + nDone, str.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nDone += static_cast<std::size_t>(n);
    }
    return true;
}

// Whether fd is still the file at strPath (another session may have
// replaced it by a shorter copy).
bool IsCurrent(int fd, const std::string& strPath)
{
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::stat(strPath.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

} // namespace

std::string CHistoryFile::DefaultPath()
{
    if (const char* pszFile = std::getenv("ORVANE_HISTFILE"))
        return pszFile;
    std::string strState;
    if (const char* pszState = std::getenv("XDG_STATE_HOME"); pszState && pszState[0] == '/')
        strState = pszState;
    else if (const char* pszHome = std::getenv("HOME"); pszHome && pszHome[0] == '/')
        strState = std::string(pszHome) + "/.local/state";
    else
        return {};
    const std::string strPath = strState + "/orvane/history";
    MakeFolders(strPath);
    return strPath;
}

void CHistoryFile::Fail(const char* pszWhat, int nError)
{
    if (!m_bFailed)
        std::fprintf(stderr, "orvane-cli: cannot %s the history file %s: %s\n", pszWhat, m_strPath.c_str(),
                     std::strerror(nError));
    m_bFailed = true;
}

std::vector<std::string> CHistoryFile::Load()
{
    std::vector<std::string> vecLines;
    if (m_strPath.empty())
        return vecLines;
    // Not blocking on a named pipe; a device (/dev/null, say) has no lines to read.
    const int fd = ::open(m_strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno != ENOENT)
            Fail("read", errno);
        return vecLines;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        if (S_ISDIR(st.st_mode))
            Fail("read", EISDIR);
        ::close(fd);
        return vecLines;
    }
    ::flock(fd, LOCK_SH);
    std::string strData;
    char buffer[65536];
    while (strData.size() < kMaxBytes)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            Fail("read", errno);
            ::close(fd);
            return {};
        }
        if (n == 0)
            break;
        strData.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    std::size_t nAll = 0;
    for (std::size_t nStart = 0; nStart < strData.size();)
    {
        std::size_t nEnd = strData.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = strData.size();
        if (nEnd > nStart)
        {
            vecLines.emplace_back(strData, nStart, nEnd - nStart);
            ++nAll;
        }
        nStart = nEnd + 1;
    }
    if (vecLines.size() > kLines)
        vecLines.erase(vecLines.begin(), vecLines.end() - kLines);
    if (nAll > kLines)
    {
        // Cut to the newest lines through a copy that replaces the file, so
        // that a failure leaves the file whole. Appends wait on the lock and
        // then write to the new file.
        const int fdLock = ::open(m_strPath.c_str(), O_RDWR | O_CLOEXEC);
        if (fdLock >= 0 && ::flock(fdLock, LOCK_EX) == 0 && IsCurrent(fdLock, m_strPath))
        {
            std::string strNewest;
            for (const std::string& strLine : vecLines)
                strNewest += strLine + '\n';
            const std::string strCopy = m_strPath + ".new";
            const int fdCopy = ::open(strCopy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            // Lines appended since the read above stay too.
            std::string strLater;
            if (::fstat(fdLock, &st) == 0 && static_cast<std::size_t>(st.st_size) > strData.size())
            {
                strLater.resize(static_cast<std::size_t>(st.st_size) - strData.size());
                if (::pread(fdLock, strLater.data(), strLater.size(), static_cast<off_t>(strData.size())) !=
                    static_cast<ssize_t>(strLater.size()))
                    strLater.clear();
            }
            if (fdCopy >= 0 && WriteAll(fdCopy, strNewest + strLater) && ::fsync(fdCopy) == 0)
                ::rename(strCopy.c_str(), m_strPath.c_str());
            else
                ::unlink(strCopy.c_str());
            if (fdCopy >= 0)
                ::close(fdCopy);
        }
        if (fdLock >= 0)
            ::close(fdLock);
    }
    return vecLines;
}

void CHistoryFile::Append(const std::string& strLine)
{
    if (m_strPath.empty() || m_bFailed)
        return;
    for (int nTry = 0; nTry < 3; ++nTry)
    {
        int fd = ::open(m_strPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::fchmod(fd, 0600); // whatever the umask
        else if (errno == EEXIST)
            fd = ::open(m_strPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0)
        {
            Fail("write", errno);
            return;
        }
        ::flock(fd, LOCK_EX);
        if (!IsCurrent(fd, m_strPath))
        {
            ::close(fd); // replaced while waiting for the lock
            continue;
        }
        const bool bWritten = WriteAll(fd, strLine + '\n');
        const int nError = errno;
        ::close(fd);
        if (!bWritten)
            Fail("write", nError);
        return;
    }
}
