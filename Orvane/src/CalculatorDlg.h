// The calculator window: the expression and result lines, the Calculate,
// About and Help buttons and the answers, variables and functions panels.
#ifndef ORVANE_CALCULATORDLG_H
#define ORVANE_CALCULATORDLG_H

#include "Dialog.h"
#include "PanelSources.h"
#include "PlotDlg.h"
#include "Resource.h"

#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneText/ResultText.h>

#include <string>

class CCalculatorDlg : public CDialog
{
public:
    explicit CCalculatorDlg(CWnd* pParent = nullptr);
    ~CCalculatorDlg() override;

    enum
    {
        IDD = IDD_CALCULATOR
    };

    static CString TrimTrailingZeros(const CString& strText);
    static CString GroupThousands(const CString& strText);

protected:
    BOOL OnInitDialog() override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void OnPaint() override;
    HCURSOR OnQueryDragIcon() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnControlNotify(int nID, UINT nCode) override;
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam) override;

    void OnCalculate();
    void OnAbout();
    void OnOpenHelp();
    void OnPlot();
    void OnEraseAnswers();
    void OnEraseVariables();
    void OnEraseFunctions();
    void OnDblclkListAnswers();
    void OnDblclkListAnswerExpressions();
    void OnDblclkListVariables();
    void OnDblclkListVariableValues();
    void OnDblclkListFunctions();
    void OnToggleAnswersView();
    void OnToggleVariablesView();
    void OnChangeExpression();
    void OnRecallOlderExpression();
    void OnRecallNewerExpression();
    void OnCopyExactValue();

    void FillAnswersLists();
    void FillVariablesLists();
    void FillFunctionsList();

    HICON m_hIcon;

    CEdit* m_pEditExpression = nullptr;
    CEdit* m_pEditResult = nullptr;
    CListBox* m_pListAnswers = nullptr;
    CListBox* m_pListAnswerExpressions = nullptr;
    CListBox* m_pListVariables = nullptr;
    CListBox* m_pListVariableValues = nullptr;
    CListBox* m_pListFunctions = nullptr;
    CButton* m_pButtonEraseAnswers = nullptr;
    CButton* m_pButtonEraseVariables = nullptr;
    CButton* m_pButtonEraseFunctions = nullptr;
    CButton* m_pCheckAnswersView = nullptr;
    CButton* m_pCheckVariablesView = nullptr;
    CButton* m_pButtonCalculate = nullptr;
    CButton* m_pButtonAbout = nullptr;
    CButton* m_pButtonHelp = nullptr;
    CStatic* m_pStaticAnswers = nullptr;
    CStatic* m_pStaticVariables = nullptr;
    CStatic* m_pStaticFunctions = nullptr;
    CStatic* m_pStaticProduct = nullptr;
    CStatic* m_pStaticQuitHint = nullptr;

    CString m_strAppVersion;
    COrvaneParser m_Parser;

private:
    friend class CCalculatorDlgProbe; // defined only by the window's tests and benchmark

    void InsertListSelection(CListBox* pList);
    // The value of the line's text, shown after it while it is typed, and
    // the engine's reading of it.
    void RefreshPreview();
    void ShowPreview(const OrvaneText::SOutcome& outcome, const std::string& strLine); // UTF-8
    void ShowRecalledText(const std::string& strText);                                 // UTF-8
    // The plot window, while it is open, follows the line and the engine's
    // state.
    void RefreshPlot();

    // What the panels' lists show, read from m_Parser's containers.
    CAnswerValuesSource m_AnswerValues;
    CAnswerExpressionsSource m_AnswerExpressions;
    CVariableNamesSource m_VariableNames;
    CVariableValuesSource m_VariableValues;
    CFunctionNamesSource m_FunctionNames;

    // The walk of Up and Down through the answers' expressions: the answer
    // shown (-1: no walk) and the line's text before the walk began, kept as
    // the line showed it (characters outside the code page included).
    int m_nRecalledAnswer = -1;
    std::string m_strRecallDraft; // UTF-8
    bool m_bRecalling = false;    // while the walk itself sets the line's text

    // The line the last Calculate took (UTF-8): the result line shows its
    // value, so the line shows no preview while it holds that text.
    std::string m_strCalculatedLine;

    // The plot of the line's expression: a window of its own, created the
    // first time it is opened and kept (with its view) when closed.
    CPlotDlg m_dlgPlot;
};

#endif // ORVANE_CALCULATORDLG_H
