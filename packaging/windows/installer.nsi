; The installer of the Windows screensaver: velmora.scr into the system
; folder, an uninstaller, and the screensaver settings opened at the end.
; makensis -DSCR=<path to velmora.scr> -DOUT=<velmora-setup.exe> installer.nsi
Unicode true
Name "Velmora 3D Screensaver"
OutFile "${OUT}"
RequestExecutionLevel admin
InstallDir "$SYSDIR"
ShowInstDetails show

Page instfiles
UninstPage instfiles

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora3D"

Section "Install"
  SetOutPath "$SYSDIR"
  File "/oname=velmora.scr" "${SCR}"
  WriteUninstaller "$PROGRAMFILES\Velmora 3D\uninstall.exe"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "Velmora 3D Screensaver"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" "$PROGRAMFILES\Velmora 3D\uninstall.exe"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "1.1"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "Quarnex"
  ; Open the screensaver settings with this one chosen.
  ExecShell "install" "$SYSDIR\velmora.scr"
SectionEnd

Section "Uninstall"
  Delete "$SYSDIR\velmora.scr"
  Delete "$PROGRAMFILES\Velmora 3D\uninstall.exe"
  RMDir "$PROGRAMFILES\Velmora 3D"
  DeleteRegKey HKLM "${UNINST_KEY}"
SectionEnd
