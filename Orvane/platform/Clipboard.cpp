/*
 * Decodes the text through CString, because Qt's clipboard takes Unicode.
 */
#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void SetClipboardText(const char* pszText)
{
    QGuiApplication::clipboard()->setText(CString(pszText).ToUnicode());
}
