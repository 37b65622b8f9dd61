// The plot window: how it opens, how it follows the expression line, how the
// mouse and the keys move its view, its pictures, and that plotting leaves
// the calculator as it was.
#include "CalculatorFixture.h"
#include "PlotDlg.h"

#include <OrvaneText/CodePage.h>
#include <OrvaneText/ResultText.h>

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <functional>

namespace
{
class CalculatorPlot : public CalculatorWindow
{
public: // for the cases' lambdas
    CCalculatorDlg& Dlg() { return *m_pDlg; }
    CPlotDlg& PlotDlg() { return CCalculatorDlgProbe(*m_pDlg).Plot(); }
    CCustomControl* Area() { return static_cast<CCustomControl*>(PlotDlg().GetDlgItem(IDC_PLOT_AREA)); }
    QString Title() { return PlotDlg().windowTitle(); }
    QString Description() { return Area()->accessibleDescription(); }
    const OrvanePlot::SView& View() { return PlotDlg().GetShownView(); }

    // F2 in the expression line, after typing the expression there.
    void OpenPlot(const QString& strExpression)
    {
        Expression()->setFocus();
        Type(strExpression);
        Key(Qt::Key_F2);
        ASSERT_TRUE(PlotDlg().isVisible());
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &PlotDlg(); }));
        QApplication::processEvents(); // the first drawing sets the plot's rectangle
    }
    // The calculator's window active again, its line focused, for typing.
    void BackToCalculator()
    {
        m_pDlg->activateWindow();
        // Not qWaitForWindowActive: a window counts as active there while
        // its plot window is.
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == m_pDlg.get(); }));
        Expression()->setFocus();
    }

    // A point of the plot area at fractions of the plotted rectangle.
    QPoint At(double dFractionX, double dFractionY)
    {
        const CRect rc = PlotDlg().GetPlotRect();
        return QPoint(rc.left + static_cast<int>(dFractionX * rc.Width()),
                      rc.top + static_cast<int>(dFractionY * rc.Height()));
    }
    void Wheel(const QPoint& pt, int nDelta, Qt::KeyboardModifiers modifiers)
    {
        CalculatorWindow::Wheel(Area(), pt, nDelta, modifiers);
    }
    void Hover(const QPoint& pt) { CalculatorWindow::Hover(Area(), pt); }
    void Drag(const QPoint& ptFrom, const QPoint& ptTo) { CalculatorWindow::Drag(Area(), ptFrom, ptTo); }
    static void PlotKey(QWidget* pArea, Qt::Key key, const QString& strText = QString(),
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::sendKeyEvent(QTest::Press, pArea, key, strText, modifiers);
        QTest::sendKeyEvent(QTest::Release, pArea, key, strText, modifiers);
    }

    // Saves through the file dialog that the Save button (or Ctrl+S) opens,
    // the file name typed there.
    void SaveAs(const QString& strPath, bool bByKey = false)
    {
        QTimer::singleShot(0,
                           [strPath]
                           {
                               auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                               ASSERT_NE(pDialog, nullptr);
                               pDialog->selectFile(strPath);
                               QMetaObject::invokeMethod(pDialog, "accept");
                           });
        if (bByKey)
            QTest::keyClick(Area(), Qt::Key_S, Qt::ControlModifier);
        else
            Click(PlotDlg().GetDlgItem(IDC_PLOT_SAVE));
    }
};

TEST_F(CalculatorPlot, OpensFromTheWindowMenuAndFromF2WithoutBlockingTheCalculator)
{
    const struct
    {
        const char* pszHow;
        std::function<void(CalculatorPlot&)> fnOpen;
    } cases[] = {
        {"F2", [](CalculatorPlot& t) { t.Key(Qt::Key_F2); }},
        {"menu item",
         [](CalculatorPlot& t)
         {
             t.Key(Qt::Key_F10, Qt::ShiftModifier);
             QMenu* pMenu = t.Dlg().GetOpenWindowMenu();
             ASSERT_NE(pMenu, nullptr);
             pMenu->actions().at(3)->trigger();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszHow);
        SetUp();
        Expression()->setFocus();
        Type("sin(x)");
        c.fnOpen(*this);
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &PlotDlg(); }));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(Title(), "Plot: sin(x)");
        EXPECT_EQ(Description(), "sin(x) for x from -10 to 10, values from -1 to 1");
        EXPECT_TRUE(Area()->hasFocus());
        // It can be sized, and the plot takes the room gained.
        EXPECT_NE(PlotDlg().minimumSize(), PlotDlg().maximumSize());
        const int nAreaWidth = Area()->width();
        PlotDlg().resize(PlotDlg().width() + 100, PlotDlg().height() + 50);
        EXPECT_EQ(Area()->width(), nAreaWidth + 100);
        // The calculator still takes keys.
        BackToCalculator();
        Type("+1");
        EXPECT_EQ(Title(), "Plot: sin(x)+1");
        // Esc closes it; Enter does not.
        PlotKey(Area(), Qt::Key_Return);
        EXPECT_TRUE(PlotDlg().isVisible());
        PlotKey(Area(), Qt::Key_Escape);
        EXPECT_FALSE(PlotDlg().isVisible());
        TearDown();
    }
}

// Every change of the line's text reaches the plot, as it reaches the
// preview; a Calculate that changes a variable changes the curve.
TEST_F(CalculatorPlot, FollowsTheExpressionLine)
{
    OpenPlot("");
    EXPECT_EQ(Title(), "Plot");
    EXPECT_EQ(Description(), "Type an expression of x in the calculator's line");
    BackToCalculator();
    Calculate("a=3");
    const struct
    {
        ELineAction action;
        const char* pszTyped;
        const char* pszTitle;
        const char* pszDescription; // nullptr: not checked
    } steps[] = {
        {ELineAction::Type, "a*x", "Plot: a*x", "a*x for x from -10 to 10, values from -30 to 30"},
        {ELineAction::Up, "", "Plot: a=3", "a=3 for x from -10 to 10, values from 3 to 3"},
        {ELineAction::Down, "", "Plot: a*x", nullptr},
        {ELineAction::Paste, "/2", "Plot: a*x/2", "a*x/2 for x from -10 to 10, values from -15 to 15"},
        {ELineAction::Backspace, "", "Plot: a*x/", nullptr},
        {ELineAction::DoubleClickAnswer, "", "Plot: a*x/3.",
         "a*x/3. for x from -10 to 10, values from -10 to 10"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.pszTitle);
        Act(step.action, step.pszTyped);
        EXPECT_EQ(Title(), step.pszTitle);
        if (step.pszDescription)
        {
            EXPECT_EQ(Description(), step.pszDescription);
        }
    }
    Expression()->SetWindowText("");
    Calculate("a=-2");
    EXPECT_EQ(Title(), "Plot: a=-2");
    Type("a*x"); // the line was selected by the Calculate
    EXPECT_EQ(Title(), "Plot: a*x");
    EXPECT_EQ(Description(), "a*x for x from -10 to 10, values from -20 to 20");
}

// What the plot says beside or instead of the curve: the result line's error
// where no point has a value, its name for the text left unread, and a
// horizontal line for an expression without x.
TEST_F(CalculatorPlot, ShowsTheErrorOrTheIgnoredTextAsTheResultLineDoes)
{
    const struct
    {
        const char* pszLine;
        bool bCurve;
        const char* pszDescription;
    } cases[] = {
        {"2*(x", false, "2*(x: Syntax error 1003 : ')' expected"},
        {"1/0*x", false, "1/0*x: Mathematic error 2001 : Division by 0"},
        {"ln(-1-x*x)", false, "ln(-1-x*x): Mathematic error 2007 : Parameter must be positive"},
        {"x 3", true, "x 3 for x from -10 to 10, values from -10 to 10 ; Warning: text ignored ('3')"},
        {"sqrt(x) )", true,
         "sqrt(x) ) for x from -10 to 10, values from 0 to 3.16 ; Warning: text ignored (')')"},
        {"7", true, "7 for x from -10 to 10, values from 7 to 7"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszLine);
        SetUp();
        Calculate("x=4"); // a point of each curve, for the result line below
        OpenPlot(c.pszLine);
        EXPECT_EQ(PlotDlg().GetShownPlot().bCurve, c.bCurve);
        EXPECT_EQ(Description(), c.pszDescription);
        // The result line at a point of the curve names the same text.
        const std::string strLine =
            OrvaneText::PreviewLine(CCalculatorDlgProbe(*m_pDlg).Parser(), OrvaneText::DecodeUtf8(c.pszLine))
                .strLine;
        if (!c.bCurve)
        {
            EXPECT_EQ(PlotDlg().GetShownPlot().strMessage, strLine);
        }
        for (const std::string& strWarning : PlotDlg().GetShownPlot().vecWarnings)
        {
            EXPECT_NE(strLine.find(strWarning), std::string::npos) << strLine;
        }
        const QImage image = Area()->RenderImage();
        EXPECT_FALSE(image.isNull());
        TearDown();
    }
    // A horizontal line: every point of the curve at 7, across the view.
    SetUp();
    OpenPlot("7");
    const OrvanePlot::SPlot& plot = PlotDlg().GetShownPlot();
    ASSERT_EQ(plot.vecSegments.size(), 1u);
    EXPECT_EQ(plot.vecSegments[0].front().dX, -10);
    EXPECT_EQ(plot.vecSegments[0].back().dX, 10);
    for (const OrvanePlot::SPoint& pt : plot.vecSegments[0])
        EXPECT_EQ(pt.dY, 7);
}

// Zoomed in and out to where the view stops, by keys and by wheel turns of
// any size, and moved there: the window keeps drawing a curve over ranges
// it can show.
TEST_F(CalculatorPlot, ZoomsToTheEndsOfTheScaleWithoutLosingTheView)
{
    OpenPlot("sin(x)+x");
    const struct
    {
        const char* pszStep;
        std::function<void(CalculatorPlot&)> fnAct;
    } steps[] = {
        {"+", [](CalculatorPlot& t) { PlotKey(t.Area(), Qt::Key_Plus, "+"); }},
        {"Right", [](CalculatorPlot& t) { PlotKey(t.Area(), Qt::Key_Right); }},
        {"-", [](CalculatorPlot& t) { PlotKey(t.Area(), Qt::Key_Minus, "-"); }},
        {"Left", [](CalculatorPlot& t) { PlotKey(t.Area(), Qt::Key_Left); }},
        {"Ctrl+Up", [](CalculatorPlot& t) { PlotKey(t.Area(), Qt::Key_Up, QString(), Qt::ControlModifier); }},
        {"Ctrl+Right",
         [](CalculatorPlot& t) { PlotKey(t.Area(), Qt::Key_Right, QString(), Qt::ControlModifier); }},
        {"Ctrl+Down",
         [](CalculatorPlot& t) { PlotKey(t.Area(), Qt::Key_Down, QString(), Qt::ControlModifier); }},
        {"wheel in, far", [](CalculatorPlot& t) { t.Wheel(t.At(0.9, 0.1), 120 * 400, Qt::NoModifier); }},
        {"wheel out, far", [](CalculatorPlot& t) { t.Wheel(t.At(0.1, 0.9), -120 * 800, Qt::NoModifier); }},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.pszStep);
        for (int i = 0; i < 1500; ++i)
            step.fnAct(*this);
        EXPECT_FALSE(Area()->RenderImage().isNull());
        const OrvanePlot::SView& view = View();
        EXPECT_TRUE(OrvanePlot::IsPlottableRange(view.dXFrom, view.dXTo));
        EXPECT_TRUE(OrvanePlot::IsPlottableRange(view.dYFrom, view.dYTo));
        EXPECT_TRUE(PlotDlg().GetShownPlot().bCurve);
        EXPECT_TRUE(Description().startsWith("sin(x)+x for x from ")) << Description().toStdString();
    }
}

// Where the curve passes below the view, the description says so.
TEST_F(CalculatorPlot, DescribesAViewWithoutValues)
{
    OpenPlot("x");
    for (int i = 0; i < 12; ++i)
        PlotKey(Area(), Qt::Key_Up);
    EXPECT_EQ(Description(), "x for x from -10 to 10, no value in view");
}

// Each action from the default view of sin(x); x as given, y kept, zoomed
// in by the zoom step about its middle, or moved up by a step.
TEST_F(CalculatorPlot, MouseAndKeysMoveAndZoomTheView)
{
    enum class EY
    {
        Same,
        ZoomedIn,
        ZoomedOut,
        Up
    };
    const struct
    {
        const char* pszAction;
        std::function<void(CalculatorPlot&)> fnAct;
        double dXFrom, dXTo;
        EY y;
    } cases[] = {
        {"Right", [](CalculatorPlot& t) { PlotKey(t.Area(), Qt::Key_Right); }, -8, 12, EY::Same},
        {"Left", [](CalculatorPlot& t) { PlotKey(t.Area(), Qt::Key_Left); }, -12, 8, EY::Same},
        {"Up", [](CalculatorPlot& t) { PlotKey(t.Area(), Qt::Key_Up); }, -10, 10, EY::Up},
        {"+", [](CalculatorPlot& t) { PlotKey(t.Area(), Qt::Key_Plus, "+"); }, -8, 8, EY::ZoomedIn},
        {"-", [](CalculatorPlot& t) { PlotKey(t.Area(), Qt::Key_Minus, "-"); }, -12.5, 12.5, EY::ZoomedOut},
        // Enter is no button's: the view stays.
        {"Enter after +",
         [](CalculatorPlot& t)
         {
             PlotKey(t.Area(), Qt::Key_Plus, "+");
             PlotKey(t.Area(), Qt::Key_Return);
         },
         -8, 8, EY::ZoomedIn},
        {"wheel at the middle", [](CalculatorPlot& t) { t.Wheel(t.At(0.5, 0.5), 120, Qt::NoModifier); }, -8,
         8, EY::ZoomedIn},
        // Around the pointer: x = 0 at the left edge stays there.
        {"wheel at the left edge",
         [](CalculatorPlot& t)
         {
             PlotKey(t.Area(), Qt::Key_Right);
             PlotKey(t.Area(), Qt::Key_Right);
             PlotKey(t.Area(), Qt::Key_Right);
             PlotKey(t.Area(), Qt::Key_Right);
             PlotKey(t.Area(), Qt::Key_Right);
             t.Wheel(t.At(0, 0.5), -120, Qt::ControlModifier);
         },
         0, 25, EY::Same},
        {"Ctrl+Right",
         [](CalculatorPlot& t) { PlotKey(t.Area(), Qt::Key_Right, QString(), Qt::ControlModifier); }, -8, 8,
         EY::Same},
        {"Ctrl+Down",
         [](CalculatorPlot& t) { PlotKey(t.Area(), Qt::Key_Down, QString(), Qt::ControlModifier); }, -10, 10,
         EY::ZoomedOut},
        {"Ctrl+wheel", [](CalculatorPlot& t) { t.Wheel(t.At(0.5, 0.5), 120, Qt::ControlModifier); }, -8, 8,
         EY::Same},
        {"Shift+wheel", [](CalculatorPlot& t) { t.Wheel(t.At(0.5, 0.5), 120, Qt::ShiftModifier); }, -10, 10,
         EY::ZoomedIn},
        {"drag right by a tenth", [](CalculatorPlot& t) { t.Drag(t.At(0.3, 0.5), t.At(0.4, 0.5)); }, -12, 8,
         EY::Same},
        {"double click",
         [](CalculatorPlot& t)
         { QTest::mouseDClick(t.Area(), Qt::LeftButton, Qt::NoModifier, t.At(0.75, 0.5)); },
         -5, 15, EY::Same},
        {"0 after a zoom",
         [](CalculatorPlot& t)
         {
             PlotKey(t.Area(), Qt::Key_Plus, "+");
             PlotKey(t.Area(), Qt::Key_Up);
             PlotKey(t.Area(), Qt::Key_0, "0");
         },
         -10, 10, EY::Same},
        {"Alt+R after a zoom",
         [](CalculatorPlot& t)
         {
             t.Wheel(t.At(0.2, 0.7), 360, Qt::NoModifier);
             PlotKey(t.Area(), Qt::Key_R, "r", Qt::AltModifier);
         },
         -10, 10, EY::Same},
        {"Reset view after a drag",
         [](CalculatorPlot& t)
         {
             t.Drag(t.At(0.5, 0.5), t.At(0.2, 0.1));
             t.Click(t.PlotDlg().GetDlgItem(IDC_PLOT_RESET));
         },
         -10, 10, EY::Same},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszAction);
        SetUp();
        OpenPlot("sin(x)");
        const OrvanePlot::SView before = View();
        c.fnAct(*this);
        const OrvanePlot::SView after = View();
        const double dXTolerance = 20.0 / PlotDlg().GetPlotRect().Width(); // a pixel
        EXPECT_NEAR(after.dXFrom, c.dXFrom, dXTolerance);
        EXPECT_NEAR(after.dXTo, c.dXTo, dXTolerance);
        const double dHeight = before.dYTo - before.dYFrom;
        const double dMiddle = (before.dYTo + before.dYFrom) / 2;
        double dYFrom = before.dYFrom, dYTo = before.dYTo;
        if (c.y == EY::ZoomedIn || c.y == EY::ZoomedOut)
        {
            const double dScale = c.y == EY::ZoomedIn ? 0.8 : 1.25;
            dYFrom = dMiddle - dHeight * dScale / 2;
            dYTo = dMiddle + dHeight * dScale / 2;
        }
        else if (c.y == EY::Up)
        {
            dYFrom += dHeight / 10;
            dYTo += dHeight / 10;
        }
        const double dYTolerance = 2 * dHeight / PlotDlg().GetPlotRect().Height();
        EXPECT_NEAR(after.dYFrom, dYFrom, dYTolerance);
        EXPECT_NEAR(after.dYTo, dYTo, dYTolerance);
        TearDown();
    }
}

// The point under the pointer: its x and the value there as the result line
// shows them.
TEST_F(CalculatorPlot, NamesThePointUnderThePointer)
{
    OpenPlot("x*0+1234.5");
    Hover(At(0.5, 0.5));
    const QString strPoint = Text(PlotDlg().GetDlgItem(IDC_PLOT_POINT));
    EXPECT_TRUE(strPoint.startsWith("x = ")) << strPoint.toStdString();
    EXPECT_TRUE(strPoint.endsWith(", value 1 234.5")) << strPoint.toStdString();
    const double dX = strPoint.mid(4, strPoint.indexOf(',') - 4).remove(' ').toDouble();
    EXPECT_NEAR(dX, 0, 20.0 / PlotDlg().GetPlotRect().Width());
}

TEST_F(CalculatorPlot, CtrlCCopiesThePictureOfThePlot)
{
    OpenPlot("sin(x)");
    QApplication::clipboard()->clear();
    QTest::keyClick(Area(), Qt::Key_C, Qt::ControlModifier);
    const QImage image = QApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), Area()->size() * Area()->devicePixelRatioF());
    // The curve is there, in the palette's highlight colour.
    const QRgb rgbCurve = QApplication::palette().color(QPalette::Highlight).rgb();
    int nCurvePixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nCurvePixels += image.pixel(x, y) == rgbCurve;
    EXPECT_GT(nCurvePixels, image.width() / 2);
}

TEST_F(CalculatorPlot, SavesAPngPictureAndAnSvgDrawingThatReadBack)
{
    OpenPlot("sin(x)");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const QString strPng = dir.filePath("curve.png");
    SaveAs(strPng);
    const QImage image(strPng);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), Area()->size() * Area()->devicePixelRatioF());
    EXPECT_EQ(Text(PlotDlg().GetDlgItem(IDC_PLOT_POINT)), "Saved " + strPng);

    const QString strSvg = dir.filePath("curve.svg");
    SaveAs(strSvg, /*bByKey=*/true);
    QFile file(strSvg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int nPaths = 0;
    QStringList lstTexts;
    while (!xml.atEnd())
    {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("path"))
            ++nPaths;
        else if (xml.name() == QLatin1String("text"))
            lstTexts.append(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GE(nPaths, 1);
    EXPECT_TRUE(lstTexts.contains("0")) << lstTexts.join('|').toStdString(); // the axes' labels
    EXPECT_TRUE(lstTexts.contains("-1")) << lstTexts.join('|').toStdString();

    // A file that cannot be written is named.
    SaveAs(dir.filePath("no/such/folder/curve.svg"));
    EXPECT_TRUE(Text(PlotDlg().GetDlgItem(IDC_PLOT_POINT)).startsWith("Cannot write "));
}

// The plot works on a copy: whatever the lines assign, fail or warn about,
// and however the view moves, the answers, the variables and the last
// warning stay.
TEST_F(CalculatorPlot, LeavesTheCalculatorAsItWas)
{
    Calculate("a=3");
    Calculate("0^0");
    COrvaneParser& parser = CCalculatorDlgProbe(*m_pDlg).Parser();
    const auto dqAnswers = parser.GetAnswersHistory();
    const auto mapVariables = parser.GetVariables();
    ASSERT_TRUE(parser.HasWarning());
    OpenPlot("x=3");
    for (const char* pszLine : {"a=x", "b=ln(x)", "c=1/0*x", "x+Ans(1)", "a=(", "0^0*x"})
    {
        BackToCalculator();
        Expression()->SetWindowText("");
        Type(pszLine);
        EXPECT_EQ(Title(), QString("Plot: ") + pszLine);
        PlotKey(Area(), Qt::Key_Right);
        Wheel(At(0.2, 0.2), 240, Qt::NoModifier);
        Hover(At(0.6, 0.4));
    }
    EXPECT_EQ(parser.GetAnswersHistory().size(), dqAnswers.size());
    for (std::size_t i = 0; i < dqAnswers.size(); ++i)
    {
        EXPECT_EQ(parser.GetAnswersHistory()[i].strExpression, dqAnswers[i].strExpression);
        EXPECT_EQ(parser.GetAnswersHistory()[i].dValue, dqAnswers[i].dValue);
    }
    EXPECT_EQ(parser.GetVariables(), mapVariables);
    EXPECT_TRUE(parser.HasWarning());
}
} // namespace
