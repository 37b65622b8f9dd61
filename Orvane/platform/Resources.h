// The program's resources: dialog templates, the string table, icons and
// bitmaps, compiled into the program with Qt's resource system from the files
// under Orvane/res (see README.md in this folder for their format).
#ifndef ORVANE_PLATFORM_RESOURCES_H
#define ORVANE_PLATFORM_RESOURCES_H

#include "Afx.h"

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// Control kinds of a template.
enum class ControlKind
{
    Edit,          // single-line edit
    ListBox,       // list box
    PushButton,    // push button
    DefPushButton, // the dialog's default push button
    AutoCheckBox,  // automatic two-state check box
    LText,         // static text, left-aligned
    CText,         // static text, centred
    RText,         // static text, right-aligned
    Icon,          // static picture showing an icon
    Bitmap,        // static picture showing a bitmap at its own size
    BlackFrame,    // black frame rectangle (separator lines)
    EtchedHorz,    // etched horizontal line
    Custom         // drawn by its dialog (CCustomControl)
};

struct SControlTemplate
{
    int nID = IDC_STATIC;
    QString strName; // symbolic name, for reading the data only
    ControlKind kind = ControlKind::LText;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    QString strText;
    int nImage = 0; // icon or bitmap number of pictures and icon buttons
    QStringList lstStyles;
    QString strAccessibleName;
    UINT nString = 0; // string-table text a catalog page shows in the control (0: none)
    bool HasStyle(const char* pszStyle) const { return lstStyles.contains(QLatin1String(pszStyle)); }
};

struct SDialogTemplate
{
    int nID = 0;
    QString strName;
    int cx = 0, cy = 0; // dialog units
    QString strFontFace;
    int nPointSize = 8;
    QString strCaption;
    QStringList lstStyles;
    std::vector<SControlTemplate> vecControls;
    bool HasStyle(const char* pszStyle) const { return lstStyles.contains(QLatin1String(pszStyle)); }
};

// Conversion of dialog units to pixels from a font's metrics: a horizontal
// unit is a quarter of the font's average character width, a vertical unit
// an eighth of its height.
class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font);
    CDialogUnits(int nBaseX, int nBaseY) : m_nBaseX(nBaseX), m_nBaseY(nBaseY) {}
    int ToPixelsX(int nUnits) const { return (nUnits * m_nBaseX + 2) / 4; }
    int ToPixelsY(int nUnits) const { return (nUnits * m_nBaseY + 4) / 8; }
    int BaseX() const { return m_nBaseX; }
    int BaseY() const { return m_nBaseY; }

private:
    int m_nBaseX = 6;
    int m_nBaseY = 13;
};

namespace Resources
{
// Template nID, or nullptr when the program has none of that number.
const SDialogTemplate* FindDialogTemplate(int nID);
// String nID of the string table as Unicode text; null QString when absent.
QString LoadUnicodeString(UINT nID);
// Icon nID with every size the resources hold; nullptr when absent. The
// handle lives as long as the program.
HICON LoadIcon(UINT nID);
// Bitmap nID; a null pixmap when absent.
QPixmap LoadBitmap(UINT nID);
// The font a template asks for. "MS Sans Serif" and "MS Shell Dlg" are
// replaced by DejaVu Sans, which Debian's fonts-dejavu-core provides.
QFont DialogFont(const SDialogTemplate& tmpl);
// Loads the substitute font's files into Qt's font database; called once at
// start-up (CWinApp does it), harmless when repeated.
void RegisterFonts();
} // namespace Resources

#endif // ORVANE_PLATFORM_RESOURCES_H
