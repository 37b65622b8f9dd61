// The controls of dialog templates: edits, list boxes, buttons and statics.
//
// Controls raise their notifications (BN_CLICKED, LBN_DBLCLK, LBN_SELCHANGE,
// EN_CHANGE) to the dialog that holds them, which dispatches them through its
// message table (Dialog.h).
#ifndef ORVANE_PLATFORM_CONTROLS_H
#define ORVANE_PLATFORM_CONTROLS_H

#include "Resources.h"
#include "Wnd.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class CListBoxModel;

// Single-line edit. Unlike Qt's line edit it keeps its selection and caret
// while another control has the focus, without drawing either until the focus
// returns. A read-only edit has the dialog's background. EN_CHANGE follows
// every change of the text (typing, pasting, deleting, ReplaceSel,
// SetWindowText), also when a handler changes the text again from inside its
// own notification, and never a change of the selection alone. Positions
// count characters of the Windows-1252 text (one per Unicode code point).
class CEdit : public QLineEdit, public CWnd
{
public:
    CEdit(QWidget* pParent, const SControlTemplate& tmpl);

    void SetWindowText(const char* pszText) override;
    void GetWindowText(CString& strText) const override;
    // Counts the characters without converting the text.
    int GetWindowTextLength() const override;
    // The same in UTF-8, for texts that may hold characters the code page
    // lacks (a result line quoting what the user typed).
    void SetWindowTextUtf8(const std::string& strText) override;
    std::string GetWindowTextUtf8() const override;

    // Selects nStart to nEnd; nStart 0 and nEnd -1 select everything, nStart
    // -1 removes the selection; equal values place the caret. The caret goes
    // to nEnd. Positions past the end mean the end.
    void SetSel(int nStart, int nEnd, BOOL bNoScroll = FALSE);
    void GetSel(int& nStart, int& nEnd) const;
    // Replaces the selection (or inserts at the caret) and puts the caret
    // after the new text; with bCanUndo FALSE the edit's undo history is
    // emptied, so the replacement cannot be undone.
    void ReplaceSel(const char* pszNewText, BOOL bCanUndo = FALSE);
    // Scrolls the caret into view.
    void ScrollCaret();
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    BOOL CanUndo() const;

    // A hint about the current text, drawn after it: right-aligned inside the
    // edit in the palette's placeholder colour, never over the text or the
    // caret. It is not part of the text (not selected, copied or returned by
    // GetWindowText). The first of the alternatives (UTF-8) that fits in the
    // free space right of the text shows, none when none fits; while one
    // shows, strDescription is the edit's accessible description. Every
    // change of the text drops the hint before EN_CHANGE is raised, so a
    // handler of EN_CHANGE sets the hint of the new text.
    void SetTrailingHint(const std::vector<std::string>& vecAlternatives, const std::string& strDescription);
    // The alternative that shows (UTF-8), empty when none does.
    std::string GetShownTrailingHint() const;

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void RaiseChange();
    // The line the text is drawn in, as the toolkit lays it out unscrolled.
    QRect TextLineRect() const;
    // Picks the alternative that fits (or none) and sets the description.
    void FitTrailingHint();
    // Palette of the edit: read-only or not, with the focus or without.
    void UpdateLook(bool bFocused);
    // The toolkit's font merging, only while the text has a character that
    // the edit's font lacks and another installed font has.
    void UpdateFontMerging();
    void SetUnicodeText(const QString& strNew);
    bool m_bQuiet = false;

    QStringList m_lstHints;
    QString m_strHintDescription;
    int m_nShownHint = -1;       // index into m_lstHints
    bool m_bHintDropped = false; // by a change of the text, until EN_CHANGE is handled
};

// Rows of a list box that are read from elsewhere instead of being stored in
// the control: a list box bound to a source shows GetCount() rows and asks
// for the text of the rows it draws only.
class IListBoxSource
{
public:
    virtual ~IListBoxSource() = default;
    virtual int GetCount() const = 0;
    virtual CString GetText(int nIndex) const = 0;
};

// List box: unsorted, or sorted alphabetically without regard to case
// (template style "sort"). It either stores its own lines (AddString ...) or
// shows a source (SetSource); the operations that read lines work in both.
// It draws, lays out and scrolls only the rows in view, so nothing it does
// costs more with many rows than with few. A row too long for the list shows
// its whole text as a tooltip.
class CListBox : public QAbstractScrollArea, public CWnd
{
public:
    CListBox(QWidget* pParent, const SControlTemplate& tmpl);
    ~CListBox() override;

    int GetCount() const;
    int GetCurSel() const { return m_nCurSel; }
    int SetCurSel(int nSelect);
    int GetTopIndex() const { return m_nTop; }
    int SetTopIndex(int nIndex);
    int GetText(int nIndex, CString& strText) const;
    int GetTextLen(int nIndex) const;
    int GetItemHeight() const;
    // The row at a point of the list's client area, LB_ERR below the last.
    int ItemFromPoint(const QPoint& pt) const;
    // Appends, or inserts at the sorted place in a sorted list box; returns
    // the index of the new line.
    int AddString(const char* pszItem);
    int InsertString(int nIndex, const char* pszItem);
    // Deletes line nIndex; returns the number of lines left, LB_ERR if none.
    int DeleteString(int nIndex);
    void ResetContent();

    // Binds the list to a source (nullptr unbinds; stored lines are dropped).
    // The source must outlive the binding.
    void SetSource(const IListBoxSource* pSource);
    // The source's rows have changed: drops the selection, scrolls to the top
    // and redraws. A sorted list box orders its rows here.
    void RefreshSource();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    // A line too long for the list shows its whole text as a tooltip.
    bool viewportEvent(QEvent* pEvent) override;

private:
    friend class CListBoxAccessible;
    int FullRowsInView() const;
    void UpdateScrollRange();
    void ChangeSelection(int nSelect, bool bNotify);
    void RowsChanged();

    std::unique_ptr<CListBoxModel> m_pModel;
    int m_nTop = 0;
    int m_nCurSel = LB_ERR;
    bool m_bNotify;
};

// Push button or check box. A check box with the style "pushlike" is drawn
// as a push button that stays down while checked; "icon" shows the image set
// with SetIcon instead of the text; a "flat" one with "staticedge" keeps a
// thin sunken frame in both states. Only push buttons take the Enter key.
class CButton : public QPushButton, public CWnd
{
public:
    CButton(QWidget* pParent, const SControlTemplate& tmpl);

    int GetCheck() const;
    void SetCheck(int nCheck);
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const { return m_hIcon; }
    BOOL IsCheckBox() const { return m_bCheckBox; }
    // Whether the template makes it the dialog's default button.
    BOOL IsDefPushButton() const { return m_bDefPushButton; }

protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    HICON m_hIcon = nullptr;
    bool m_bCheckBox;
    bool m_bDefPushButton;
    bool m_bStaticEdge; // a flat button draws it also while not pressed
};

// Static control: text (left, centred, right; "&" marks a mnemonic unless
// the style "noprefix" is given), icon, bitmap at its own size, black frame
// or etched line. A bitmap control wider than its picture fills the rest of
// each row with the colour of the picture's right edge in that row, so that
// a banner reads as one piece. Statics let mouse input through to the dialog.
class CStatic : public QLabel, public CWnd
{
public:
    CStatic(QWidget* pParent, const SControlTemplate& tmpl);

    void SetWindowText(const char* pszText) override;
    void GetWindowText(CString& strText) const override;
    void SetWindowTextUtf8(const std::string& strText) override;
    std::string GetWindowTextUtf8() const override;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const { return m_hIcon; }
    void SetBitmap(const QPixmap& bitmap);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QImage m_imgBitmap; // of a bitmap control
    CString m_strText;
    HICON m_hIcon = nullptr;
    bool m_bNoPrefix;
};

// What a custom control's dialog does for it: draw it, and take its mouse and
// keys. Points are pixels from the control's top left; nFlags holds MK_*.
class ICustomControlHandler
{
public:
    virtual ~ICustomControlHandler() = default;
    // Draws the whole control, rc being its client rectangle; the same
    // drawing makes its pictures (SaveImage, CopyImage).
    virtual void OnDraw(CDC& dc, const CRect& rc) = 0;
    virtual void OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/) {}
    virtual void OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/) {}
    virtual void OnLButtonDblClk(UINT /*nFlags*/, CPoint /*point*/) {}
    virtual void OnMouseMove(UINT /*nFlags*/, CPoint /*point*/) {}
    virtual void OnMouseLeave() {}
    // zDelta: WHEEL_DELTA per notch, positive away from the user.
    virtual BOOL OnMouseWheel(UINT /*nFlags*/, short /*zDelta*/, CPoint /*point*/) { return FALSE; }
    // A key pressed while the control has the focus (virtual key, MK_SHIFT
    // and MK_CONTROL in nFlags); FALSE passes it to OnChar.
    virtual BOOL OnKeyDown(UINT /*nChar*/, UINT /*nFlags*/) { return FALSE; }
    // The character a key typed, when OnKeyDown did not take the key.
    virtual BOOL OnChar(UINT /*nChar*/) { return FALSE; }
};

// A control that its dialog draws (template kind "custom"): the handler
// draws it on the screen, into a picture or into a vector drawing. It takes
// the focus when clicked (and by Tab with "tabstop") and draws a focus frame.
class CCustomControl : public QWidget, public CWnd
{
public:
    CCustomControl(QWidget* pParent, const SControlTemplate& tmpl);

    void SetHandler(ICustomControlHandler* pHandler);
    // Saves the drawing at the control's size to the file (UTF-8 path): an
    // SVG drawing when the name ends in ".svg", with the control's
    // accessible name as its title and its description, else a PNG picture
    // at the screen's pixel density. FALSE when the file cannot be written.
    BOOL SaveImage(const std::string& strPath) const;
    // Puts the picture of the drawing on the clipboard.
    BOOL CopyImage() const;
    // The picture of the drawing at the screen's pixel density.
    QImage RenderImage() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    void Draw(QPainter& painter, bool bVector) const;
    ICustomControlHandler* m_pHandler = nullptr;
};

#endif // ORVANE_PLATFORM_CONTROLS_H
