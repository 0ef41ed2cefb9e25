#ifndef TOLVEX_WIN32_RESOURCE_IDS_H
#define TOLVEX_WIN32_RESOURCE_IDS_H

// The identifiers of the window's resources and controls, shared by the resource script and
// the code (so plain #defines: the resource compiler reads this file too).

// The About box's dialog and its controls; OKButton is IDOK.
#define IDD_ABOUTBOX 100
#define IDC_PANEL1 101
#define IDC_PRODUCTNAME 102
#define IDC_VERSION 103
#define IDC_COPYRIGHT 104
#define IDC_COMMENTS 105

// The main window's menu and its commands.
#define IDM_MAINMENU1 200
#define IDM_OPEN1 201
#define IDM_EXIT1 202
#define IDM_ABOUT1 203

// The keys that choose menu commands: Ctrl+O and F1.
#define IDA_ACCELERATORS 300

// The main window's controls. CancelButton is IDCANCEL, which Esc presses.
#define IDC_STARTBUTTON 400
#define IDC_LABEL1 401
#define IDC_PROGRESSBAR 402
#define IDC_OPENFOLDER 403
#define IDC_COPYPATHLABEL 404
#define IDC_DETAILS 405
#define IDC_ANOTHERPLACE 406

#endif
