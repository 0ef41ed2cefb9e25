; The Windows installer of the Tolvex Data Recovery app, made by makensis for the target
; windows-packages (packaging/windows/CMakeLists.txt), which defines:
;   VERSION       the project's version, four numbers
;   STAGE         the folder holding the programs and text files to install
;   LICENCE_PAGE  the licence as the licence page shows it, a paragraph a line
;   PROGRAMS      the programs to install, written from the build's one list (programs.nsh)
;   ICON          the program's icon
;   OUTFILE       the installer to write
;
; It installs for all users into Program Files when the user may, else for the user alone into
; their own programs folder; /AllUsers or /CurrentUser on the command line chooses, and /S
; installs without a question. The uninstaller is registered with the same choice.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT "Tolvex Data Recovery app"
!define PUBLISHER "Tolvex Instruments"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TolvexRecover"
!define PROGID "TolvexRecover.DataFile"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
; SHCNE_ASSOCCHANGED, SHCNF_IDLIST: tells Explorer that a file type's programs changed.
!define NOTIFY_ASSOCIATIONS "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"

!include "${PROGRAMS}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
; An update goes where the installed version is, in the same mode.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE_PAGE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright © 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"

Function .onInit
    !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Install"
    SetOutPath "$INSTDIR"
    !insertmacro INSTALL_PROGRAMS
    File "${STAGE}/LICENSE.txt"
    File "${STAGE}/THIRD-PARTY-NOTICES.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The entry of Windows' list of installed programs, in the hive of the chosen mode (SHCTX).
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
        '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
        '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0

!ifdef WINDOW_PROGRAM
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${WINDOW_PROGRAM},0"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\${WINDOW_PROGRAM}"
    ; "Open with" for .csv files: the program's file type and its open command, offered for
    ; .csv without taking the type's default from whichever program has it.
    WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Tolvex data file"
    WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\${WINDOW_PROGRAM},0"
    WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" \
        '"$INSTDIR\${WINDOW_PROGRAM}" "%1"'
    WriteRegNone SHCTX "Software\Classes\.csv\OpenWithProgids" "${PROGID}"
    System::Call '${NOTIFY_ASSOCIATIONS}'
!else
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe,0"
!endif
SectionEnd

Section "Uninstall"
    !insertmacro DELETE_PROGRAMS
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: a file the user put there stays, and so does its folder.
    RMDir "$INSTDIR"

!ifdef WINDOW_PROGRAM
    Delete "${SHORTCUT}"
    DeleteRegKey SHCTX "Software\Classes\${PROGID}"
    DeleteRegValue SHCTX "Software\Classes\.csv\OpenWithProgids" "${PROGID}"
    ; The keys themselves only when nothing else is registered there.
    DeleteRegKey /ifempty SHCTX "Software\Classes\.csv\OpenWithProgids"
    DeleteRegKey /ifempty SHCTX "Software\Classes\.csv"
    System::Call '${NOTIFY_ASSOCIATIONS}'
!endif
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
