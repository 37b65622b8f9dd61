#include "WinApp.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
#ifdef ORVANE_DESKTOP_ENTRY
    // Lets Wayland desktops match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVANE_DESKTOP_ENTRY));
#endif
    return AfxWinMain(argc, argv);
}
