// The table of expressions and result lines that orvane-cli is checked
// against too (tests/frontends/result-lines.txt): the window, fed the rows in
// order, must show exactly the same lines.
#include "CalculatorFixture.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

namespace
{

struct SRow
{
    int nLine;
    QString strExpression;
    QString strExpected;
    QString strExact; // what Ctrl+Shift+C copies next; null when the row has none
};

std::vector<SRow> ReadTable()
{
    std::vector<SRow> vecRows;
    QFile file(ORVANE_FRONTEND_TABLE);
    if (!file.open(QIODevice::ReadOnly))
        return vecRows;
    const QStringList lstLines = QString::fromUtf8(file.readAll()).split('\n');
    for (int i = 0; i < lstLines.size(); ++i)
    {
        const QString& strLine = lstLines.at(i);
        if (strLine.isEmpty() || strLine.startsWith('#'))
            continue;
        const QStringList lstFields = strLine.split('\t');
        vecRows.push_back({i + 1, lstFields.value(0), lstFields.value(1), lstFields.value(2)});
    }
    return vecRows;
}

TEST_F(CalculatorWindow, ShowsTheResultLinesOfTheFrontEndTable)
{
    const std::vector<SRow> vecRows = ReadTable();
    ASSERT_FALSE(vecRows.empty()) << "cannot read " << ORVANE_FRONTEND_TABLE;
    for (const SRow& row : vecRows)
    {
        // The minus sign U+2212 is the engine's '-'.
        const bool bStartsWithOperator = !row.strExpression.isEmpty() &&
                                         QStringLiteral("!%*+-/^=\u2212").contains(row.strExpression.front());
        ASSERT_FALSE(bStartsWithOperator && row.strExpression.size() == 1)
            << "line " << row.nLine << ": a lone operator becomes a continuation of the last answer";
        Expression()->setFocus();
        Expression()->SetSel(0, -1);
        // Typed, as a user does; a text that starts with an operator is
        // pasted in one piece, because typing that operator first would turn
        // the line into a continuation of the last answer.
        if (bStartsWithOperator)
        {
            QGuiApplication::clipboard()->setText(row.strExpression);
            Key(Qt::Key_V, Qt::ControlModifier);
        }
        else
        {
            Type(row.strExpression);
        }
        ASSERT_EQ(Expression()->text(), row.strExpression) << "line " << row.nLine;
        Key(Qt::Key_Return);
        // The line as shown, so that ignored text keeps what the code page lacks.
        EXPECT_EQ(Result()->text(), row.strExpected)
            << "line " << row.nLine << ": " << row.strExpression.toStdString();
        if (!row.strExact.isNull())
        {
            Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), row.strExact)
                << "line " << row.nLine << ": " << row.strExpression.toStdString();
        }
    }
}

} // namespace
