#include "CalculatorDlg.h"

#include "AboutBoxDlg.h"
#include "Clipboard.h"
#include "HelpSheetDlg.h"
#include "WinApp.h"

#include <OrvaneText/CodePage.h>
#include <OrvaneText/Reading.h>
#include <OrvaneText/ResultText.h>

#include <cmath>
#include <deque>
#include <vector>

CString ValueText(double dValue)
{
    return CString(OrvaneText::ValueText(dValue));
}

namespace
{
// The tooltip of a line whose text the engine read so (none without a
// reading).
std::string ReadAs(const std::string& strReading)
{
    return strReading.empty() ? std::string() : "Read as: " + strReading;
}
} // namespace

CCalculatorDlg::CCalculatorDlg(CWnd* pParent)
    : CDialog(CCalculatorDlg::IDD, pParent), m_strAppVersion("3.0"), m_dlgPlot(this)
{
    m_hIcon = AfxGetApp()->LoadIcon(IDI_MAIN);

    MapControl(BN_CLICKED, IDC_BUTTON_CALCULATE, &CCalculatorDlg::OnCalculate);
    MapControl(BN_CLICKED, IDC_BUTTON_ABOUT, &CCalculatorDlg::OnAbout);
    MapControl(BN_CLICKED, IDC_BUTTON_HELP, &CCalculatorDlg::OnOpenHelp);
    MapControl(BN_CLICKED, IDC_BUTTON_ERASE_ANSWERS, &CCalculatorDlg::OnEraseAnswers);
    MapControl(BN_CLICKED, IDC_BUTTON_ERASE_VARIABLES, &CCalculatorDlg::OnEraseVariables);
    MapControl(BN_CLICKED, IDC_BUTTON_ERASE_FUNCTIONS, &CCalculatorDlg::OnEraseFunctions);
    MapControl(LBN_DBLCLK, IDC_LIST_ANSWERS, &CCalculatorDlg::OnDblclkListAnswers);
    MapControl(LBN_DBLCLK, IDC_LIST_ANSWER_EXPRESSIONS, &CCalculatorDlg::OnDblclkListAnswerExpressions);
    MapControl(LBN_DBLCLK, IDC_LIST_VARIABLES, &CCalculatorDlg::OnDblclkListVariables);
    MapControl(LBN_DBLCLK, IDC_LIST_VARIABLE_VALUES, &CCalculatorDlg::OnDblclkListVariableValues);
    MapControl(LBN_DBLCLK, IDC_LIST_FUNCTIONS, &CCalculatorDlg::OnDblclkListFunctions);
    MapControl(BN_CLICKED, IDC_CHECK_ANSWERS_VIEW, &CCalculatorDlg::OnToggleAnswersView);
    MapControl(BN_CLICKED, IDC_CHECK_VARIABLES_VIEW, &CCalculatorDlg::OnToggleVariablesView);
    MapControl(EN_CHANGE, IDC_EDIT_EXPRESSION, &CCalculatorDlg::OnChangeExpression);
}

CCalculatorDlg::~CCalculatorDlg() = default;

BOOL CCalculatorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // The window menu (right click on the background, Shift+F10).
    EnableContextWindowMenu(TRUE);
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != nullptr)
    {
        CString strAboutMenu;
        strAboutMenu.Format(129, static_cast<const char*>(m_strAppVersion));
        CString strHelpMenu;
        strHelpMenu.LoadString(128);
        CString strPlotMenu;
        strPlotMenu.LoadString(139);
        if (!strAboutMenu.IsEmpty() && !strHelpMenu.IsEmpty())
        {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            if (!strPlotMenu.IsEmpty())
                pSysMenu->AppendMenu(MF_STRING, IDM_PLOT, strPlotMenu);
            pSysMenu->AppendMenu(MF_STRING, IDM_HELPSHEET, strHelpMenu);
        }
        if (!strAboutMenu.IsEmpty())
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    m_pEditExpression = static_cast<CEdit*>(GetDlgItem(IDC_EDIT_EXPRESSION));
    m_pEditResult = static_cast<CEdit*>(GetDlgItem(IDC_EDIT_RESULT));
    m_pListAnswers = static_cast<CListBox*>(GetDlgItem(IDC_LIST_ANSWERS));
    m_pListAnswerExpressions = static_cast<CListBox*>(GetDlgItem(IDC_LIST_ANSWER_EXPRESSIONS));
    m_pListVariables = static_cast<CListBox*>(GetDlgItem(IDC_LIST_VARIABLES));
    m_pListVariableValues = static_cast<CListBox*>(GetDlgItem(IDC_LIST_VARIABLE_VALUES));
    m_pListFunctions = static_cast<CListBox*>(GetDlgItem(IDC_LIST_FUNCTIONS));
    m_pButtonEraseAnswers = static_cast<CButton*>(GetDlgItem(IDC_BUTTON_ERASE_ANSWERS));
    m_pButtonEraseVariables = static_cast<CButton*>(GetDlgItem(IDC_BUTTON_ERASE_VARIABLES));
    m_pButtonEraseFunctions = static_cast<CButton*>(GetDlgItem(IDC_BUTTON_ERASE_FUNCTIONS));
    m_pCheckAnswersView = static_cast<CButton*>(GetDlgItem(IDC_CHECK_ANSWERS_VIEW));
    m_pCheckVariablesView = static_cast<CButton*>(GetDlgItem(IDC_CHECK_VARIABLES_VIEW));
    m_pButtonCalculate = static_cast<CButton*>(GetDlgItem(IDC_BUTTON_CALCULATE));
    m_pButtonAbout = static_cast<CButton*>(GetDlgItem(IDC_BUTTON_ABOUT));
    m_pButtonHelp = static_cast<CButton*>(GetDlgItem(IDC_BUTTON_HELP));
    m_pStaticAnswers = static_cast<CStatic*>(GetDlgItem(IDC_STATIC_ANSWERS));
    m_pStaticVariables = static_cast<CStatic*>(GetDlgItem(IDC_STATIC_VARIABLES));
    m_pStaticFunctions = static_cast<CStatic*>(GetDlgItem(IDC_STATIC_FUNCTIONS));
    m_pStaticProduct = static_cast<CStatic*>(GetDlgItem(IDC_STATIC_PRODUCT));
    m_pStaticQuitHint = static_cast<CStatic*>(GetDlgItem(IDC_STATIC_QUIT_HINT));

    CString strText;
    strText.LoadString(135);
    m_pButtonEraseAnswers->SetWindowText(strText);
    m_pButtonEraseVariables->SetWindowText(strText);
    m_pButtonEraseFunctions->SetWindowText(strText);
    strText.LoadString(136);
    m_pButtonCalculate->SetWindowText(strText);
    strText.LoadString(137);
    m_pButtonAbout->SetWindowText(strText);
    strText.LoadString(138);
    m_pButtonHelp->SetWindowText(strText);
    strText.LoadString(131);
    m_pStaticAnswers->SetWindowText(strText);
    strText.LoadString(132);
    m_pStaticVariables->SetWindowText(strText);
    strText.LoadString(133);
    m_pStaticFunctions->SetWindowText(strText);
    strText.LoadString(134);
    m_pStaticQuitHint->SetWindowText(strText);
    strText.LoadString(130);
    m_pStaticProduct->SetWindowText(strText);

    CString strCaption;
    strCaption.LoadString(130);
    SetWindowText(strCaption + " " + m_strAppVersion);

    HICON hSwitch = AfxGetApp()->LoadIcon(IDI_SWITCH);
    if (hSwitch)
    {
        m_pCheckAnswersView->SetIcon(hSwitch);
        m_pCheckVariablesView->SetIcon(hSwitch);
    }

    m_pListAnswers->SetSource(&m_AnswerValues);
    m_pListAnswerExpressions->SetSource(&m_AnswerExpressions);
    m_pListVariables->SetSource(&m_VariableNames);
    m_pListVariableValues->SetSource(&m_VariableValues);
    m_pListFunctions->SetSource(&m_FunctionNames);

    m_Parser.ResetAnswersHistory();
    FillAnswersLists();
    m_pEditExpression->SetFocus();
    m_Parser.ResetVariables();
    FillVariablesLists();
    m_pEditExpression->SetFocus();
    m_Parser.ResetFunctions();
    FillFunctionsList();
    m_pEditExpression->SetFocus();

    return FALSE;
}

void CCalculatorDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The low four bits of a system command are the platform's own.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX)
        OnAbout();
    else if ((nID & 0xFFF0) == IDM_HELPSHEET)
        OnOpenHelp();
    else if ((nID & 0xFFF0) == IDM_PLOT)
        OnPlot();
    else
        CDialog::OnSysCommand(nID, lParam);
}

void CCalculatorDlg::OnPaint()
{
    if (IsIconic())
    {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);

        const int cxIcon = GetSystemMetrics(SM_CXICON);
        const int cyIcon = GetSystemMetrics(SM_CYICON);
        CRect rect;
        GetClientRect(&rect);
        const int x = (rect.Width() - cxIcon + 1) / 2;
        const int y = (rect.Height() - cyIcon + 1) / 2;

        dc.DrawIcon(x, y, m_hIcon);
    }
    else
    {
        CDialog::OnPaint();
    }
}

HCURSOR CCalculatorDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

void CCalculatorDlg::OnCalculate()
{
    // The line as typed: the result line may quote characters that the
    // engine only sees as '?'.
    const std::string strLine = m_pEditExpression->GetWindowTextUtf8();
    const OrvaneText::SOutcome outcome =
        OrvaneText::EvaluateLine(m_Parser, OrvaneText::DecodeUtf8(strLine), /*bWithReading=*/true);
    if (outcome.bValue)
    {
        m_pEditExpression->SetSel(0, -1);
        m_pEditExpression->ScrollCaret();
    }
    else if (!outcome.bUnknown)
    {
        // The caret goes to where the engine detected the error.
        const int nPos = static_cast<int>(outcome.lErrorPos);
        m_pEditExpression->SetSel(nPos, nPos);
        m_pEditExpression->ScrollCaret();
    }

    m_pEditResult->SetWindowTextUtf8(outcome.strLine);
    m_pEditResult->SetToolTipText(ReadAs(outcome.strReading));
    FillAnswersLists();
    FillVariablesLists();
    FillFunctionsList();
    m_strCalculatedLine = strLine;
    ShowPreview(outcome, strLine);
    RefreshPlot(); // an assignment may have changed what the line plots
    m_pEditExpression->SetFocus();
}

void CCalculatorDlg::OnAbout()
{
    CAboutBoxDlg dlgAbout(m_strAppVersion, m_Parser.GetVersion().c_str());
    dlgAbout.DoModal();
}

void CCalculatorDlg::OnOpenHelp()
{
    CHelpSheetDlg dlgHelp(m_strAppVersion);
    dlgHelp.DoModal();
}

// F2 or the window menu's Plot: the plot window shows the line's expression
// and is brought to the front; the focus goes to the plot.
void CCalculatorDlg::OnPlot()
{
    if (!m_dlgPlot.IsCreated())
        m_dlgPlot.Create(this);
    m_dlgPlot.ShowPlot(m_pEditExpression->GetWindowTextUtf8(), m_Parser);
}

void CCalculatorDlg::RefreshPlot()
{
    if (m_dlgPlot.IsWindowVisible())
        m_dlgPlot.SetExpression(m_pEditExpression->GetWindowTextUtf8(), m_Parser);
}

CString CCalculatorDlg::TrimTrailingZeros(const CString& strText)
{
    return CString(OrvaneText::TrimTrailingZeros(strText.GetString()));
}

CString CCalculatorDlg::GroupThousands(const CString& strText)
{
    return CString(OrvaneText::GroupThousands(strText.GetString()));
}

void CCalculatorDlg::FillAnswersLists()
{
    m_AnswerValues.Attach(m_Parser.GetAnswersHistory());
    m_AnswerExpressions.Attach(m_Parser.GetAnswersHistory());
    m_pListAnswers->RefreshSource();
    m_pListAnswerExpressions->RefreshSource();
}

void CCalculatorDlg::FillVariablesLists()
{
    m_VariableNames.Attach(m_Parser.GetVariables());
    m_VariableValues.Attach(m_Parser.GetVariables());
    m_pListVariables->RefreshSource();
    m_pListVariableValues->RefreshSource();
}

void CCalculatorDlg::FillFunctionsList()
{
    m_FunctionNames.Attach(m_Parser.GetFunctions());
    m_pListFunctions->RefreshSource();
}

void CCalculatorDlg::OnEraseAnswers()
{
    m_Parser.ResetAnswersHistory();
    FillAnswersLists();
    RefreshPreview(); // the line's value may have changed with the engine's state
    m_pEditExpression->SetFocus();
}

void CCalculatorDlg::OnEraseVariables()
{
    m_Parser.ResetVariables();
    FillVariablesLists();
    RefreshPreview(); // the line's value may have changed with the engine's state
    m_pEditExpression->SetFocus();
}

void CCalculatorDlg::OnEraseFunctions()
{
    m_Parser.ResetFunctions();
    FillFunctionsList();
    RefreshPreview(); // the line's value may have changed with the engine's state
    m_pEditExpression->SetFocus();
}

void CCalculatorDlg::OnToggleAnswersView()
{
    const bool bExpressions = m_pCheckAnswersView->GetCheck() == BST_CHECKED;
    m_pListAnswers->ShowWindow(bExpressions ? SW_HIDE : SW_SHOW);
    m_pListAnswerExpressions->ShowWindow(bExpressions ? SW_SHOW : SW_HIDE);
    m_pEditExpression->SetFocus();
}

void CCalculatorDlg::OnToggleVariablesView()
{
    const bool bValues = m_pCheckVariablesView->GetCheck() == BST_CHECKED;
    m_pListVariables->ShowWindow(bValues ? SW_HIDE : SW_SHOW);
    m_pListVariableValues->ShowWindow(bValues ? SW_SHOW : SW_HIDE);
    m_pEditExpression->SetFocus();
}

void CCalculatorDlg::InsertListSelection(CListBox* pList)
{
    const int nIndex = pList->GetCurSel();
    if (nIndex == LB_ERR)
        return;
    CString strText;
    pList->GetText(nIndex, strText);
    m_pEditExpression->ReplaceSel(strText, FALSE);
    m_pEditExpression->SetFocus();
}

void CCalculatorDlg::OnDblclkListAnswers()
{
    InsertListSelection(m_pListAnswers);
}

void CCalculatorDlg::OnDblclkListAnswerExpressions()
{
    InsertListSelection(m_pListAnswerExpressions);
}

void CCalculatorDlg::OnDblclkListVariables()
{
    InsertListSelection(m_pListVariables);
}

void CCalculatorDlg::OnDblclkListVariableValues()
{
    InsertListSelection(m_pListVariableValues);
}

void CCalculatorDlg::OnDblclkListFunctions()
{
    InsertListSelection(m_pListFunctions);
}

void CCalculatorDlg::OnChangeExpression()
{
    // First: a change made below notifies again, and its preview is the one
    // that stays.
    RefreshPreview();

    // A text that the walk through the answers puts in the line was not
    // typed: it is left as it is. Every other change ends the walk.
    if (m_bRecalling)
        return;
    m_nRecalledAnswer = -1;

    // The length first, without converting the line: a key in a line of
    // 30,000 CJK characters cost 299 ms with the conversion, 17 ms without.
    if (m_pEditExpression->GetWindowTextLength() != 1)
        return;
    if (m_pListAnswers->GetCount() == 0)
        return;
    CString strText;
    m_pEditExpression->GetWindowText(strText);

    const char chTyped = strText[0];
    switch (chTyped)
    {
    case '!':
    case '%':
    case '*':
    case '+':
    case '-':
    case '/':
    case '^':
    {
        const CString strContinuation = CString("Ans(1) ") + chTyped + ' ';
        m_pEditExpression->SetWindowText(strContinuation);
        m_pEditExpression->SetSel(strContinuation.GetLength(), strContinuation.GetLength());
        m_pEditExpression->ScrollCaret();
        break;
    }
    case '=':
    {
        const CString strAssignment = CString(" ") + chTyped + ' ';
        m_pEditExpression->SetWindowText(strAssignment);
        m_pEditResult->SetWindowText("Warning : Please select a variable to assign before");
        m_pEditResult->SetToolTipText(std::string()); // it read the last result
        m_pEditExpression->SetSel(0, 0);
        m_pEditExpression->ScrollCaret();
        break;
    }
    default:
        break;
    }
}

// The evaluation has no effects on the engine: the answers, the variables
// and the last warning stay as they are.
void CCalculatorDlg::RefreshPreview()
{
    const std::string strLine = m_pEditExpression->GetWindowTextUtf8();
    const OrvaneText::SOutcome outcome = OrvaneText::PreviewLine(m_Parser, OrvaneText::DecodeUtf8(strLine));
    ShowPreview(outcome, strLine);
    RefreshPlot();
}

// Beside the text of the line, "= " and its value as the result line would
// show it, when the text gives a finite value without any warning and is not
// the text the last Calculate took; when the engine's reading of the text is
// one that users of other calculators do not expect, the reading comes first
// ("(-2) ^ 2 = 4.") where it fits. The line's tooltip is the reading.
void CCalculatorDlg::ShowPreview(const OrvaneText::SOutcome& outcome, const std::string& strLine)
{
    std::vector<std::string> vecPreview;
    std::string strDescription;
    if (strLine != m_strCalculatedLine && outcome.bValue && outcome.vecWarnings.empty() &&
        !outcome.bIgnored && std::isfinite(outcome.dValue))
    {
        strDescription = "Preview: " + outcome.strLine;
        if (OrvaneText::IsSurprisingReading(outcome.strReading))
        {
            vecPreview.push_back(outcome.strReading + " = " + outcome.strLine);
            strDescription += " Read as: " + outcome.strReading;
        }
        vecPreview.push_back("= " + outcome.strLine);
    }
    m_pEditExpression->SetTrailingHint(vecPreview, strDescription);
    m_pEditExpression->SetToolTipText(ReadAs(outcome.strReading));
}

BOOL CCalculatorDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(pMsg);
    const bool bControl = GetKeyState(VK_CONTROL) < 0;
    const bool bShift = GetKeyState(VK_SHIFT) < 0;
    const bool bAlt = GetKeyState(VK_MENU) < 0;
    if (pMsg->wParam == 'C' && bControl && bShift && !bAlt)
    {
        OnCopyExactValue();
        return TRUE;
    }
    if (bControl || bShift || bAlt)
        return CDialog::PreTranslateMessage(pMsg);
    if (pMsg->wParam == VK_F2)
    {
        OnPlot();
        return TRUE;
    }
    if (pMsg->hwnd == m_pEditExpression && pMsg->wParam == VK_UP)
    {
        OnRecallOlderExpression();
        return TRUE;
    }
    if (pMsg->hwnd == m_pEditExpression && pMsg->wParam == VK_DOWN)
    {
        OnRecallNewerExpression();
        return TRUE;
    }
    // Space on a panel's line does what a double click on it does.
    if (pMsg->wParam == VK_SPACE && (pMsg->hwnd == m_pListAnswers || pMsg->hwnd == m_pListAnswerExpressions ||
                                     pMsg->hwnd == m_pListVariables || pMsg->hwnd == m_pListVariableValues ||
                                     pMsg->hwnd == m_pListFunctions))
    {
        OnControlNotify(pMsg->hwnd->GetDlgCtrlID(), LBN_DBLCLK);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CCalculatorDlg::OnControlNotify(int nID, UINT nCode)
{
    // A Calculate or an Erase ends the walk through the answers, though
    // neither changes the line's text.
    if (nCode == BN_CLICKED && (nID == IDC_BUTTON_CALCULATE || nID == IDC_BUTTON_ERASE_ANSWERS ||
                                nID == IDC_BUTTON_ERASE_VARIABLES || nID == IDC_BUTTON_ERASE_FUNCTIONS))
        m_nRecalledAnswer = -1;
    return CDialog::OnControlNotify(nID, nCode);
}

// F1 in the window (the application's Help command): the help catalog, as
// the Help button opens it.
LRESULT CCalculatorDlg::OnCommandHelp(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    OnOpenHelp();
    return TRUE;
}

// Up: the expression of the next older answer that differs from the line's
// text; nothing past the oldest. The line is compared as the engine read it,
// so that right after a Calculate the line counts as Ans(1)'s expression even
// when it holds characters outside the code page.
void CCalculatorDlg::OnRecallOlderExpression()
{
    const std::deque<AnswerItem>& dqAnswers = m_Parser.GetAnswersHistory();
    CString strShown;
    m_pEditExpression->GetWindowText(strShown);
    std::size_t nAnswer = static_cast<std::size_t>(m_nRecalledAnswer + 1);
    while (nAnswer < dqAnswers.size() && dqAnswers[nAnswer].strExpression == strShown.GetString())
        ++nAnswer;
    if (nAnswer >= dqAnswers.size())
        return;
    if (m_nRecalledAnswer < 0)
        m_strRecallDraft = m_pEditExpression->GetWindowTextUtf8();
    m_nRecalledAnswer = static_cast<int>(nAnswer);
    ShowRecalledText(OrvaneText::CodePageToUtf8(dqAnswers[nAnswer].strExpression));
}

// Down: the expression of the next newer answer that differs from the line's
// text; past the newest, the text the line held before the walk.
void CCalculatorDlg::OnRecallNewerExpression()
{
    if (m_nRecalledAnswer < 0)
        return;
    const std::deque<AnswerItem>& dqAnswers = m_Parser.GetAnswersHistory();
    CString strShown;
    m_pEditExpression->GetWindowText(strShown);
    int nAnswer = m_nRecalledAnswer - 1;
    while (nAnswer >= 0 && dqAnswers[static_cast<std::size_t>(nAnswer)].strExpression == strShown.GetString())
        --nAnswer;
    m_nRecalledAnswer = nAnswer;
    ShowRecalledText(
        nAnswer >= 0 ? OrvaneText::CodePageToUtf8(dqAnswers[static_cast<std::size_t>(nAnswer)].strExpression)
                     : m_strRecallDraft);
}

// The line shows the text (UTF-8) with the caret at its end and nothing
// selected; the change is notified as any other is.
void CCalculatorDlg::ShowRecalledText(const std::string& strText)
{
    m_bRecalling = true;
    m_pEditExpression->SetWindowTextUtf8(strText);
    m_bRecalling = false;
    const int nLength = m_pEditExpression->GetWindowTextLength();
    m_pEditExpression->SetSel(nLength, nLength);
    m_pEditExpression->ScrollCaret();
}

// Ctrl+Shift+C: the value of the answer selected in the answers panel while
// that panel has the focus, else of Ans(1), as a text that reads back to the
// same double.
void CCalculatorDlg::OnCopyExactValue()
{
    const std::deque<AnswerItem>& dqAnswers = m_Parser.GetAnswersHistory();
    if (dqAnswers.empty())
        return;
    std::size_t nAnswer = 0;
    const CWnd* pFocus = CWnd::GetFocus();
    for (const CListBox* pList : {m_pListAnswers, m_pListAnswerExpressions})
        if (pFocus == pList && pList->GetCurSel() != LB_ERR)
            nAnswer = static_cast<std::size_t>(pList->GetCurSel());
    // A value that is not finite copies its value text.
    SetClipboardText(OrvaneText::ExactText(dqAnswers[nAnswer].dValue).c_str());
}
