/*
 * Runs Qt's file dialog behind the CFileDialog interface. DoModal turns the stored flags and the
 * '|' separated filter into QFileDialog settings, keeps the default suffix in step with the filter
 * the user picks, and stores the chosen path in m_strPathName. GetFileExt works from that path, so
 * it gives an empty string until a DoModal has returned IDOK.
 */
#include "FileDialog.h"

#include "Wnd.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* pszDefExt, const char* pszFileName, DWORD dwFlags,
                         const char* pszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(pszDefExt ? pszDefExt : ""),
      m_strFileName(pszFileName ? pszFileName : ""), m_dwFlags(dwFlags),
      m_strFilter(pszFilter ? pszFilter : ""), m_pParentWnd(pParentWnd)
{
}

int CFileDialog::DoModal()
{
    QFileDialog dialog(m_pParentWnd ? m_pParentWnd->GetSafeWidget() : nullptr);
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(m_bOpenFileDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!(m_dwFlags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!m_strTitle.IsEmpty())
        dialog.setWindowTitle(m_strTitle.ToUnicode());

    // "Description|patterns|..." into the toolkit's "Description (patterns)"
    // filters, remembering each one's first extension.
    QStringList lstFilters;
    QStringList lstExtensions;
    const QStringList lstParts = m_strFilter.ToUnicode().split(QLatin1Char('|'));
    // "PNG (*.png)|*.png||" splits into four parts, the last two empty: i = 0 takes the pair, and
    // i = 2 meets the empty description that ends the list. An empty filter gives a single part,
    // so the loop body doesn't run.
    for (int i = 0; i + 1 < lstParts.size(); i += 2)
    {
        if (lstParts.at(i).isEmpty())
            break;
        const QString strPatterns = QString(lstParts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        QString strDescription = lstParts.at(i);
        // A description that already has a parenthesis goes in unchanged, and Qt then filters by
        // the patterns written inside it.
        if (!strDescription.contains(QLatin1Char('(')))
            strDescription += QStringLiteral(" (%1)").arg(strPatterns);
        lstFilters.append(strDescription);
        // "*.jpg *.jpeg" gives "jpg"; "*.*" has no match and adds an empty entry, which keeps both
        // lists on the same index.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(strPatterns);
        lstExtensions.append(match.hasMatch() ? match.captured(1) : QString());
    }
    if (!lstFilters.isEmpty())
        dialog.setNameFilters(lstFilters);
    dialog.setDefaultSuffix(lstExtensions.isEmpty() || lstExtensions.first().isEmpty()
                                ? m_strDefExt.ToUnicode()
                                : lstExtensions.first());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &lstFilters, &lstExtensions](const QString& strFilter)
                     {
                         const qsizetype nIndex = lstFilters.indexOf(strFilter);
                         if (nIndex < 0 || lstExtensions.at(nIndex).isEmpty())
                             return;
                         dialog.setDefaultSuffix(lstExtensions.at(nIndex));
                         // The name shown follows the kind chosen.
                         const QStringList lstSelected = dialog.selectedFiles();
                         if (!lstSelected.isEmpty())
                         {
                             const QFileInfo info(lstSelected.first());
                             // "plan.v2.svg" becomes "plan.v2.png", as only the last extension is
                             // replaced. A directory keeps its name.
                             if (!info.completeBaseName().isEmpty() && !info.isDir())
                                 dialog.selectFile(info.completeBaseName() + QLatin1Char('.') +
                                                   lstExtensions.at(nIndex));
                         }
                     });
    if (!m_strFileName.IsEmpty())
        dialog.selectFile(m_strFileName.ToUnicode());

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    // A cancelled run returns above, so the path of an earlier successful run stays.
    m_strPathName = dialog.selectedFiles().first().toStdString();
    return IDOK;
}

std::string CFileDialog::GetFileExt() const
{
    return QFileInfo(QString::fromStdString(m_strPathName)).suffix().toLower().toStdString();
}
