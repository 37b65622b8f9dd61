// The lines typed in earlier sessions, kept in a file of one line each: the
// newest are read when a session starts, and every line is appended as it
// is entered, so that a session that is killed loses nothing.
#ifndef ORVANECLI_HISTORYFILE_H
#define ORVANECLI_HISTORYFILE_H

#include <cstddef>
#include <string>
#include <vector>

class CHistoryFile
{
public:
    static constexpr std::size_t kLines = 1000;

    // ORVANE_HISTFILE names the file (empty: none); else it is
    // $XDG_STATE_HOME/orvane/history, by default ~/.local/state/orvane/history.
    static std::string DefaultPath();

    // strPath empty: nothing is read or written.
    explicit CHistoryFile(std::string strPath) : m_strPath(std::move(strPath)) {}

    // The newest kLines lines, oldest first. A file holding more is cut to
    // them.
    std::vector<std::string> Load();
    void Append(const std::string& strLine);

private:
    // The first failure is reported on standard error; the session goes on
    // without the file.
    void Fail(const char* pszWhat, int nError);

    std::string m_strPath;
    bool m_bFailed = false;
};

#endif // ORVANECLI_HISTORYFILE_H
