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
; their own programs folder; /AllUsers or /CurrentUser on the command line chooses, /D=FOLDER
; (last on the command line, unquoted) chooses the folder, and /S installs without a question.
; The uninstaller is registered with the same choice. Neither replaces nor removes anything
; while one of the programs runs: each asks for the program to be closed, and a silent one ends
; with status 2. Registered with _?=, the uninstaller runs where it is, so that whoever starts
; it gets its true status.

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

; The folder given with /D=, which the install mode would otherwise replace by its own.
Var ChosenFolder
!define MULTIUSER_INSTALLMODE_FUNCTION TakeTheChosenFolder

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
!include FileFunc.nsh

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
    ; $INSTDIR holds the /D= folder here, before the install mode sets its own.
    StrCpy $ChosenFolder $INSTDIR
    !insertmacro MULTIUSER_INIT
FunctionEnd

; Called whenever the install mode sets its folder: at the start, and when the mode is chosen
; on its page. A folder given with /D= stays the one offered and used.
Function TakeTheChosenFolder
    ${If} $ChosenFolder != ""
        StrCpy $INSTDIR $ChosenFolder
    ${EndIf}
FunctionEnd

Function un.onInit
    ClearErrors
    ${GetOptions} $CMDLINE "/REMOVE-AFTER=" $0
    ${IfNot} ${Errors}
        Call un.RemoveAfter
    ${EndIf}
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

; The copy of an uninstaller that ran from its own file (below): waits for that uninstaller,
; process $0, to end, then removes its file and the installation's folder when it is empty.
; This copy's own file goes when Windows next starts, as any uninstaller's copy of itself.
Function un.RemoveAfter
    ; SYNCHRONIZE: enough to wait for it, however long its last page waits for the user.
    System::Call "kernel32::OpenProcess(i 0x00100000, i 0, i r0) p .r1"
    ${If} $1 != 0
        System::Call "kernel32::WaitForSingleObject(p r1, i -1)"
        System::Call "kernel32::CloseHandle(p r1)"
    ${EndIf}
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete /REBOOTOK "$EXEPATH"
    SetErrorLevel 0
    Quit
FunctionEnd

; Waits until the program FILE of the installation no longer runs, asking the user to close it:
; a running program can be neither replaced nor removed, and an install or uninstall that went
; on would leave it behind, as it was, while saying it succeeded. Cancel, and a silent run, do
; nothing and end with status 2; KEPT says what Cancel leaves, DONE what the run ends with. A
; program is running when its file cannot be opened for writing.
!macro PROGRAM_NOT_RUNNING FILE KEPT DONE
    ${Do}
        ${IfNot} ${FileExists} "$INSTDIR\${FILE}"
            ${Break}
        ${EndIf}
        ClearErrors
        FileOpen $0 "$INSTDIR\${FILE}" a
        ${IfNot} ${Errors}
            FileClose $0
            ${Break}
        ${EndIf}
        ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${FILE} is running. Close it, then choose Retry; Cancel leaves ${KEPT}." /SD IDCANCEL IDRETRY`
            SetErrorLevel 2
            Abort "${FILE} is running: ${DONE}."
        ${EndIf}
    ${Loop}
!macroend

Section "Install"
    !insertmacro CHECK_PROGRAMS "the installed ${PRODUCT} as it is" "nothing was installed"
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
    ; _?= keeps the uninstaller where it is, rather than starting a copy of itself and ending
    ; at once with status 0: whoever starts it (Windows' list of programs, a deployment tool)
    ; waits for it and learns whether it removed everything. It must come last, unquoted.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
        '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode _?=$INSTDIR'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
        '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S _?=$INSTDIR'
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
    !insertmacro CHECK_PROGRAMS "${PRODUCT} installed as it is" "nothing was removed"
    !insertmacro DELETE_PROGRAMS
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    ; Folders only when empty: a file the user put there stays, and so does its folder.
    Delete "$INSTDIR\uninstall.exe"
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
        ; Started as registered (_?=), the uninstaller runs from its own file, which cannot be
        ; removed while it runs: a copy of it removes the file and the folder once this one has
        ; ended.
        GetTempFileName $0
        CopyFiles /SILENT "$INSTDIR\uninstall.exe" $0
        System::Call "kernel32::GetCurrentProcessId() i .r1"
        Exec '"$0" /REMOVE-AFTER=$1 _?=$INSTDIR'
    ${ElseIf} ${RebootFlag}
        RMDir /REBOOTOK "$INSTDIR"
    ${Else}
        RMDir "$INSTDIR"
    ${EndIf}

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
    ; A program that started again meanwhile could not be removed: it goes when Windows next
    ; starts, which is said, and a silent uninstall ends with 3010, "restart required".
    ${If} ${RebootFlag}
        MessageBox MB_OK|MB_ICONINFORMATION \
            "Some files of ${PRODUCT} were in use: they will be removed when Windows restarts." \
            /SD IDOK
        SetErrorLevel 3010
    ${EndIf}
SectionEnd
