; The Windows installer: the unzipped program's files into Program Files, a
; Start-menu entry, on request one on the desktop, and an uninstaller that
; Settings lists with its publisher, version and size.
;   makensis -DVERSION=<x.y.z> -DICON=<app.ico> -DINSTALL_FILES=<nsh>
;            -DUNINSTALL_FILES=<nsh> -DOUTFILE=<setup.exe> sporeni.nsi
; scripts/build-windows.sh writes the two lists from the staged folder: one
; "File" line per file, and one "Delete" line per file, so that the
; uninstaller removes exactly what was installed. A silent install
; (/S) makes the desktop entry when given /DESKTOP.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"

!define PRODUCT "Spoření"
!define PUBLISHER "the Sporeni authors"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sporeni"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Sporeni"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\sporeni.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Czech"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_CZECH} "FileDescription" "${PRODUCT} – instalace"
VIAddVersionKey /LANG=${LANG_CZECH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_CZECH} "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_CZECH} "CompanyName" "${PUBLISHER}"

Section "Spoření" ProgramSection
  SectionIn RO
  !include "${INSTALL_FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The program reads uvod.txt and M5.txt from its working directory, which
  ; the shortcut sets to the installation folder (the current SetOutPath).
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\sporeni.exe" "" "$INSTDIR\sporeni.exe" 0

  ; Started by Settings as written here, the uninstaller runs in place (_?=)
  ; and Settings waits for it: by default NSIS would copy it into Temp, start
  ; the copy and return at once, leaving the copy's folder behind.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\sporeni.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; Settings shows the size in kilobytes.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section /o "Zástupce na ploše" DesktopSection
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\sporeni.exe" "" "$INSTDIR\sporeni.exe" 0
SectionEnd

Section "Uninstall"
  !include "${UNINSTALL_FILES}"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Only folders the installer made, and only once they are empty: whatever
  ; the user put there stays.
  RMDir "$INSTDIR\platforms"
  RMDir "$INSTDIR\styles"
  RMDir "$INSTDIR\imageformats"
  ; Running in place, the uninstaller cannot remove its own file: a hidden
  ; console removes it, and then the folder if empty, once this process has
  ; ended. It tries after two seconds and, while the folder is still there,
  ; after five and fifteen, since a busy machine can take a while to end
  ; this process; a folder the user put files in stays. It runs from a
  ; folder of its own, as a console cannot remove the folder it is in: it
  ; starts in the output folder, which is also this process's working
  ; folder, so both leave the program's folder first.
  SetOutPath "$SYSDIR"
  ExecShell "open" "$SYSDIR\cmd.exe" '/d /c cd /d "$SYSDIR" & ping -n 3 127.0.0.1 >nul & del /f /q "$INSTDIR\uninstall.exe" 2>nul & rmdir "$INSTDIR" 2>nul & if exist "$INSTDIR" (ping -n 4 127.0.0.1 >nul & del /f /q "$INSTDIR\uninstall.exe" 2>nul & rmdir "$INSTDIR" 2>nul & if exist "$INSTDIR" (ping -n 11 127.0.0.1 >nul & del /f /q "$INSTDIR\uninstall.exe" 2>nul & rmdir "$INSTDIR" 2>nul))' SW_HIDE
SectionEnd

; After the sections, whose indexes .onInit names.
Function .onInit
  SetShellVarContext all
  SetRegView 64
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DESKTOP" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${DesktopSection} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd
