#include "Controls.h"

#include "CodePage.h"
#include "Dialog.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>
#include <numeric>

namespace
{
void NotifyParent(QWidget* pControl, int nID, UINT nCode)
{
    for (QWidget* pParent = pControl->parentWidget(); pParent; pParent = pParent->parentWidget())
    {
        if (CDialog* pDialog = dynamic_cast<CDialog*>(CWnd::FromWidget(pParent)))
        {
            pDialog->OnControlNotify(nID, nCode);
            return;
        }
    }
}

void ApplyCommonStyles(QWidget* pWidget, const SControlTemplate& tmpl)
{
    if (tmpl.HasStyle("hidden"))
        pWidget->setVisible(false);
    if (tmpl.HasStyle("disabled"))
        pWidget->setEnabled(false);
    if (!tmpl.strAccessibleName.isEmpty())
        pWidget->setAccessibleName(tmpl.strAccessibleName);
    pWidget->setObjectName(tmpl.strName);
}

void SetTabStop(QWidget* pWidget, const SControlTemplate& tmpl)
{
    pWidget->setFocusPolicy(tmpl.HasStyle("tabstop") ? Qt::StrongFocus : Qt::ClickFocus);
}

// The text a static or button shows for "&" mnemonics: the marker goes, a
// doubled one stands for itself.
QString WithoutPrefix(const QString& str)
{
    QString result;
    result.reserve(str.size());
    for (int i = 0; i < str.size(); ++i)
    {
        if (str.at(i) == QLatin1Char('&') && i + 1 < str.size())
            ++i;
        result.append(str.at(i));
    }
    return result;
}
} // namespace

// ---------------------------------------------------------------- CEdit

CEdit::CEdit(QWidget* pParent, const SControlTemplate& tmpl) : QLineEdit(pParent), CWnd(this, tmpl.nID)
{
    setFrame(tmpl.HasStyle("border") || tmpl.HasStyle("clientedge"));
    setReadOnly(tmpl.HasStyle("readonly"));
    SetTabStop(this, tmpl);
    ApplyCommonStyles(this, tmpl);
    setText(tmpl.strText);
    setCursorPosition(0);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_bQuiet)
            RaiseChange();
    });
}

void CEdit::RaiseChange()
{
    NotifyParent(this, m_nID, EN_CHANGE);
}

void CEdit::SetWindowText(const char* pszText)
{
    const bool bWasQuiet = m_bQuiet;
    m_bQuiet = true;
    setText(CodePage::ToUnicode(pszText ? pszText : ""));
    setCursorPosition(0);
    m_bQuiet = bWasQuiet;
    RaiseChange();
}

void CEdit::GetWindowText(CString& strText) const
{
    strText = CodePage::FromUnicode(text());
}

void CEdit::SetSel(int nStart, int nEnd, BOOL /*bNoScroll*/)
{
    const QString str = text();
    if (nStart == -1)
    {
        deselect();
        return;
    }
    const long lLength = CodePage::ByteIndexOfUtf16(str, static_cast<int>(str.size()));
    long lStart = nStart < 0 ? lLength : nStart;
    long lEnd = nEnd < 0 ? lLength : nEnd;
    lStart = std::min(lStart, lLength);
    lEnd = std::min(lEnd, lLength);
    const int nU16Start = CodePage::Utf16IndexOfByte(str, lStart);
    const int nU16End = CodePage::Utf16IndexOfByte(str, lEnd);
    if (nU16Start == nU16End)
        setCursorPosition(nU16End);
    else
        setSelection(nU16Start, nU16End - nU16Start); // the caret ends at nEnd
}

void CEdit::GetSel(int& nStart, int& nEnd) const
{
    const QString str = text();
    int nU16Start = cursorPosition();
    int nU16End = nU16Start;
    if (hasSelectedText())
    {
        nU16Start = selectionStart();
        nU16End = selectionEnd();
    }
    nStart = static_cast<int>(CodePage::ByteIndexOfUtf16(str, nU16Start));
    nEnd = static_cast<int>(CodePage::ByteIndexOfUtf16(str, nU16End));
}

void CEdit::ReplaceSel(const char* pszNewText, BOOL bCanUndo)
{
    const QString strNew = CodePage::ToUnicode(pszNewText ? pszNewText : "");
    if (bCanUndo)
    {
        insert(strNew);
        return;
    }
    int nStart = cursorPosition();
    int nLength = 0;
    if (hasSelectedText())
    {
        nStart = selectionStart();
        nLength = selectionEnd() - nStart;
    }
    QString str = text();
    str.replace(nStart, nLength, strNew);
    const bool bWasQuiet = m_bQuiet;
    m_bQuiet = true;
    setText(str); // empties the undo history
    setCursorPosition(nStart + static_cast<int>(strNew.size()));
    m_bQuiet = bWasQuiet;
    RaiseChange();
}

void CEdit::ScrollCaret()
{
    // The line edit keeps its caret in view when it repaints.
    update();
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    setReadOnly(bReadOnly != FALSE);
    return TRUE;
}

BOOL CEdit::CanUndo() const
{
    return isUndoAvailable();
}

void CEdit::focusOutEvent(QFocusEvent* pEvent)
{
    const bool bSelection = hasSelectedText();
    const int nStart = selectionStart();
    const int nEnd = bSelection ? selectionEnd() : nStart;
    const int nCursor = cursorPosition();
    QLineEdit::focusOutEvent(pEvent);
    // Qt drops the selection here; the edit keeps it until the focus returns.
    if (bSelection && !hasSelectedText())
    {
        if (nCursor == nStart)
            setSelection(nEnd, nStart - nEnd);
        else
            setSelection(nStart, nEnd - nStart);
    }
}

// ---------------------------------------------------------------- CListBox

class CListBoxModel : public QAbstractListModel
{
public:
    explicit CListBoxModel(bool bSorted) : m_bSorted(bSorted) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : Count();
    }

    QVariant data(const QModelIndex& index, int nRole) const override
    {
        if (!index.isValid() || index.row() >= Count())
            return QVariant();
        if (nRole == Qt::DisplayRole || nRole == Qt::AccessibleTextRole)
            return Text(index.row()).ToUnicode();
        return QVariant();
    }

    int Count() const
    {
        return m_pSource ? static_cast<int>(m_bSorted ? m_vecOrder.size() : std::size_t(m_pSource->GetCount()))
                         : static_cast<int>(m_vecLines.size());
    }

    CString Text(int nRow) const
    {
        if (!m_pSource)
            return m_vecLines[static_cast<std::size_t>(nRow)];
        return m_pSource->GetText(m_bSorted ? m_vecOrder[static_cast<std::size_t>(nRow)] : nRow);
    }

    static bool Less(const CString& a, const CString& b)
    {
        return a.ToUnicode().compare(b.ToUnicode(), Qt::CaseInsensitive) < 0;
    }

    int Insert(int nIndex, const CString& str)
    {
        if (nIndex < 0 || nIndex > static_cast<int>(m_vecLines.size()))
            nIndex = static_cast<int>(m_vecLines.size());
        beginInsertRows(QModelIndex(), nIndex, nIndex);
        m_vecLines.insert(m_vecLines.begin() + nIndex, str);
        endInsertRows();
        return nIndex;
    }

    int Add(const CString& str)
    {
        if (!m_bSorted)
            return Insert(-1, str);
        const auto it = std::upper_bound(m_vecLines.begin(), m_vecLines.end(), str, Less);
        return Insert(static_cast<int>(it - m_vecLines.begin()), str);
    }

    void Remove(int nIndex)
    {
        beginRemoveRows(QModelIndex(), nIndex, nIndex);
        m_vecLines.erase(m_vecLines.begin() + nIndex);
        endRemoveRows();
    }

    void Clear()
    {
        beginResetModel();
        m_vecLines.clear();
        endResetModel();
    }

    void SetSource(const IListBoxSource* pSource)
    {
        beginResetModel();
        m_vecLines.clear();
        m_pSource = pSource;
        Reorder();
        endResetModel();
    }

    void Refresh()
    {
        beginResetModel();
        Reorder();
        endResetModel();
    }

    bool HasSource() const { return m_pSource != nullptr; }

private:
    void Reorder()
    {
        m_vecOrder.clear();
        if (!m_pSource || !m_bSorted)
            return;
        m_vecOrder.resize(static_cast<std::size_t>(m_pSource->GetCount()));
        std::iota(m_vecOrder.begin(), m_vecOrder.end(), 0);
        std::vector<QString> vecTexts;
        vecTexts.reserve(m_vecOrder.size());
        for (int i : m_vecOrder)
            vecTexts.push_back(m_pSource->GetText(i).ToUnicode());
        std::stable_sort(m_vecOrder.begin(), m_vecOrder.end(), [&vecTexts](int a, int b) {
            return vecTexts[static_cast<std::size_t>(a)].compare(vecTexts[static_cast<std::size_t>(b)],
                                                                 Qt::CaseInsensitive) < 0;
        });
    }

    bool m_bSorted;
    std::vector<CString> m_vecLines;
    const IListBoxSource* m_pSource = nullptr;
    std::vector<int> m_vecOrder;
};

CListBox::CListBox(QWidget* pParent, const SControlTemplate& tmpl)
    : QListView(pParent), CWnd(this, tmpl.nID), m_pModel(std::make_unique<CListBoxModel>(tmpl.HasStyle("sort"))),
      m_bSorted(tmpl.HasStyle("sort"))
{
    setModel(m_pModel.get());
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(tmpl.HasStyle("vscroll") ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setFrameShape(tmpl.HasStyle("border") || tmpl.HasStyle("dlgframe") ? QFrame::StyledPanel : QFrame::NoFrame);
    setFrameShadow(QFrame::Sunken);
    SetTabStop(this, tmpl);
    ApplyCommonStyles(this, tmpl);
    if (tmpl.HasStyle("notify"))
    {
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { NotifyParent(this, m_nID, LBN_SELCHANGE); });
    }
}

CListBox::~CListBox()
{
    setModel(nullptr);
}

int CListBox::GetCount() const
{
    return m_pModel->Count();
}

int CListBox::GetCurSel() const
{
    const QModelIndexList lst = selectionModel()->selectedIndexes();
    return lst.isEmpty() ? LB_ERR : lst.first().row();
}

int CListBox::SetCurSel(int nSelect)
{
    if (nSelect < 0 || nSelect >= GetCount())
    {
        selectionModel()->clearSelection();
        return nSelect == -1 ? LB_ERR : LB_ERR;
    }
    const QModelIndex index = m_pModel->index(nSelect);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    return nSelect;
}

int CListBox::GetText(int nIndex, CString& strText) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return LB_ERR;
    strText = m_pModel->Text(nIndex);
    return strText.GetLength();
}

int CListBox::GetTextLen(int nIndex) const
{
    CString strText;
    return GetText(nIndex, strText);
}

int CListBox::AddString(const char* pszItem)
{
    if (m_pModel->HasSource())
        return LB_ERR;
    return m_pModel->Add(CString(pszItem));
}

int CListBox::InsertString(int nIndex, const char* pszItem)
{
    if (m_pModel->HasSource())
        return LB_ERR;
    return m_pModel->Insert(nIndex, CString(pszItem));
}

int CListBox::DeleteString(int nIndex)
{
    if (m_pModel->HasSource() || nIndex < 0 || nIndex >= GetCount())
        return LB_ERR;
    m_pModel->Remove(nIndex);
    return GetCount();
}

void CListBox::ResetContent()
{
    if (m_pModel->HasSource())
        m_pModel->SetSource(nullptr);
    else
        m_pModel->Clear();
}

void CListBox::SetSource(const IListBoxSource* pSource)
{
    m_pModel->SetSource(pSource);
}

void CListBox::RefreshSource()
{
    m_pModel->Refresh();
}

void CListBox::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    QListView::mouseDoubleClickEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton)
        NotifyParent(this, m_nID, LBN_DBLCLK);
}

// ---------------------------------------------------------------- CButton

CButton::CButton(QWidget* pParent, const SControlTemplate& tmpl)
    : QPushButton(pParent), CWnd(this, tmpl.nID), m_bCheckBox(tmpl.kind == ControlKind::AutoCheckBox)
{
    SetTabStop(this, tmpl);
    if (m_bCheckBox)
    {
        // Check boxes are not push buttons: Enter goes on to the default button.
        setCheckable(true);
        setAutoDefault(false);
        setFlat(tmpl.HasStyle("flat"));
    }
    else
    {
        setAutoDefault(true);
        setDefault(tmpl.kind == ControlKind::DefPushButton);
    }
    if (tmpl.HasStyle("icon"))
        setProperty("orvane_icon_only", true);
    else
        setText(tmpl.strText);
    setWindowTitle(tmpl.strText);
    ApplyCommonStyles(this, tmpl);
    connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(this, m_nID, BN_CLICKED); });
}

int CButton::GetCheck() const
{
    return isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck)
{
    setChecked(nCheck == BST_CHECKED);
}

HICON CButton::SetIcon(HICON hIcon)
{
    HICON hPrevious = m_hIcon;
    m_hIcon = hIcon;
    setIcon(hIcon ? *hIcon : QIcon());
    setIconSize(QSize(16, 16));
    return hPrevious;
}

bool CButton::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Shortcut)
    {
        // A mnemonic clicks the button at once, as the keyboard's Alt+letter
        // does on the classic dialog.
        if (isEnabled() && isVisible())
            click();
        return true;
    }
    return QPushButton::event(pEvent);
}

// ---------------------------------------------------------------- CStatic

CStatic::CStatic(QWidget* pParent, const SControlTemplate& tmpl)
    : QLabel(pParent), CWnd(this, tmpl.nID), m_bNoPrefix(tmpl.HasStyle("noprefix"))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    switch (tmpl.kind)
    {
    case ControlKind::LText:
    case ControlKind::CText:
    case ControlKind::RText:
    {
        const Qt::Alignment horizontal = tmpl.kind == ControlKind::LText   ? Qt::AlignLeft
                                         : tmpl.kind == ControlKind::CText ? Qt::AlignHCenter
                                                                           : Qt::AlignRight;
        setAlignment(horizontal | Qt::AlignTop);
        setWordWrap(true);
        m_strText = CodePage::FromUnicode(tmpl.strText);
        setText(m_bNoPrefix ? tmpl.strText : WithoutPrefix(tmpl.strText));
        break;
    }
    case ControlKind::Icon:
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        SetIcon(Resources::LoadIcon(static_cast<UINT>(tmpl.nImage)));
        break;
    case ControlKind::Bitmap:
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        SetBitmap(Resources::LoadBitmap(static_cast<UINT>(tmpl.nImage)));
        break;
    case ControlKind::BlackFrame:
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::black);
        setPalette(pal);
        break;
    }
    case ControlKind::EtchedHorz:
        setFrameShape(QFrame::HLine);
        setFrameShadow(QFrame::Sunken);
        break;
    default:
        break;
    }
    ApplyCommonStyles(this, tmpl);
}

void CStatic::SetWindowText(const char* pszText)
{
    m_strText = pszText ? pszText : "";
    const QString str = m_strText.ToUnicode();
    setText(m_bNoPrefix ? str : WithoutPrefix(str));
}

void CStatic::GetWindowText(CString& strText) const
{
    strText = m_strText;
}

HICON CStatic::SetIcon(HICON hIcon)
{
    HICON hPrevious = m_hIcon;
    m_hIcon = hIcon;
    if (hIcon)
    {
        // An icon control takes the size of its icon.
        const int nSize = GetSystemMetrics(SM_CXICON);
        setPixmap(hIcon->pixmap(QSize(nSize, nSize), devicePixelRatioF()));
        resize(nSize, nSize);
    }
    else
    {
        clear();
    }
    return hPrevious;
}

void CStatic::SetBitmap(const QPixmap& bitmap)
{
    setPixmap(bitmap);
    if (!bitmap.isNull())
        resize(bitmap.deviceIndependentSize().toSize());
}
