/*
 * Turns control templates into Qt widgets that also answer the calls of a classic dialog toolkit.
 * User actions leave a control through NotifyParent, which climbs to the nearest enclosing CDialog
 * and hands it the control number and a notification code. Edits take and give positions as
 * code-page bytes and convert them to Qt's UTF-16 positions on each call. The list box reads its
 * rows from CListBoxModel, and a change of rows must be followed by RowsChanged, so that scroll
 * range, picture and assistive technology stay in step. A custom control leaves drawing and input
 * to its handler, and one Draw serves the screen, the PNG and the SVG output.
 */
#include "Controls.h"

#include "CodePage.h"
#include "Dialog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>
#include <QSvgGenerator>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace
{
// Only the nearest dialog hears of the event; dialogs further out are not told. With no dialog
// among the ancestors the notification is dropped silently.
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
    // An explicit hide also keeps the control hidden when its dialog is shown later.
    if (tmpl.HasStyle("hidden"))
        pWidget->setVisible(false);
    if (tmpl.HasStyle("disabled"))
        pWidget->setEnabled(false);
    // An empty name is left unset, so that Qt can still fall back on what it derives itself, such
    // as a button's text.
    if (!tmpl.strAccessibleName.isEmpty())
        pWidget->setAccessibleName(tmpl.strAccessibleName);
    pWidget->setObjectName(tmpl.strName);
}

void SetTabStop(QWidget* pWidget, const SControlTemplate& tmpl)
{
    // A control without the tab stop can still be focused with the mouse; it is only left out of
    // the Tab order.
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
        // "&File" gives "File" and "A && B" gives "A & B", since the character after a marker is
        // copied without being looked at. A lone marker at the very end has nothing to mark and
        // stays.
        if (str.at(i) == QLatin1Char('&') && i + 1 < str.size())
            ++i;
        result.append(str.at(i));
    }
    return result;
}
} // namespace

// ---------------------------------------------------------------- CEdit

namespace
{
// The toolkit shows a line edit's caret whenever its text is selected, with
// the focus or without; an edit without the focus shows none.
class CEditStyle : public QProxyStyle
{
public:
    // Built from the style's name, the proxy makes a base style of its own. Given the
    // application's style object instead, it would take over its ownership.
    explicit CEditStyle(const QString& strBaseStyle) : QProxyStyle(strBaseStyle) {}
    int styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                  QStyleHintReturn* pReturn) const override
    {
        // Only this one hint is answered here, and only for a known widget without the focus; the
        // rest goes to the base style.
        if (hint == SH_BlinkCursorWhenTextSelected && pWidget && !pWidget->hasFocus())
            return 0;
        return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
    }
};

QStyle* EditStyle()
{
    // One for all edits, for the program's life (widgets do not own styles).
    static QStyle* s_pStyle = new CEditStyle(QApplication::style()->name());
    return s_pStyle;
}

// Which fonts have the glyph of each character, for one font family: the
// family itself, only another installed family, or none. Asked once per
// character and remembered.
class CGlyphCoverage
{
public:
    // Nothing is measured yet: the table and the font metrics are set up by the first character
    // asked about.
    explicit CGlyphCoverage(const QString& strFamily) : m_strFamily(strFamily) {}

    // Whether the toolkit's font merging can show a character of the text
    // that the family lacks.
    bool NeedsMerging(const QString& strText)
    {
        // Whole code points are needed here, as one half of a surrogate pair says nothing about a
        // glyph.
        const QList<uint> ucs4 = strText.toUcs4();
        for (uint cp : ucs4)
            if (Coverage(cp) == ELSEWHERE)
                return true;
        return false;
    }

private:
    // UNKNOWN marks a character not asked about yet. Of the other three only ELSEWHERE calls for
    // merging: OWN needs no help, and for NOWHERE merging would search in vain.
    enum : unsigned char
    {
        UNKNOWN,
        OWN,
        ELSEWHERE,
        NOWHERE
    };

    static QFont Unmerged(const QString& strFamily)
    {
        // With merging left on, a font would also report the glyphs of its fallback fonts, and the
        // families could not be told apart.
        QFont font(strFamily);
        font.setStyleStrategy(QFont::NoFontMerging);
        return font;
    }

    unsigned char Coverage(uint cp)
    {
        // Keeps the index below within the table, which ends at the last Unicode code point.
        if (cp > 0x10FFFF)
            return NOWHERE;
        // One byte for each code point, a little over 1.1 MB, taken only when the first text is
        // checked.
        if (m_vecCoverage.empty())
            m_vecCoverage.resize(0x110000, UNKNOWN);
        // The reference stays valid to the end of the method because only m_vecMetrics grows from
        // here on, so setting it stores the answer in the table.
        unsigned char& coverage = m_vecCoverage[cp];
        if (coverage != UNKNOWN)
            return coverage;
        // Making metrics for all installed families is costly, so it happens once, at the first
        // character that is not yet in the table. Position 0 must be the family itself, as the
        // test below relies on it.
        if (m_vecMetrics.empty())
        {
            m_vecMetrics.emplace_back(Unmerged(m_strFamily));
            for (const QString& strOther : QFontDatabase::families())
                if (strOther != m_strFamily)
                    m_vecMetrics.emplace_back(Unmerged(strOther));
        }
        // The own family is asked first. The loop runs only while the answer is still NOWHERE, so
        // it stops at the first other family that has the glyph; a character found nowhere costs a
        // pass through all of them, but just once.
        coverage = m_vecMetrics.front().inFontUcs4(cp) ? OWN : NOWHERE;
        for (std::size_t i = 1; coverage == NOWHERE && i < m_vecMetrics.size(); ++i)
            if (m_vecMetrics[i].inFontUcs4(cp))
                coverage = ELSEWHERE;
        return coverage;
    }

    QString m_strFamily;
    std::vector<unsigned char> m_vecCoverage; // by code point
    std::vector<QFontMetrics> m_vecMetrics;   // the family's first, then the others'
};

// Edits with the same font family share one table. Entries of a std::map stay in place when others
// are added, so the returned reference remains good.
CGlyphCoverage& GlyphCoverage(const QString& strFamily)
{
    static std::map<QString, CGlyphCoverage> s_mapCoverage;
    return s_mapCoverage.try_emplace(strFamily, strFamily).first->second;
}
} // namespace

CEdit::CEdit(QWidget* pParent, const SControlTemplate& tmpl) : QLineEdit(pParent), CWnd(this, tmpl.nID)
{
    setStyle(EditStyle());
    setFrame(tmpl.HasStyle("border") || tmpl.HasStyle("clientedge"));
    setReadOnly(tmpl.HasStyle("readonly"));
    // Must follow setReadOnly, as the background depends on that state.
    UpdateLook(false);
    SetTabStop(this, tmpl);
    ApplyCommonStyles(this, tmpl);
    // The text goes in before textChanged is connected, so the dialog gets no EN_CHANGE for the
    // initial text. That is also why UpdateFontMerging has to be called by hand below.
    setText(tmpl.strText);
    setCursorPosition(0);
    UpdateFontMerging();
    connect(this, &QLineEdit::textChanged, this,
            [this]
            {
                // The hint described the old text.
                m_lstHints.clear();
                // m_nShownHint is an index into m_lstHints, so both are reset before anything else
                // can read them.
                if (m_nShownHint >= 0)
                    update(); // the toolkit repaints only the text that changed
                m_nShownHint = -1;
                // Tells RaiseChange that the accessible description still belongs to the old text.
                // FitTrailingHint takes the flag back.
                m_bHintDropped = true;
                UpdateFontMerging();
                // SetUnicodeText and ReplaceSel hold m_bQuiet while they set text and caret, then
                // raise the change themselves, so a handler sees the caret in its final place.
                if (!m_bQuiet)
                    RaiseChange();
            });
}

void CEdit::UpdateFontMerging()
{
    // Merging looks through every fallback font for each character that no
    // font has, at every change: a key in 30,000 such CJK characters costs
    // 18 ms with it, 10 ms without. Without it such a character shows the
    // same empty glyph of the edit's own font.
    const bool bMerging = GlyphCoverage(font().family()).NeedsMerging(text());
    // Leaves when the font is already in the wanted state. Otherwise each key would set a font and
    // trigger the font-change handling for nothing.
    if (bMerging == !(font().styleStrategy() & QFont::NoFontMerging))
        return;
    QFont fontNew = font();
    fontNew.setStyleStrategy(bMerging ? QFont::PreferDefault : QFont::NoFontMerging);
    setFont(fontNew);
}

// The handler runs first and may call SetTrailingHint, which fits the new hint and clears
// m_bHintDropped. If the flag is still set afterwards, the hint list is empty and FitTrailingHint
// just removes the old description.
void CEdit::RaiseChange()
{
    NotifyParent(this, m_nID, EN_CHANGE);
    // No handler gave the new text a hint: the old one's description goes.
    if (m_bHintDropped)
        FitTrailingHint();
}

// The alternatives are tried in the given order and the first that fits is shown, so the
// preferred, usually longest, wording goes first. An empty list removes the hint. A hint lasts
// until the text changes, so it has to be set after the text it belongs to.
void CEdit::SetTrailingHint(const std::vector<std::string>& vecAlternatives,
                            const std::string& strDescription)
{
    // The same text may get another hint (the engine's state changed).
    if (m_nShownHint >= 0)
        update();
    // With the index back at -1, FitTrailingHint sees a change even if the new hint gets the same
    // index. The repaint above covers the case in which no new hint fits and the old one must
    // vanish.
    m_nShownHint = -1;
    m_lstHints.clear();
    for (const std::string& strAlternative : vecAlternatives)
        m_lstHints.append(QString::fromStdString(strAlternative));
    m_strHintDescription = QString::fromStdString(strDescription);
    FitTrailingHint();
}

std::string CEdit::GetShownTrailingHint() const
{
    // Empty both when no hint is set and when none of the alternatives fits.
    return m_nShownHint < 0 ? std::string() : m_lstHints.at(m_nShownHint).toStdString();
}

// Fitting and painting both use this rectangle, so a hint that was found to fit is drawn into the
// same width it was measured against.
QRect CEdit::TextLineRect() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect rcContents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    // The toolkit keeps this much between the contents' edges and the text.
    constexpr int TEXT_MARGIN = 2;
    return rcContents.adjusted(TEXT_MARGIN, 0, -TEXT_MARGIN, 0);
}

// Chooses the alternative to show and keeps picture and accessible description in step with it. It
// has to run again whenever text, width, font or hints change.
void CEdit::FitTrailingHint()
{
    m_bHintDropped = false;
    int nShown = -1;
    const QString strText = text();
    // A right-to-left text is drawn from the right edge, where the hint goes.
    if (!m_lstHints.isEmpty() && !strText.isRightToLeft())
    {
        const QFontMetricsF metrics(font());
        // Right of the text: the caret, a blank, then the hint.
        const qreal dRoom = TextLineRect().width() -
                            style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this) -
                            metrics.horizontalAdvance(QLatin1Char(' '));
        // A long text is measured in full only when its start leaves room:
        // the cost of a key in a long line stays that of the line itself.
        constexpr qsizetype MEASURED_FIRST = 256;
        // An empty text gives 0 here and skips both tests below, so no character before the first
        // is read.
        qsizetype nFirst = std::min(MEASURED_FIRST, strText.size());
        // The cut must not fall inside a surrogate pair, as half a pair would be measured as some
        // other glyph.
        if (nFirst < strText.size() && strText.at(nFirst - 1).isHighSurrogate())
            --nFirst;
        qreal dFree = dRoom - metrics.horizontalAdvance(strText.first(nFirst));
        // A negative dFree from the start alone already rules out a hint, and the loop below then
        // does not run.
        if (dFree >= 0 && nFirst < strText.size())
            dFree = dRoom - metrics.horizontalAdvance(strText);
        // With a room of 295 and a text 200 wide, dFree is 95: a first alternative of 120 is
        // passed over, a second of 90 is taken, and nShown becomes 1.
        for (qsizetype i = 0; dFree >= 0 && nShown < 0 && i < m_lstHints.size(); ++i)
            if (metrics.horizontalAdvance(m_lstHints.at(i)) <= dFree)
                nShown = static_cast<int>(i);
    }
    if (nShown != m_nShownHint)
    {
        m_nShownHint = nShown;
        update();
    }
    // A hint that is not on screen is not described either, so a screen reader tells the same as
    // the picture.
    const QString strDescription = nShown < 0 ? QString() : m_strHintDescription;
    if (accessibleDescription() != strDescription)
        setAccessibleDescription(strDescription);
}

void CEdit::paintEvent(QPaintEvent* pEvent)
{
    // The line edit paints its background and text first; painted earlier, the hint would be
    // covered.
    QLineEdit::paintEvent(pEvent);
    if (m_nShownHint < 0)
        return;
    QPainter painter(this);
    const QRect rcLine = TextLineRect();
    const QFontMetrics metrics(font());
    // On the text's baseline: the toolkit centres a line of the font's height.
    const int nTop = rcLine.y() + (rcLine.height() - metrics.height() + 1) / 2;
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(QRect(rcLine.x(), nTop, rcLine.width(), metrics.height()),
                     Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, m_lstHints.at(m_nShownHint));
}

void CEdit::resizeEvent(QResizeEvent* pEvent)
{
    QLineEdit::resizeEvent(pEvent);
    // Another width may make room for a longer alternative or leave none for the present one.
    if (!m_lstHints.isEmpty())
        FitTrailingHint();
}

void CEdit::changeEvent(QEvent* pEvent)
{
    QLineEdit::changeEvent(pEvent);
    // Font and style both alter the measured widths. The setFont of UpdateFontMerging arrives here
    // as well; during a text change the hints are already cleared by then, so nothing is fitted
    // twice.
    if (!m_lstHints.isEmpty() &&
        (pEvent->type() == QEvent::FontChange || pEvent->type() == QEvent::StyleChange))
        FitTrailingHint();
}

void CEdit::SetWindowText(const char* pszText)
{
    SetUnicodeText(CodePage::ToUnicode(pszText ? pszText : ""));
}

void CEdit::SetWindowTextUtf8(const std::string& strText)
{
    SetUnicodeText(QString::fromStdString(strText));
}

std::string CEdit::GetWindowTextUtf8() const
{
    return text().toStdString();
}

// Sets the text as one step: the caret goes to the start and a single EN_CHANGE follows, even if
// the new text equals the old one.
void CEdit::SetUnicodeText(const QString& strNew)
{
    const QString strOld = text();
    // The former value is restored rather than false, so that a caller that is already quiet stays
    // so.
    const bool bWasQuiet = m_bQuiet;
    m_bQuiet = true;
    setText(strNew);
    setCursorPosition(0);
    m_bQuiet = bWasQuiet;
    if (isReadOnly())
    {
        // A read-only line shows what the program tells: each new text is
        // news for a screen reader, also when it equals the previous one.
        QAccessibleTextUpdateEvent event(this, 0, strOld, strNew);
        RaiseAccessibleEvent(&event);
    }
    RaiseChange();
}

void CEdit::GetWindowText(CString& strText) const
{
    strText = CodePage::FromUnicode(text());
}

int CEdit::GetWindowTextLength() const
{
    // Counts encoded bytes, one for each code point: a character outside the basic plane takes two
    // UTF-16 units in Qt but adds only 1 here.
    const QString str = text();
    return static_cast<int>(CodePage::ByteIndexOfUtf16(str, static_cast<int>(str.size())));
}

// Positions are bytes of the encoded text. A start of -1 removes the selection, a negative end
// means the end of the text, so (0, -1) selects everything; positions past the end are cut back to
// it.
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
    // A start behind the end gives a negative length: SetSel(5, 2) on plain letters becomes
    // setSelection(5, -3) and leaves the caret at 2.
    if (nU16Start == nU16End)
        setCursorPosition(nU16End);
    else
        setSelection(nU16Start, nU16End - nU16Start); // the caret ends at nEnd
}

// Without a selection both results are the caret's position. With one, nStart is the smaller
// position, whichever end the caret is at.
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
        // insert replaces the selection, records the step for undo and raises EN_CHANGE through
        // textChanged, so nothing more is to do.
        insert(strNew);
        return;
    }
    // Without undo the whole text is rebuilt and set anew. Setting it moves the caret, so the
    // selection is read first and the caret is then put behind the inserted text.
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
    // The background shows the read-only state, so the palette has to be made again.
    UpdateLook(hasFocus());
    return TRUE;
}

BOOL CEdit::CanUndo() const
{
    return isUndoAvailable();
}

void CEdit::focusOutEvent(QFocusEvent* pEvent)
{
    // Selection and caret are noted before the base class runs, because they may be gone
    // afterwards. Without a selection nStart is -1, which is why it is used only under bSelection.
    const bool bSelection = hasSelectedText();
    const int nStart = selectionStart();
    const int nEnd = bSelection ? selectionEnd() : nStart;
    const int nCursor = cursorPosition();
    QLineEdit::focusOutEvent(pEvent);
    // Qt drops the selection here; the edit keeps it until the focus returns.
    if (bSelection && !hasSelectedText())
    {
        // The caret must return to the end it was at. For a selection from 2 to 5 with the caret
        // at 2, setSelection(5, -3) restores both.
        if (nCursor == nStart)
            setSelection(nEnd, nStart - nEnd);
        else
            setSelection(nStart, nEnd - nStart);
    }
    UpdateLook(false);
}

void CEdit::focusInEvent(QFocusEvent* pEvent)
{
    UpdateLook(true);
    QLineEdit::focusInEvent(pEvent);
}

void CEdit::UpdateLook(bool bFocused)
{
    // Dropping the edit's own palette first makes the colours come from the surroundings again.
    // Otherwise the changes of an earlier call, such as a hidden highlight, would be carried on.
    setPalette(QPalette());
    QPalette pal = palette();
    // A read-only edit has the dialog's background, as the classic one does.
    if (isReadOnly())
        pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    // The selection is kept, but not shown while another control has the focus.
    if (!bFocused)
    {
        // Base is read after the read-only change above, so the hidden selection blends into
        // whichever background is in use.
        pal.setColor(QPalette::Highlight, pal.color(QPalette::Base));
        pal.setColor(QPalette::HighlightedText, pal.color(QPalette::Text));
    }
    setPalette(pal);
}

// ---------------------------------------------------------------- CListBox

namespace
{
// Space between a row's text and the list's edges, on either side.
constexpr int LIST_TEXT_MARGIN = 2;
} // namespace

// The rows of a list box: its own lines, or a source's rows (through an
// order table when the list box is sorted).
class CListBoxModel
{
public:
    // The sort setting is fixed for the model's life. It governs where Add puts a line and whether
    // a source is read through m_vecOrder.
    explicit CListBoxModel(bool bSorted) : m_bSorted(bSorted) {}

    int Count() const
    {
        if (!m_pSource)
            return static_cast<int>(m_vecLines.size());
        // A sorted list counts the rows of its last Reorder, an unsorted one asks the source each
        // time. After the source has changed, Refresh is therefore needed before the rows of a
        // sorted list are read.
        return m_bSorted ? static_cast<int>(m_vecOrder.size()) : m_pSource->GetCount();
    }

    // The row is not checked here; callers must keep it within 0 and Count() - 1.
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
        // An index out of range, such as the -1 passed by Add, appends. The index returned is the
        // one really used.
        if (nIndex < 0 || nIndex > static_cast<int>(m_vecLines.size()))
            nIndex = static_cast<int>(m_vecLines.size());
        m_vecLines.insert(m_vecLines.begin() + nIndex, str);
        return nIndex;
    }

    int Add(const CString& str)
    {
        if (!m_bSorted)
            return Insert(-1, str);
        // A new line goes behind those equal to it: adding "B" to "a", "b", "c" gives index 2. The
        // search expects the lines to be in the order of Less already.
        const auto it = std::upper_bound(m_vecLines.begin(), m_vecLines.end(), str, Less);
        return Insert(static_cast<int>(it - m_vecLines.begin()), str);
    }

    void Remove(int nIndex) { m_vecLines.erase(m_vecLines.begin() + nIndex); }
    void Clear() { m_vecLines.clear(); }

    // The list's own lines are given up; null leads back to own lines, starting empty. The source
    // is only pointed to, so it must live as long as it is set here.
    void SetSource(const IListBoxSource* pSource)
    {
        m_vecLines.clear();
        m_pSource = pSource;
        Reorder();
    }

    void Refresh() { Reorder(); }
    bool HasSource() const { return m_pSource != nullptr; }

private:
    void Reorder()
    {
        m_vecOrder.clear();
        // An unsorted source needs no table, since rows and source lines have the same numbers.
        if (!m_pSource || !m_bSorted)
            return;
        const int nCount = m_pSource->GetCount();
        // Each text is fetched and converted once, not at each of the sort's many comparisons.
        std::vector<QString> vecTexts;
        vecTexts.reserve(static_cast<std::size_t>(nCount));
        for (int i = 0; i < nCount; ++i)
            vecTexts.push_back(m_pSource->GetText(i).ToUnicode());
        m_vecOrder.resize(static_cast<std::size_t>(nCount));
        std::iota(m_vecOrder.begin(), m_vecOrder.end(), 0);
        std::stable_sort(m_vecOrder.begin(), m_vecOrder.end(),
                         [&vecTexts](int a, int b)
                         {
                             return vecTexts[static_cast<std::size_t>(a)].compare(
                                        vecTexts[static_cast<std::size_t>(b)], Qt::CaseInsensitive) < 0;
                         });
    }

    bool m_bSorted;
    std::vector<CString> m_vecLines;
    const IListBoxSource* m_pSource = nullptr;
    std::vector<int> m_vecOrder;
};

// ---------------------------------------------------------------- list accessibility

// A row of a list box, for assistive technology: its text, its place and
// whether it is the selected one.
class CListBoxItemAccessible : public QAccessibleInterface
{
public:
    CListBoxItemAccessible(CListBox* pList, int nRow) : m_pList(pList), m_nRow(nRow) {}

    // Assistive technology may hold a row longer than it exists: the QPointer turns null with the
    // list, and the count test catches a list that has become shorter.
    bool isValid() const override { return m_pList && m_nRow < m_pList->GetCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_pList ? m_pList->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_pList.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return QString();
        CString str;
        m_pList->GetText(m_nRow, str);
        return str.ToUnicode();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const int nHeight = m_pList->GetItemHeight();
        // Row 7 with row 5 at the top and a height of 16 starts 32 pixels down the viewport. Rows
        // above the top row get a negative offset.
        const QPoint ptTop =
            m_pList->viewport()->mapToGlobal(QPoint(0, (m_nRow - m_pList->GetTopIndex()) * nHeight));
        return QRect(ptTop, QSize(m_pList->viewport()->width(), nHeight));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid())
            return st;
        st.selectable = true;
        st.focusable = true;
        st.selected = m_pList->GetCurSel() == m_nRow;
        st.focused = st.selected && m_pList->hasFocus();
        const int nTop = m_pList->GetTopIndex();
        // One more than the full rows, for a row cut off at the bottom: a height of 100 with rows
        // of 16 gives 6 + 1 = 7.
        const int nRows = m_pList->viewport()->height() / std::max(1, m_pList->GetItemHeight()) + 1;
        st.offscreen = m_nRow < nTop || m_nRow >= nTop + nRows;
        st.invisible = !m_pList->isVisible();
        return st;
    }
    int Row() const { return m_nRow; }

private:
    QPointer<CListBox> m_pList;
    int m_nRow;
};

// Hands out the rows as child objects, made when first asked for and kept under their registered
// numbers. A child knows only its row number, so it stays usable when the row's text changes.
class CListBoxAccessible : public QAccessibleWidget
{
public:
    explicit CListBoxAccessible(CListBox* pList) : QAccessibleWidget(pList, QAccessible::List) {}
    ~CListBoxAccessible() override
    {
        // Registered interfaces belong to Qt's accessibility cache, which would keep the rows
        // after the list is gone, so they are deleted here.
        for (const auto& entry : m_mapRows)
            QAccessible::deleteAccessibleInterface(entry.second);
    }

    int childCount() const override { return List()->GetCount(); }
    QAccessibleInterface* child(int nIndex) const override
    {
        if (nIndex < 0 || nIndex >= childCount())
            return nullptr;
        // A row already handed out is returned as the same object, so that clients do not see it
        // change its identity.
        const auto it = m_mapRows.find(nIndex);
        if (it != m_mapRows.end())
            return QAccessible::accessibleInterface(it->second);
        auto* pItem = new CListBoxItemAccessible(List(), nIndex);
        m_mapRows[nIndex] = QAccessible::registerAccessibleInterface(pItem);
        return pItem;
    }
    int indexOfChild(const QAccessibleInterface* pChild) const override
    {
        const auto* pItem = dynamic_cast<const CListBoxItemAccessible*>(pChild);
        // A row that no longer exists has no index, even if its object is still held by someone.
        return pItem && pItem->isValid() ? pItem->Row() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point comes in screen coordinates, while ItemFromPoint expects those of the
        // viewport.
        const int nRow = List()->ItemFromPoint(List()->viewport()->mapFromGlobal(QPoint(x, y)));
        return nRow == LB_ERR ? nullptr : child(nRow);
    }

private:
    CListBox* List() const { return static_cast<CListBox*>(widget()); }
    mutable std::map<int, QAccessible::Id> m_mapRows;
};

namespace
{
QAccessibleInterface* ListBoxAccessibleFactory(const QString& /*strClass*/, QObject* pObject)
{
    if (auto* pList = dynamic_cast<CListBox*>(pObject))
        return new CListBoxAccessible(pList);
    // Null tells Qt that this factory does not know the object, and the other factories are asked.
    return nullptr;
}
} // namespace

CListBox::CListBox(QWidget* pParent, const SControlTemplate& tmpl)
    : QAbstractScrollArea(pParent), CWnd(this, tmpl.nID),
      m_pModel(std::make_unique<CListBoxModel>(tmpl.HasStyle("sort"))), m_bNotify(tmpl.HasStyle("notify"))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Even when it is not shown, the bar holds the scroll position, so scrolling by program or
    // keyboard works without it.
    setVerticalScrollBarPolicy(tmpl.HasStyle("vscroll") ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setFrameShape(tmpl.HasStyle("border") || tmpl.HasStyle("dlgframe") ? QFrame::StyledPanel
                                                                       : QFrame::NoFrame);
    setFrameShadow(QFrame::Sunken);
    // A static's initializer runs once, so the factory is installed with the first list box and
    // not again for later ones.
    static const bool s_bFactory = []
    {
        QAccessible::installFactory(ListBoxAccessibleFactory);
        return true;
    }();
    (void)s_bFactory;
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    SetTabStop(this, tmpl);
    ApplyCommonStyles(this, tmpl);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int nValue)
            {
                // The one place where the top row is set: the other methods move the scroll bar
                // and m_nTop follows its value, so the two cannot drift apart.
                m_nTop = nValue;
                viewport()->update();
            });
}

// Defined where CListBoxModel is complete, as the owning pointer needs that to delete it.
CListBox::~CListBox() = default;

int CListBox::GetCount() const
{
    return m_pModel->Count();
}

// A selection by program sends no LBN_SELCHANGE. An index out of range clears the selection, and
// LB_ERR is then the expected result.
int CListBox::SetCurSel(int nSelect)
{
    if (nSelect < 0 || nSelect >= GetCount())
    {
        ChangeSelection(LB_ERR, false);
        return LB_ERR;
    }
    ChangeSelection(nSelect, false);
    return nSelect;
}

int CListBox::SetTopIndex(int nIndex)
{
    // The minimum of 1 lets index 0 pass on an empty list.
    if (nIndex < 0 || nIndex >= std::max(1, GetCount()))
        return LB_ERR;
    // The bar limits the value to its range: with 20 rows of which 8 fit, index 15 scrolls only to
    // row 12, and the result is still 0.
    verticalScrollBar()->setValue(nIndex);
    return 0;
}

// Gives the text's length; on LB_ERR strText is left as it was.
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

int CListBox::GetItemHeight() const
{
    return fontMetrics().height();
}

int CListBox::ItemFromPoint(const QPoint& pt) const
{
    // Needs its own test because integer division rounds towards zero: -5 / 16 is 0, which would
    // hit the top row.
    if (pt.y() < 0)
        return LB_ERR;
    // With row 3 at the top and rows of 16, a point at y = 40 is in row 3 + 2 = 5. The x position
    // plays no part.
    const int nRow = m_nTop + pt.y() / GetItemHeight();
    return nRow < GetCount() ? nRow : LB_ERR;
}

int CListBox::AddString(const char* pszItem)
{
    // Lines can be added only to the list's own; the rows of a source are changed at the source.
    if (m_pModel->HasSource())
        return LB_ERR;
    const int nIndex = m_pModel->Add(CString(pszItem));
    // The selection stays with its line: a line put in at or above the selected row moves it down
    // by one. Without a selection m_nCurSel is -1 and is left alone, as nIndex is at least 0.
    if (m_nCurSel >= nIndex)
        ++m_nCurSel;
    RowsChanged();
    return nIndex;
}

int CListBox::InsertString(int nIndex, const char* pszItem)
{
    if (m_pModel->HasSource())
        return LB_ERR;
    const int nNew = m_pModel->Insert(nIndex, CString(pszItem));
    if (m_nCurSel >= nNew)
        ++m_nCurSel;
    RowsChanged();
    return nNew;
}

int CListBox::DeleteString(int nIndex)
{
    if (m_pModel->HasSource() || nIndex < 0 || nIndex >= GetCount())
        return LB_ERR;
    m_pModel->Remove(nIndex);
    // Deleting the selected row leaves no selection, and deleting one above it moves the number up
    // with its line. The parent is not notified in either case.
    if (m_nCurSel == nIndex)
        m_nCurSel = LB_ERR;
    else if (m_nCurSel > nIndex)
        --m_nCurSel;
    RowsChanged();
    return GetCount();
}

void CListBox::ResetContent()
{
    // A list with a source goes back to own lines here, so AddString works again afterwards.
    if (m_pModel->HasSource())
        m_pModel->SetSource(nullptr);
    else
        m_pModel->Clear();
    m_nCurSel = LB_ERR;
    verticalScrollBar()->setValue(0);
    RowsChanged();
}

void CListBox::SetSource(const IListBoxSource* pSource)
{
    m_pModel->SetSource(pSource);
    // The old row number would point to an unrelated row of the new source.
    m_nCurSel = LB_ERR;
    verticalScrollBar()->setValue(0);
    RowsChanged();
}

// To be called after the source's rows have changed. It sorts again where needed and starts from
// the top without a selection, as the old number may now mean another row.
void CListBox::RefreshSource()
{
    m_pModel->Refresh();
    m_nCurSel = LB_ERR;
    verticalScrollBar()->setValue(0);
    RowsChanged();
}

void CListBox::RowsChanged()
{
    UpdateScrollRange();
    viewport()->update();
    // The event is built only while assistive technology is listening. A reset makes it read all
    // rows anew.
    if (QAccessible::isActive())
    {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
    }
}

int CListBox::FullRowsInView() const
{
    // At least 1, so that a viewport lower than one row still scrolls row by row.
    return std::max(1, viewport()->height() / GetItemHeight());
}

void CListBox::UpdateScrollRange()
{
    const int nFull = FullRowsInView();
    QScrollBar* pBar = verticalScrollBar();
    // With 20 rows of which 6 fit, the range is 0 to 14, and the last position shows rows 14 to
    // 19.
    pBar->setRange(0, std::max(0, GetCount() - nFull));
    pBar->setPageStep(nFull);
    pBar->setSingleStep(1);
}

void CListBox::ChangeSelection(int nSelect, bool bNotify)
{
    // Runs before the test for an unchanged selection, so choosing the selected row again still
    // scrolls it back into view. With 6 full rows from 0 on, choosing row 9 sets the top to 9 - 6
    // + 1 = 4.
    if (nSelect != LB_ERR)
    {
        // Keep the selected row in view.
        const int nFull = FullRowsInView();
        if (nSelect < m_nTop)
            verticalScrollBar()->setValue(nSelect);
        else if (nSelect >= m_nTop + nFull)
            verticalScrollBar()->setValue(nSelect - nFull + 1);
    }
    if (nSelect == m_nCurSel)
        return;
    m_nCurSel = nSelect;
    viewport()->update();
    if (nSelect != LB_ERR && QAccessible::isActive())
    {
        QAccessibleEvent event(this, QAccessible::Selection);
        event.setChild(nSelect);
        QAccessible::updateAccessibility(&event);
    }
    // Comes last, so that a handler already finds the new selection. Both are required: a user's
    // action (bNotify) and the template's "notify" style (m_bNotify).
    if (bNotify && m_bNotify)
        NotifyParent(this, m_nID, LBN_SELCHANGE);
}

void CListBox::paintEvent(QPaintEvent* /*pEvent*/)
{
    QPainter painter(viewport());
    const QPalette& pal = palette();
    const int nHeight = GetItemHeight();
    const int nWidth = viewport()->width();
    const int nCount = GetCount();
    const int nMargin = LIST_TEXT_MARGIN;
    // Only rows in view are fetched and drawn, so the cost does not grow with the list; a row cut
    // off at the bottom is included.
    for (int nRow = m_nTop, y = 0; nRow < nCount && y < viewport()->height(); ++nRow, y += nHeight)
    {
        const QRect rcRow(0, y, nWidth, nHeight);
        const bool bSelected = nRow == m_nCurSel;
        if (bSelected)
            painter.fillRect(rcRow, pal.brush(QPalette::Highlight));
        painter.setPen(pal.color(bSelected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(rcRow.adjusted(nMargin, 0, -nMargin, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         m_pModel->Text(nRow).ToUnicode());
        if (bSelected && hasFocus())
        {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = rcRow;
            option.backgroundColor = pal.color(QPalette::Highlight);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }
}

void CListBox::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
    {
        // An ignored event goes on to the parent widget, and mouseDoubleClickEvent tells by it
        // that nothing was done here.
        pEvent->ignore();
        return;
    }
    const int nRow = ItemFromPoint(pEvent->position().toPoint());
    // A press below the last row leaves the selection as it is.
    if (nRow != LB_ERR)
        ChangeSelection(nRow, true);
}

void CListBox::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    // The second press selects like the first, then the parent hears of it.
    mousePressEvent(pEvent);
    // For other buttons mousePressEvent has ignored the event, so only a double click of the left
    // one is reported.
    if (pEvent->isAccepted() && m_bNotify)
        NotifyParent(this, m_nID, LBN_DBLCLK);
}

void CListBox::keyPressEvent(QKeyEvent* pEvent)
{
    const int nCount = GetCount();
    const int nFull = FullRowsInView();
    // Without a selection the start is -1, so Down leads to row 0, and the lower limit of 0 brings
    // Up there too.
    const int nFrom = m_nCurSel == LB_ERR ? -1 : m_nCurSel;
    int nTo = nFrom;
    switch (pEvent->key())
    {
    case Qt::Key_Up:
        nTo = std::max(0, nFrom - 1);
        break;
    case Qt::Key_Down:
        nTo = std::min(nCount - 1, nFrom + 1);
        break;
    case Qt::Key_PageUp:
        nTo = std::max(0, nFrom - (nFull - 1));
        break;
    case Qt::Key_PageDown:
        // A page moves one row less than fits, so one row stays in sight as a landmark: from row 2
        // with 6 full rows it goes to 7.
        nTo = std::min(nCount - 1, std::max(0, nFrom) + (nFull - 1));
        break;
    case Qt::Key_Home:
        nTo = 0;
        break;
    case Qt::Key_End:
        nTo = nCount - 1;
        break;
    default:
        // Enter, Esc, Tab and the rest belong to the dialog.
        pEvent->ignore();
        return;
    }
    // On an empty list nTo may be no valid row, so nothing is selected. These keys count as
    // handled even then, and also when pressed with a modifier.
    if (nCount > 0 && pEvent->modifiers() == Qt::NoModifier)
        ChangeSelection(nTo, true);
}

void CListBox::resizeEvent(QResizeEvent* pEvent)
{
    QAbstractScrollArea::resizeEvent(pEvent);
    // The number of full rows follows from the height, so range and page step have to be set
    // again.
    UpdateScrollRange();
}

void CListBox::focusInEvent(QFocusEvent* pEvent)
{
    QAbstractScrollArea::focusInEvent(pEvent);
    // The focus frame is drawn only while the list has the focus, so both focus events repaint.
    viewport()->update();
}

void CListBox::focusOutEvent(QFocusEvent* pEvent)
{
    QAbstractScrollArea::focusOutEvent(pEvent);
    viewport()->update();
}

bool CListBox::viewportEvent(QEvent* pEvent)
{
    if (pEvent->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(pEvent);
    const auto* pHelp = static_cast<QHelpEvent*>(pEvent);
    const int nRow = ItemFromPoint(pHelp->pos());
    if (nRow != LB_ERR)
    {
        const QString strText = m_pModel->Text(nRow).ToUnicode();
        // A tip appears only for a text that does not fit between the two margins, the same width
        // paintEvent draws into.
        if (fontMetrics().horizontalAdvance(strText) > viewport()->width() - 2 * LIST_TEXT_MARGIN)
        {
            const int nHeight = GetItemHeight();
            // Qt hides the tip once the mouse leaves this rectangle, so the next row gets its own.
            const QRect rcRow(0, (nRow - m_nTop) * nHeight, viewport()->width(), nHeight);
            QToolTip::showText(pHelp->globalPos(), strText, viewport(), rcRow);
            return true;
        }
    }
    QToolTip::hideText();
    pEvent->ignore();
    // Reported as handled, so the base class does not show a tip of its own for the whole list.
    return true;
}

// ---------------------------------------------------------------- CButton

CButton::CButton(QWidget* pParent, const SControlTemplate& tmpl)
    : QPushButton(pParent), CWnd(this, tmpl.nID), m_bCheckBox(tmpl.kind == ControlKind::AutoCheckBox),
      m_bDefPushButton(tmpl.kind == ControlKind::DefPushButton), m_bStaticEdge(tmpl.HasStyle("staticedge"))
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
        // An auto-default button becomes the default while it has the focus, so Enter presses the
        // focused button; otherwise it goes to the DefPushButton.
        setAutoDefault(true);
        setDefault(tmpl.kind == ControlKind::DefPushButton);
    }
    if (tmpl.HasStyle("icon"))
        setProperty("orvane_icon_only", true);
    else
        setText(tmpl.strText);
    // An icon button shows no text, so its template text is kept in the window title.
    setWindowTitle(tmpl.strText);
    ApplyCommonStyles(this, tmpl);
    // clicked comes from mouse, keyboard and click(), but not from setChecked, so SetCheck by
    // program does not notify the dialog.
    connect(this, &QAbstractButton::clicked, this, [this] { NotifyParent(this, m_nID, BN_CLICKED); });
}

int CButton::GetCheck() const
{
    return isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck)
{
    // Values other than BST_CHECKED uncheck the button.
    setChecked(nCheck == BST_CHECKED);
}

HICON CButton::SetIcon(HICON hIcon)
{
    // The former icon is returned so that a caller can put it back; null shows no icon.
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
        // Also reached when the button is disabled or hidden: the mnemonic is then used up without
        // effect, and the base class does not act on it.
        return true;
    }
    return QPushButton::event(pEvent);
}

void CButton::paintEvent(QPaintEvent* pEvent)
{
    QPushButton::paintEvent(pEvent);
    if (!m_bStaticEdge || !isFlat())
        return;
    // The static edge: shadow at the top and left, light at the bottom and right.
    QPainter painter(this);
    const QRect rc = rect();
    const QPalette& pal = palette();
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(rc.topLeft(), rc.topRight());
    painter.drawLine(rc.topLeft(), rc.bottomLeft());
    painter.setPen(pal.color(QPalette::Light));
    // The light lines start one pixel in, so the corners at the bottom left and top right stay
    // dark.
    painter.drawLine(rc.bottomLeft() + QPoint(1, 0), rc.bottomRight());
    painter.drawLine(rc.topRight() + QPoint(0, 1), rc.bottomRight());
}

// ---------------------------------------------------------------- CStatic

CStatic::CStatic(QWidget* pParent, const SControlTemplate& tmpl)
    : QLabel(pParent), CWnd(this, tmpl.nID), m_bNoPrefix(tmpl.HasStyle("noprefix"))
{
    // Clicks pass through to what lies beneath, so a label does not block its dialog.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // By default a label guesses the format, and a text containing tags would be shown as rich
    // text.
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
        // Single-line texts: what does not fit is clipped at the right edge.
        setWordWrap(false);
        // The text is kept with its markers, since GetWindowText returns it so, while the label
        // shows it without them.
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
        // Filling the whole background makes this kind a solid black area, not an outline.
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

void CStatic::SetWindowTextUtf8(const std::string& strText)
{
    const QString str = QString::fromStdString(strText);
    // m_strText holds the code-page form and may lose characters, while the label is set from the
    // full Unicode text.
    m_strText = CodePage::FromUnicode(str);
    setText(m_bNoPrefix ? str : WithoutPrefix(str));
}

std::string CStatic::GetWindowTextUtf8() const
{
    // Taken from the label, so mnemonic markers are already removed here, unlike in GetWindowText.
    return text().toStdString();
}

HICON CStatic::SetIcon(HICON hIcon)
{
    HICON hPrevious = m_hIcon;
    m_hIcon = hIcon;
    if (hIcon)
    {
        // An icon control takes the size of its icon.
        const int nSize = GetSystemMetrics(SM_CXICON);
        // The pixmap is asked for at the screen's pixel ratio, so the icon stays sharp on a dense
        // display while its size in the dialog remains the same.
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
    // The image is kept beside the pixmap because paintEvent reads single pixels from it.
    m_imgBitmap = bitmap.toImage();
    setPixmap(bitmap);
    // A null bitmap leaves the control's size alone.
    if (!bitmap.isNull())
        resize(bitmap.deviceIndependentSize().toSize());
}

// When the control is wider than its picture, the picture's last column is drawn on to the right
// edge, line by line, so its background seems to continue.
void CStatic::paintEvent(QPaintEvent* pEvent)
{
    QLabel::paintEvent(pEvent);
    if (m_imgBitmap.isNull())
        return;
    const qreal dRatio = pixmap().devicePixelRatio();
    const QSize sizePicture = pixmap().deviceIndependentSize().toSize();
    if (width() <= sizePicture.width())
        return;
    QPainter painter(this);
    const int nEdge = m_imgBitmap.width() - 1;
    for (int y = 0; y < sizePicture.height(); ++y)
    {
        const int nRow = std::min(m_imgBitmap.height() - 1, static_cast<int>(y * dRatio));
        painter.fillRect(QRect(sizePicture.width(), y, width() - sizePicture.width(), 1),
                         m_imgBitmap.pixelColor(nEdge, nRow));
    }
}

// ---------------------------------------------------------------- CCustomControl

namespace
{
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT nFlags = 0;
    if (buttons & Qt::LeftButton)
        nFlags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        nFlags |= MK_RBUTTON;
    if (modifiers & Qt::ShiftModifier)
        nFlags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        nFlags |= MK_CONTROL;
    return nFlags;
}

CPoint ToCPoint(const QPointF& pt)
{
    // Rounds down instead of towards zero, so a point at -0.5, just outside the control, becomes
    // -1 and not 0.
    return CPoint{static_cast<int>(std::floor(pt.x())), static_cast<int>(std::floor(pt.y()))};
}

// The virtual key of a key a custom control is given; 0 for the others,
// which reach it as characters.
UINT CustomControlKey(int nKey)
{
    switch (nKey)
    {
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    default:
        return 0;
    }
}
} // namespace

CCustomControl::CCustomControl(QWidget* pParent, const SControlTemplate& tmpl)
    : QWidget(pParent), CWnd(this, tmpl.nID)
{
    SetTabStop(this, tmpl);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    // Qt does not clear the background before painting, so the handler's OnDraw has to cover the
    // whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ApplyCommonStyles(this, tmpl);
}

void CCustomControl::SetHandler(ICustomControlHandler* pHandler)
{
    // The handler is not owned or deleted here. It must outlive its use by the control or be
    // replaced first; null gives a plain window-coloured area.
    m_pHandler = pHandler;
    update();
}

void CCustomControl::Draw(QPainter& painter, bool bVector) const
{
    painter.setFont(font());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    CDC dc(&painter, bVector);
    // Logical coordinates from the control's corner, the same for all outputs; the painter does
    // the scaling.
    const CRect rc{0, 0, width(), height()};
    if (m_pHandler)
        m_pHandler->OnDraw(dc, rc);
    else
        dc.FillSolidRect(rc, GetSysColor(COLOR_WINDOW));
}

QImage CCustomControl::RenderImage() const
{
    const qreal dRatio = devicePixelRatioF();
    // A control of 200 by 100 at a ratio of 1.5 gives an image of 300 by 150 pixels. Setting the
    // ratio on the image, before the painter starts, lets Draw go on in logical units.
    QImage image(size() * dRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    Draw(painter, false);
    // The painter must let go of the image before it is handed out.
    painter.end();
    return image;
}

BOOL CCustomControl::SaveImage(const std::string& strPath) const
{
    const QString strFile = QString::fromStdString(strPath);
    // The file name's ending decides the format, in any case of letters; names without ".svg" get
    // PNG data whatever their ending.
    if (!strFile.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return RenderImage().save(strFile, "PNG") ? TRUE : FALSE;
    // Into memory first: the generator reports no error of its device.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends painter and generator, in that order, before the buffer is read; until
        // then the SVG text may be incomplete.
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size());
        generator.setViewBox(QRect(QPoint(0, 0), size()));
        generator.setTitle(accessibleName());
        generator.setDescription(accessibleDescription());
        QPainter painter(&generator);
        Draw(painter, true);
    }
    QFile file(strFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return FALSE;
    // Data may wait in the file's own buffer, so a full disk can show up only in flush; success
    // needs both.
    return file.write(buffer.data()) == buffer.data().size() && file.flush() ? TRUE : FALSE;
}

BOOL CCustomControl::CopyImage() const
{
    QGuiApplication::clipboard()->setImage(RenderImage());
    return TRUE;
}

void CCustomControl::paintEvent(QPaintEvent* /*pEvent*/)
{
    QPainter painter(this);
    Draw(painter, false);
    // Drawn here and not in Draw, so the focus frame does not get into saved or copied images.
    if (hasFocus())
    {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CCustomControl::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(pEvent);
    // The focus is taken before the handler is called, so the handler already works on a focused
    // control.
    setFocus(Qt::MouseFocusReason);
    if (m_pHandler)
        m_pHandler->OnLButtonDown(MouseFlags(pEvent->buttons(), pEvent->modifiers()),
                                  ToCPoint(pEvent->position()));
}

void CCustomControl::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(pEvent);
    // Qt's buttons() no longer contains the button just released, so the flags come without
    // MK_LBUTTON.
    if (m_pHandler)
        m_pHandler->OnLButtonUp(MouseFlags(pEvent->buttons(), pEvent->modifiers()),
                                ToCPoint(pEvent->position()));
}

void CCustomControl::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(pEvent);
    // Qt sends the second press of a double click only as this event, so the handler gets
    // OnLButtonDown for the first press alone.
    if (m_pHandler)
        m_pHandler->OnLButtonDblClk(MouseFlags(pEvent->buttons(), pEvent->modifiers()),
                                    ToCPoint(pEvent->position()));
}

void CCustomControl::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_pHandler)
        m_pHandler->OnMouseMove(MouseFlags(pEvent->buttons(), pEvent->modifiers()),
                                ToCPoint(pEvent->position()));
}

void CCustomControl::leaveEvent(QEvent* pEvent)
{
    if (m_pHandler)
        m_pHandler->OnMouseLeave();
    QWidget::leaveEvent(pEvent);
}

void CCustomControl::wheelEvent(QWheelEvent* pEvent)
{
    // A wheel that scrolls sideways (or Shift held on some platforms) gives
    // its turn in x.
    const QPoint delta = pEvent->angleDelta();
    const int nDelta = delta.y() != 0 ? delta.y() : delta.x();
    // A turn that the handler declines goes to the base class, which leaves it to the parent, so a
    // surrounding area can scroll.
    if (m_pHandler && nDelta != 0 &&
        m_pHandler->OnMouseWheel(MouseFlags(pEvent->buttons(), pEvent->modifiers()),
                                 static_cast<short>(nDelta), ToCPoint(pEvent->position())))
    {
        pEvent->accept();
        return;
    }
    QWidget::wheelEvent(pEvent);
}

void CCustomControl::keyPressEvent(QKeyEvent* pEvent)
{
    if (m_pHandler)
    {
        // Only the modifiers are passed on; mouse buttons held at the time are left out.
        const UINT nFlags = MouseFlags(Qt::NoButton, pEvent->modifiers());
        const UINT nKey = CustomControlKey(pEvent->key());
        // Returning here leaves the event accepted, so the dialog does not act on the key as well.
        if (nKey != 0 && m_pHandler->OnKeyDown(nKey, nFlags))
            return;
        const QString strText = pEvent->text();
        const bool bCommand = pEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // Only a single printable character typed without Ctrl or Alt goes to OnChar. Tab, Enter
        // and Esc are not printable, so they reach the base class and from there the dialog, as do
        // keys the handler declines.
        if (nKey == 0 && !bCommand && strText.size() == 1 && strText.at(0).isPrint() &&
            m_pHandler->OnChar(strText.at(0).unicode()))
            return;
    }
    QWidget::keyPressEvent(pEvent);
}

void CCustomControl::focusInEvent(QFocusEvent* pEvent)
{
    // Shows or removes the focus frame that paintEvent draws.
    update();
    QWidget::focusInEvent(pEvent);
}

void CCustomControl::focusOutEvent(QFocusEvent* pEvent)
{
    update();
    QWidget::focusOutEvent(pEvent);
}
