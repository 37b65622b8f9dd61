// Tabbed property sheets: a modal window with one tab per page, each page a
// dialog template of its own, and OK / Cancel (/ Apply / Help) buttons.
#ifndef ORVANE_PLATFORM_PROPERTYSHEET_H
#define ORVANE_PLATFORM_PROPERTYSHEET_H

#include "Dialog.h"

#include <vector>

class QTabWidget;
class QPushButton;

struct PROPSHEETPAGE
{
    DWORD dwFlags = 0;              // PSP_USETITLE, PSP_HASHELP
    const char* pszTitle = nullptr; // tab caption with PSP_USETITLE
};

struct PROPSHEETHEADER
{
    DWORD dwFlags = PSH_HASHELP; // PSH_HASHELP, PSH_NOAPPLYNOW, PSH_USEHICON
    HICON hIcon = nullptr;       // caption icon with PSH_USEHICON
};

// A page. OnInitDialog runs the first time the page is shown.
class CPropertyPage : public CDialog
{
public:
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

    PROPSHEETPAGE& GetPSP() { return m_psp; }
    // The tab caption: the PSP_USETITLE title, else the caption string, else
    // the template's caption.
    QString GetTabCaption() const;
    BOOL IsInitialised() const { return m_bInitialised; }

    // Runs each time the page becomes the active one; the base returns TRUE.
    virtual BOOL OnSetActive();

protected:
    BOOL OnInitDialog() override;
    // Keys go to the sheet: Enter and Esc end the sheet, not the page.
    void keyPressEvent(QKeyEvent* pEvent) override;

    PROPSHEETPAGE m_psp;
    CString m_strCaption;
    CString m_strPspTitle;

private:
    friend class CPropertySheet;
    void ActivateInSheet();
};

class CPropertySheet : public CDialog
{
public:
    explicit CPropertySheet(const char* pszCaption = "", CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_vecPages.size()); }
    CPropertyPage* GetPage(int nPage) const { return m_vecPages.at(static_cast<std::size_t>(nPage)); }
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int nPage);
    // The caption, shown as it stands (nStyle 0).
    void SetTitle(const char* pszText, UINT nStyle = 0);

    int DoModal() override;
    // Builds the sheet's window and its pages without a modal loop, and
    // initialises the start page (tests, screenshots); show it to see it.
    void CreateSheet();

    QTabWidget* GetTabControl() const { return m_pTabs; }
    // The sheet's buttons; Apply and Help are nullptr when the header's flags
    // leave them out.
    QPushButton* GetOKButton() const { return m_pOK; }
    QPushButton* GetCancelButton() const { return m_pCancel; }
    QPushButton* GetApplyButton() const { return m_pApply; }
    QPushButton* GetHelpButton() const { return m_pHelp; }

    PROPSHEETHEADER m_psh;

protected:
    BOOL OnInitDialog() override;

private:
    void BuildSheet();
    void OnTabChanged(int nIndex);

    std::vector<CPropertyPage*> m_vecPages;
    UINT m_nStartPage;
    CString m_strCaption;
    QTabWidget* m_pTabs = nullptr;
    QPushButton* m_pOK = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pApply = nullptr;
    QPushButton* m_pHelp = nullptr;
};

#endif // ORVANE_PLATFORM_PROPERTYSHEET_H
