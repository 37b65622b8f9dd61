// Basic types and constants of the dialog layer.
//
// The layer gives the dialogs of Orvane the vocabulary of a classic dialog
// toolkit (control numbers, notification codes, system commands, window
// states) on top of Qt Widgets. Numbers are the well-known values of that
// vocabulary so that code written against it keeps its meaning.
#ifndef ORVANE_PLATFORM_AFX_H
#define ORVANE_PLATFORM_AFX_H

#include <cstdint>

using UINT = unsigned int;
using BOOL = int;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Number of the controls that no code looks up (separators, labels).
constexpr int IDC_STATIC = -1;

// End codes of a modal run.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// The standard Help command (F1).
constexpr UINT ID_HELP = 0xE146;
// Sent by the application's Help command to the main window, which opens its
// own help when it has one (OnCommandHelp).
constexpr UINT WM_COMMANDHELP = 0x0365;

// Notification codes raised by controls to their dialog.
constexpr UINT BN_CLICKED = 0;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT EN_CHANGE = 0x0300;

// System commands of the window menu; the low four bits are free for the
// platform's own use and are ignored when commands are compared.
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;

// Menu item flags.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// Check states.
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

// List-box results.
constexpr int LB_ERR = -1;

// Window messages the layer understands through CWnd::SendMessage.
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// A key pressed in a dialog, as its PreTranslateMessage sees it: message
// WM_KEYDOWN, wParam the virtual key. GetKeyState tells the modifiers held
// with it (negative while down).
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_F1 = 0x70; // VK_F1 + n is F(n+1), up to F12
constexpr UINT VK_F2 = 0x71;
// Letters and digits are their upper-case character codes ('A', '0').

// Modifier and button flags of mouse messages (nFlags).
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
// One notch of a mouse wheel (zDelta of OnMouseWheel).
constexpr short WHEEL_DELTA = 120;

// OnSize types.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

class CWnd;
struct MSG
{
    CWnd* hwnd = nullptr; // the control the key was pressed in
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
short GetKeyState(int nVirtKey);

// Colours: 0x00BBGGRR.
using COLORREF = DWORD;
constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF cr)
{
    return static_cast<int>(cr & 0xFF);
}
constexpr int GetGValue(COLORREF cr)
{
    return static_cast<int>((cr >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF cr)
{
    return static_cast<int>((cr >> 16) & 0xFF);
}
// The colours of the user's palette, by their classic numbers.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_GRAYTEXT = 17;
COLORREF GetSysColor(int nIndex);

// System metrics.
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
int GetSystemMetrics(int nIndex);

// Property sheet and page flags.
constexpr DWORD PSH_HASHELP = 0x00000200;
constexpr DWORD PSH_USEHICON = 0x00000002;
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSP_USETITLE = 0x00000008;
constexpr DWORD PSP_HASHELP = 0x00000020;

struct CPoint
{
    int x = 0;
    int y = 0;
};

struct CSize
{
    int cx = 0;
    int cy = 0;
};

struct CRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

class QIcon;
// An icon loaded from the program's resources. Handles stay valid for the
// life of the program and are never freed by their users.
using HICON = const QIcon*;
using HCURSOR = const QIcon*;

// Registration of the common controls; nothing to do with Qt.
void InitCommonControls();

#endif // ORVANE_PLATFORM_AFX_H
