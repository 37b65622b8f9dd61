/*
 * Serves dialog templates, strings, icons, bitmaps and fonts from the resources compiled into the
 * program. Templates and strings are parsed from JSON in full on the first lookup and then stay
 * unchanged in static maps, so later lookups only search a map. Icons are cached one by one as
 * they are asked for and dropped when the Qt application shuts down, while bitmaps are built anew
 * on each call. CDialogUnits and DialogFont supply the font side: the measures of a font, and the
 * font a template asks for.
 */
#include "Resources.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <map>
#include <memory>

namespace
{
const char* const SUBSTITUTE_FACE = "DejaVu Sans";
const char* const SUBSTITUTE_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

ControlKind KindFromName(const QString& strKind)
{
    static const std::map<QString, ControlKind> s_mapKinds = {
        {"edit", ControlKind::Edit},
        {"listbox", ControlKind::ListBox},
        {"pushbutton", ControlKind::PushButton},
        {"defpushbutton", ControlKind::DefPushButton},
        {"autocheckbox", ControlKind::AutoCheckBox},
        {"ltext", ControlKind::LText},
        {"ctext", ControlKind::CText},
        {"rtext", ControlKind::RText},
        {"icon", ControlKind::Icon},
        {"bitmap", ControlKind::Bitmap},
        {"blackframe", ControlKind::BlackFrame},
        {"etchedhorz", ControlKind::EtchedHorz},
        {"custom", ControlKind::Custom},
    };
    const auto it = s_mapKinds.find(strKind);
    // A kind missing from the table ends the program, so a new kind must be added here before a
    // template uses it.
    if (it == s_mapKinds.end())
        qFatal("Unknown control kind in a dialog template: %s", qPrintable(strKind));
    return it->second;
}

QStringList StringList(const QJsonValue& value)
{
    QStringList lst;
    for (const QJsonValue& item : value.toArray())
        lst.append(item.toString());
    return lst;
}

// Unreadable or malformed JSON is fatal. A valid document whose top level is not an object gives
// an empty object instead.
QJsonObject ReadJson(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read resource %s", qPrintable(strPath));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (doc.isNull())
        qFatal("Resource %s is not valid JSON: %s", qPrintable(strPath), qPrintable(error.errorString()));
    return doc.object();
}

// Absent keys don't fail: Qt's JSON classes return undefined values, which become 0, an empty
// string or the default passed in. A "rect" with two entries, for example, gives cx = cy = 0.
SDialogTemplate ParseTemplate(const QJsonObject& obj)
{
    SDialogTemplate tmpl;
    tmpl.nID = obj.value("id").toInt();
    tmpl.strName = obj.value("name").toString();
    const QJsonArray size = obj.value("size").toArray();
    tmpl.cx = size.at(0).toInt();
    tmpl.cy = size.at(1).toInt();
    const QJsonObject font = obj.value("font").toObject();
    tmpl.strFontFace = font.value("face").toString("MS Sans Serif");
    tmpl.nPointSize = font.value("points").toInt(8);
    tmpl.strCaption = obj.value("caption").toString();
    tmpl.lstStyles = StringList(obj.value("style"));
    for (const QJsonValue& value : obj.value("controls").toArray())
    {
        const QJsonObject ctl = value.toObject();
        SControlTemplate control;
        // A control without an "id" gets IDC_STATIC, so several controls of one template may share
        // that ID.
        control.nID = ctl.value("id").toInt(IDC_STATIC);
        control.strName = ctl.value("name").toString();
        control.kind = KindFromName(ctl.value("kind").toString());
        const QJsonArray rect = ctl.value("rect").toArray();
        control.x = rect.at(0).toInt();
        control.y = rect.at(1).toInt();
        control.cx = rect.at(2).toInt();
        control.cy = rect.at(3).toInt();
        control.strText = ctl.value("text").toString();
        control.nImage = ctl.value("image").toInt();
        control.lstStyles = StringList(ctl.value("style"));
        control.strAccessibleName = ctl.value("accessibleName").toString();
        control.nString = static_cast<UINT>(ctl.value("string").toInt());
        // Keeps the order of the JSON array, which decides the Tab order of the controls.
        tmpl.vecControls.push_back(control);
    }
    return tmpl;
}

// The map is filled once and not changed afterwards, so pointers to its entries, as
// FindDialogTemplate returns them, stay valid. If two files carry the same "id", the one read
// later replaces the other.
const std::map<int, SDialogTemplate>& Templates()
{
    static const std::map<int, SDialogTemplate> s_mapTemplates = []
    {
        std::map<int, SDialogTemplate> map;
        QDirIterator it(":/dialogs", {"*.json"}, QDir::Files);
        while (it.hasNext())
        {
            const SDialogTemplate tmpl = ParseTemplate(ReadJson(it.next()));
            map[tmpl.nID] = tmpl;
        }
        return map;
    }();
    return s_mapTemplates;
}

const std::map<UINT, QString>& StringTable()
{
    static const std::map<UINT, QString> s_mapStrings = []
    {
        std::map<UINT, QString> map;
        QDirIterator it(":/strings", {"*.json"}, QDir::Files);
        while (it.hasNext())
        {
            const QJsonObject obj = ReadJson(it.next());
            // Keys are decimal IDs written as text; one that isn't a number converts to 0. All
            // string files share one map, so a repeated ID takes the value read last.
            for (auto entry = obj.begin(); entry != obj.end(); ++entry)
                map[entry.key().toUInt()] = entry.value().toString();
        }
        return map;
    }();
    return s_mapStrings;
}
} // namespace

CDialogUnits::CDialogUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    // The average width of the Latin letters, rounded as the classic dialog
    // manager rounds it.
    const int nWidth =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The text has 52 letters, so dividing by 26 gives twice the average, and adding 1 before
    // halving rounds to the nearest. A width of 338 (average 6.5) gives 13, then 14 / 2 = 7; 312
    // gives 12, then 13 / 2 = 6.
    m_nBaseX = (nWidth / 26 + 1) / 2;
    m_nBaseY = fm.height();
    // Keeps both base units at 1 or more, even for a font that reports no size.
    if (m_nBaseX < 1)
        m_nBaseX = 1;
    if (m_nBaseY < 1)
        m_nBaseY = 1;
}

const SDialogTemplate* Resources::FindDialogTemplate(int nID)
{
    const auto& map = Templates();
    const auto it = map.find(nID);
    return it == map.end() ? nullptr : &it->second;
}

// An unknown ID gives a null QString, which callers can't tell from an empty entry by isEmpty
// alone.
QString Resources::LoadUnicodeString(UINT nID)
{
    const auto& map = StringTable();
    const auto it = map.find(nID);
    return it == map.end() ? QString() : it->second;
}

namespace
{
std::map<UINT, std::unique_ptr<QIcon>>& IconCache()
{
    static std::map<UINT, std::unique_ptr<QIcon>> s_mapIcons;
    return s_mapIcons;
}

// Icons hold pixmaps, which must go before the Qt application does.
void ReleaseIcons()
{
    IconCache().clear();
}
} // namespace

// Returns a pointer the cache owns: callers must not delete it or use it after ReleaseIcons has
// run. An ID without a matching file gives nullptr and isn't cached, so the next call searches
// again.
HICON Resources::LoadIcon(UINT nID)
{
    auto& s_mapIcons = IconCache();
    // The static initialiser registers the clean-up once, however many icons are loaded.
    static const bool s_bReleased = []
    {
        qAddPostRoutine(ReleaseIcons);
        return true;
    }();
    (void)s_bReleased;
    const auto found = s_mapIcons.find(nID);
    if (found != s_mapIcons.end())
        return found->second.get();
    auto pIcon = std::make_unique<QIcon>();
    // The anchors make the ID match whole: for 12, "12_32.png" fits but "112_32.png" does not.
    // Each matching file is added to the same QIcon, which picks among them by the size needed.
    const QRegularExpression re(QStringLiteral("^%1_(\\d+)\\.png$").arg(nID));
    QDirIterator it(":/icons", {"*.png"}, QDir::Files);
    while (it.hasNext())
    {
        const QString strPath = it.next();
        if (re.match(QFileInfo(strPath).fileName()).hasMatch())
            pIcon->addFile(strPath);
    }
    if (pIcon->isNull())
        return nullptr;
    // The raw pointer is taken before the move empties pIcon; the QIcon itself stays at the same
    // address.
    HICON hIcon = pIcon.get();
    s_mapIcons[nID] = std::move(pIcon);
    return hIcon;
}

QPixmap Resources::LoadBitmap(UINT nID)
{
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(nID));
}

QFont Resources::DialogFont(const SDialogTemplate& tmpl)
{
    QString strFace = tmpl.strFontFace;
    if (strFace.isEmpty() || strFace == "MS Sans Serif" || strFace == "MS Shell Dlg" ||
        strFace == "MS Shell Dlg 2")
        strFace = SUBSTITUTE_FACE;
    QFont font(strFace);
    font.setStyleHint(QFont::SansSerif);
    // Qt rejects point sizes of 0 or less, so those fall back to 8, the same default ParseTemplate
    // uses for a missing size.
    font.setPointSize(tmpl.nPointSize > 0 ? tmpl.nPointSize : 8);
    return font;
}

// Needs the Qt GUI application to exist, as the font database does. The file is loaded only if the
// system lacks the face; without either, Qt picks a sans serif font through the style hint in
// DialogFont.
void Resources::RegisterFonts()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    if (!QFontDatabase::families().contains(SUBSTITUTE_FACE) && QFileInfo::exists(SUBSTITUTE_FILE))
        QFontDatabase::addApplicationFont(SUBSTITUTE_FILE);
}
