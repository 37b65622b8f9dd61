// A library loaded at run time, for what only some uses of orvane-cli need,
// so that the others start without it: its functions looked up by name.
#ifndef ORVANECLI_RUNTIMELIBRARY_H
#define ORVANECLI_RUNTIMELIBRARY_H

#include <dlfcn.h>

class CRuntimeLibrary
{
public:
    // The library stays loaded for the process's life.
    explicit CRuntimeLibrary(const char* pszFile) : m_pLibrary(dlopen(pszFile, RTLD_NOW | RTLD_LOCAL))
    {
        if (m_pLibrary == nullptr)
            m_pszError = dlerror();
    }

    bool IsLoaded() const { return m_pLibrary != nullptr; }
    // Why it could not be loaded.
    const char* Error() const { return m_pszError; }

    // Sets the pointer to the function of that name (nullptr when missing).
    template <typename Function> void Find(Function*& pfn, const char* pszName)
    {
        pfn = reinterpret_cast<Function*>(dlsym(m_pLibrary, pszName));
        m_bComplete = m_bComplete && pfn != nullptr;
    }
    // Every function asked for was found.
    bool IsComplete() const { return m_bComplete; }

private:
    void* m_pLibrary;
    const char* m_pszError = "";
    bool m_bComplete = true;
};

#endif // ORVANECLI_RUNTIMELIBRARY_H
