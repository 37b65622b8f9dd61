// The application object: runs the calculator window and ends with it.
#ifndef ORVANE_CALCULATORAPP_H
#define ORVANE_CALCULATORAPP_H

#include "WinApp.h"

class CCalculatorApp : public CWinApp
{
public:
    CCalculatorApp();
    BOOL InitInstance() override;
};

extern CCalculatorApp theApp;

#endif // ORVANE_CALCULATORAPP_H
