// The clipboard, in the code page of the dialogs' texts.
#ifndef ORVANE_PLATFORM_CLIPBOARD_H
#define ORVANE_PLATFORM_CLIPBOARD_H

#include "String.h"

// Puts the text on the clipboard, replacing what was there.
void SetClipboardText(const char* pszText);

#endif // ORVANE_PLATFORM_CLIPBOARD_H
