/*
 * Puts dialog pages into a tabbed window and activates each one as its tab becomes current.
 * AddPage queues the pages, then DoModal or CreateSheet has BuildSheet make the window once, with
 * its spacing taken from the first page's font. Before that, the active index is the requested
 * start page; afterwards the tab widget holds it. Tab changes go through OnTabChanged to the page,
 * which is initialised and then told that it is active. The sheet holds plain pointers, so a page
 * must live as long as the sheet uses it.
 */
#include "PropertySheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate)
{
    m_psp.dwFlags = PSP_HASHELP;
    if (nIDCaption != 0)
        m_strCaption.LoadString(nIDCaption);
}

QString CPropertyPage::GetTabCaption() const
{
    // The flag alone is not enough: with a null pszTitle the search goes on. A caption string
    // missing from the table leaves m_strCaption empty and so falls through to the template.
    if ((m_psp.dwFlags & PSP_USETITLE) && m_psp.pszTitle)
        return CString(m_psp.pszTitle).ToUnicode();
    if (!m_strCaption.IsEmpty())
        return m_strCaption.ToUnicode();
    return m_pTemplate ? m_pTemplate->strCaption : QString();
}

BOOL CPropertyPage::OnSetActive()
{
    return TRUE;
}

BOOL CPropertyPage::OnInitDialog()
{
    return CDialog::OnInitDialog();
}

void CPropertyPage::ActivateInSheet()
{
    // Initialisation comes first, so OnSetActive can rely on what OnInitDialog has set up.
    RunInitDialog();
    OnSetActive();
}

CPropertySheet::CPropertySheet(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CDialog(0, pParentWnd), m_nStartPage(iSelectPage), m_strCaption(pszCaption)
{
}

CPropertySheet::~CPropertySheet()
{
    // The pages belong to their owner (usually members of the derived sheet),
    // not to the tab widget.
    if (m_pTabs)
    {
        while (m_pTabs->count() > 0)
        {
            // removeTab neither deletes the page nor clears its parent. Without setParent(nullptr)
            // Qt would delete the page together with the tab widget, although its owner destroys
            // it too.
            QWidget* pPage = m_pTabs->widget(0);
            m_pTabs->removeTab(0);
            pPage->setParent(nullptr);
        }
    }
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    m_vecPages.push_back(pPage);
    // Before the sheet is built the page is only queued, and BuildSheet makes its tab. Both paths
    // add in the same order, which keeps tab indexes equal to places in m_vecPages.
    if (m_pTabs)
    {
        pPage->CreateFromTemplate();
        m_pTabs->addTab(pPage, pPage->GetTabCaption());
    }
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    // The index is -1 when the tab widget is empty, and an unbuilt sheet may hold a start page
    // beyond the end. The range check keeps GetPage from throwing in both cases.
    const int nIndex = GetActiveIndex();
    return nIndex >= 0 && nIndex < GetPageCount() ? GetPage(nIndex) : nullptr;
}

int CPropertySheet::GetActiveIndex() const
{
    return m_pTabs ? m_pTabs->currentIndex() : static_cast<int>(m_nStartPage);
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    // On a built sheet a real change of index also activates the page through currentChanged;
    // selecting the current tab again does not.
    if (m_pTabs)
        m_pTabs->setCurrentIndex(nPage);
    else
        m_nStartPage = static_cast<UINT>(nPage);
    return TRUE;
}

void CPropertySheet::SetTitle(const char* pszText, UINT /*nStyle*/)
{
    m_strCaption = pszText ? pszText : "";
    setWindowTitle(m_strCaption.ToUnicode());
}

void CPropertySheet::BuildSheet()
{
    if (m_pTabs)
        return;
    m_bCreated = true;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(m_strCaption.ToUnicode());
    if ((m_psh.dwFlags & PSH_USEHICON) && m_psh.hIcon)
        SetIcon(m_psh.hIcon, TRUE);

    // Margins and buttons in the dialog units of the first page's font.
    if (!m_vecPages.empty())
    {
        // The first page must exist before the layout, because its font gives the units. The loop
        // below calls CreateFromTemplate on it again, so that method has to bear a repeated call.
        m_vecPages.front()->CreateFromTemplate();
        setFont(m_vecPages.front()->font());
        m_pUnits = std::make_unique<CDialogUnits>(m_vecPages.front()->font());
    }
    const CDialogUnits& du = *m_pUnits;

    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName("SheetTabs");
    for (CPropertyPage* pPage : m_vecPages)
    {
        pPage->CreateFromTemplate();
        m_pTabs->addTab(pPage, pPage->GetTabCaption());
    }

    auto* pLayout = new QVBoxLayout(this);
    // The window follows the layout's size hint and the user cannot resize it.
    pLayout->setSizeConstraint(QLayout::SetFixedSize);
    pLayout->setContentsMargins(du.ToPixelsX(4), du.ToPixelsY(4), du.ToPixelsX(4), du.ToPixelsY(4));
    pLayout->setSpacing(du.ToPixelsY(4));
    pLayout->addWidget(m_pTabs);
    auto* pButtons = new QHBoxLayout();
    pButtons->setSpacing(du.ToPixelsX(4));
    pButtons->addStretch(1);
    auto makeButton = [this, &du, pButtons](const QString& strText)
    {
        auto* pButton = new QPushButton(strText, this);
        // With base units of 6 by 13 pixels this gives (50*6+2)/4 = 75 by (14*13+4)/8 = 23 pixels.
        pButton->setFixedSize(du.ToPixelsX(50), du.ToPixelsY(14));
        pButton->setAutoDefault(true);
        pButtons->addWidget(pButton);
        return pButton;
    };
    m_pOK = makeButton(QStringLiteral("OK"));
    m_pOK->setDefault(true);
    m_pCancel = makeButton(QStringLiteral("Cancel"));
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
    {
        m_pApply = makeButton(QStringLiteral("&Apply"));
        m_pApply->setEnabled(false);
    }
    if (m_psh.dwFlags & PSH_HASHELP)
        m_pHelp = makeButton(QStringLiteral("Help"));
    pLayout->addLayout(pButtons);
    connect(m_pOK, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    // A start page out of range is ignored, which leaves the first tab current.
    if (m_nStartPage < m_vecPages.size())
        m_pTabs->setCurrentIndex(static_cast<int>(m_nStartPage));
    // Connected last, so that adding tabs and choosing the start page activate nothing while the
    // sheet is half built. The callers activate the start page themselves after RunInitDialog.
    connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int nIndex) { OnTabChanged(nIndex); });
}

void CPropertySheet::OnTabChanged(int nIndex)
{
    // The page is found by its tab, not by its place in m_vecPages: while a
    // derived sheet's page members are destroyed, their tabs go one by one and
    // the current index moves onto pages of the remaining tabs only.
    if (auto* pPage = m_pTabs ? dynamic_cast<CPropertyPage*>(m_pTabs->widget(nIndex)) : nullptr)
        pPage->ActivateInSheet();
}

BOOL CPropertySheet::OnInitDialog()
{
    return TRUE;
}

int CPropertySheet::DoModal()
{
    BuildSheet();
    m_nEndCode = 0;
    // Reset before initialisation, so that a dialog ended during it is noticed below and the modal
    // loop never starts.
    m_bEnded = false;
    RunInitDialog();
    OnTabChanged(m_pTabs->currentIndex());
    if (m_pTabs->currentWidget())
        m_pTabs->currentWidget()->setFocus(Qt::OtherFocusReason);
    if (!m_bEnded)
        exec();
    return m_nEndCode;
}

void CPropertySheet::CreateSheet()
{
    // The same preparation as in DoModal, but it leaves the end state and the focus alone.
    BuildSheet();
    RunInitDialog();
    OnTabChanged(m_pTabs->currentIndex());
}

void CPropertyPage::keyPressEvent(QKeyEvent* pEvent)
{
    // Qt passes an ignored key on to the parent widgets until it reaches the sheet. QDialog's own
    // handling would close just the page on Esc.
    pEvent->ignore();
}
