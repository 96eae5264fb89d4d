; The setup program of Tarnik计时器屏保: puts tarnik-saver.scr where Windows' screen-saver list
; looks (the system folder), makes it the current user's screen saver, adds a Start-menu entry for
; its settings dialog and an uninstaller that takes all of it away again and gives the user back
; the screen saver they had before. /S installs (and the uninstaller uninstalls) without a window.
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.3 -DVERSION4=1.3.0.0 -DSCR=tarnik-saver.scr \
;            -DOUTFILE=tarnik-saver-setup-1.3.exe installer.nsi
; (scripts/build-windows-installer.sh does this.)
;
; The saver is a 64-bit program, so the setup program is one too: it then sees the real system
; folder and registry, where a 32-bit one would be redirected to their 32-bit copies. The system
; folder needs an administrator, so the setup installs for all users; the screen-saver setting
; is the user's own (HKCU) and belongs to whoever runs it.

Unicode true
Target amd64-unicode
RequestExecutionLevel admin
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef VERSION | VERSION4 | SCR | OUTFILE
  !error "define VERSION, VERSION4, SCR and OUTFILE (see the comment at the top)"
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include WinMessages.nsh

!define SCR_NAME "tarnik-saver.scr"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TarnikSaver"
; Where the user's screen saver is set, and where the setup remembers the one it replaced.
!define DESKTOP_KEY "Control Panel\Desktop"
!define OWN_KEY "Software\Tarnik Studio\TarnikSaver"
!define SPI_SETSCREENSAVEACTIVE 17

Name "$(ProgramName)"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tarnik计时器屏保"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${__FILEDIR__}\tarnik-saver.ico"
!define MUI_UNICON "${__FILEDIR__}\tarnik-saver.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(OpenSettings)"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenSettings
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "Tarnik计时器屏保"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "Tarnik Studio"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "Tarnik计时器屏保 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "© 2025-2026 Tarnik Studio"

LangString ProgramName ${LANG_SIMPCHINESE} "Tarnik计时器屏保"
LangString SettingsEntry ${LANG_SIMPCHINESE} "Tarnik计时器屏保 设置"
LangString SettingsComment ${LANG_SIMPCHINESE} "设置计时器屏保的标题、起始日期、字体与背景"
LangString OpenSettings ${LANG_SIMPCHINESE} "现在打开屏保设置"
LangString RememberingSaver ${LANG_SIMPCHINESE} "记下原来的屏幕保护程序"
LangString SettingSaver ${LANG_SIMPCHINESE} "设为当前屏幕保护程序"
LangString RestoringSaver ${LANG_SIMPCHINESE} "恢复原来的屏幕保护程序"

Var SaverPath ; the installed saver's path as Windows names it in SCRNSAVE.EXE

; Whether $0 names our saver: by its long path, or by the short one Windows itself may write.
!macro IsOurSaver RESULT
  StrCpy ${RESULT} 0
  ${If} $0 != ""
    ${If} $0 == $SaverPath
      StrCpy ${RESULT} 1
    ${Else}
      GetFullPathName /SHORT $1 $SaverPath
      ${If} $1 != ""
      ${AndIf} $0 == $1
        StrCpy ${RESULT} 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
!macroend

Function .onInit
  StrCpy $SaverPath "$SYSDIR\${SCR_NAME}"
FunctionEnd

Function un.onInit
  StrCpy $SaverPath "$SYSDIR\${SCR_NAME}"
FunctionEnd

Function OpenSettings
  Exec '"$SaverPath" /c'
FunctionEnd

Section
  SetShellVarContext all
  SetOutPath $SYSDIR
  File "/oname=${SCR_NAME}" "${SCR}"
  SetOutPath $INSTDIR
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\$(SettingsEntry).lnk" "$SaverPath" "/c" "$SaverPath" 0 \
                 SW_SHOWNORMAL "" "$(SettingsComment)"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "$(ProgramName)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tarnik Studio"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SaverPath,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  ; The screen saver the user had is remembered once: installing again over our own would
  ; otherwise remember ours, and the uninstaller would give back a saver it has just removed.
  ClearErrors
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} ${Errors}
    StrCpy $0 ""
    StrCpy $2 0
  ${Else}
    StrCpy $2 1
  ${EndIf}
  !insertmacro IsOurSaver $3
  ${If} $3 == 0
    DetailPrint "$(RememberingSaver)"
    WriteRegDWORD HKCU "${OWN_KEY}" "HadScreenSaver" $2
    WriteRegStr HKCU "${OWN_KEY}" "PreviousScreenSaver" $0
    ClearErrors
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${If} ${Errors}
      WriteRegDWORD HKCU "${OWN_KEY}" "HadScreenSaveActive" 0
    ${Else}
      WriteRegDWORD HKCU "${OWN_KEY}" "HadScreenSaveActive" 1
    ${EndIf}
    WriteRegStr HKCU "${OWN_KEY}" "PreviousScreenSaveActive" $0
  ${EndIf}

  DetailPrint "$(SettingSaver)"
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $SaverPath
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  ; Tells the running system (and open control panels) at once.
  System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 1, p 0, i 2)'
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ; Only a user whose screen saver is still ours gets the old one back; one who has chosen
  ; another since keeps it.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  !insertmacro IsOurSaver $3
  ${If} $3 == 1
    DetailPrint "$(RestoringSaver)"
    ReadRegDWORD $2 HKCU "${OWN_KEY}" "HadScreenSaver"
    ${If} $2 == 1
      ReadRegStr $0 HKCU "${OWN_KEY}" "PreviousScreenSaver"
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $0
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
    ReadRegDWORD $2 HKCU "${OWN_KEY}" "HadScreenSaveActive"
    ReadRegStr $0 HKCU "${OWN_KEY}" "PreviousScreenSaveActive"
    ${If} $2 == 1
      WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" $0
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${EndIf}
    ${If} $0 == "1"
      StrCpy $1 1
    ${Else}
      StrCpy $1 0
    ${EndIf}
    System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i r1, p 0, i 2)'
  ${EndIf}
  DeleteRegKey HKCU "${OWN_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Tarnik Studio"

  ; A saver running or showing its preview holds the file: Windows removes it at the next start.
  Delete /REBOOTOK $SaverPath
  Delete "$SMPROGRAMS\$(SettingsEntry).lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir $INSTDIR
SectionEnd
