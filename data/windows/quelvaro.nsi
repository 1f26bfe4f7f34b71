; The installer of Quelvaro for Windows (make windows-installer; cmake/WindowsInstaller.cmake
; runs makensis on it). It installs for the user who runs it, without administrator
; rights, into %LOCALAPPDATA%\Programs\Quelvaro; adds a Start-menu entry and, unless
; unticked, a desktop shortcut, both starting the program in the data folder
; Documents\Quelvaro ("Iniciar en"), which it makes, with the five data files empty, when
; it is new; lists the program in "Aplicaciones y características" with its version; and
; leaves an uninstaller that removes the program and never the data. A newer version
; installed over an older one first lets the older one's uninstaller remove its files,
; then puts its own: the data folder is not touched. Everything it says is in Spanish.
; Silent with /S (install and uninstall alike).
;
;   makensis -DVERSION=1.0.0 -DBUNDLE_NSH=<bundle.nsh> -DICON=<quelvaro.ico> -DOUTFILE=<exe> quelvaro.nsi

; A 64-bit installer, as the program is: Windows 10 and 11 of 64 bits run it (and Wine
; without its 32-bit part).
Target amd64-unicode

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "WinVer.nsh"
!include "x64.nsh"

!ifndef VERSION | BUNDLE_NSH | ICON | OUTFILE
  !error "makensis -DVERSION=... -DBUNDLE_NSH=... -DICON=... -DOUTFILE=..."
!endif
!include "${BUNDLE_NSH}"

!define PRODUCT "Quelvaro"
!define PUBLISHER "Quelvaro team"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quelvaro"
!define UNINSTALLER "Desinstalar Quelvaro.exe"
!define PROGRAM "quelvaro.exe"
; $DOCUMENTS is the user's Documents folder (Documentos in a Spanish Windows).
!define DATA_FOLDER "$DOCUMENTS\Quelvaro"
!define DESCRIPTION "El mostrador de una clínica veterinaria: ventas, clientes, productos y proveedores"

Name "${PRODUCT}"
Caption "Instalación de ${PRODUCT} ${VERSION}"
UninstallCaption "Desinstalación de ${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Quelvaro"
SetCompressor /SOLID lzma
; The files' times are not kept, so that the installer is made of the files' bytes alone
; and two builds of one commit give the same installer; an installed file has the time
; of its installation.
SetDateSave off
ManifestDPIAware true
ManifestSupportedOS Win10

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=3082 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=3082 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=3082 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=3082 "FileDescription" "Instalación de ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=3082 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=3082 "LegalCopyright" "© 2026 ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_WELCOMEPAGE_TEXT "Este asistente instalará ${PRODUCT} ${VERSION} para su usuario de Windows; no hacen falta permisos de administrador.$\r$\n$\r$\nLos datos del programa quedan en la carpeta Documentos\Quelvaro. Si ya tiene una versión anterior instalada, se reemplaza el programa y los datos quedan como están.$\r$\n$\r$\n$_CLICK"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Abrir ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Se quitará ${PRODUCT} de este equipo. La carpeta de datos Documentos\Quelvaro y sus archivos no se borran."

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

Function .onInit
  SetShellVarContext current
  ${IfNot} ${RunningX64}
  ${OrIfNot} ${AtLeastWin10}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} necesita Windows 10 u 11 de 64 bits." /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; A data file that the program opens without a word, as it has no record yet.
!macro EmptyDataFile NAME
  FileOpen $1 "${DATA_FOLDER}\${NAME}" w
  FileClose $1
!macroend

Section "${PRODUCT} (necesario)" SecProgram
  SectionIn RO

  ; An earlier installation: its own uninstaller removes the files it put, in place
  ; (_?=), and is waited for; it never touches the data folder.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\${UNINSTALLER}"
    DetailPrint "Se quita la versión anterior de $0"
    ExecWait '"$0\${UNINSTALLER}" /S _?=$0'
    Delete "$0\${UNINSTALLER}"
    RMDir "$0"
  ${EndIf}

  !insertmacro InstallFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; A new data folder gets the five data files, empty: its first start shows no
  ; message about missing files. A folder that is there already is left as it is.
  ${IfNot} ${FileExists} "${DATA_FOLDER}\*.*"
    CreateDirectory "${DATA_FOLDER}"
    !insertmacro EmptyDataFile "clientes.dat"
    !insertmacro EmptyDataFile "productos.dat"
    !insertmacro EmptyDataFile "proveedores.dat"
    !insertmacro EmptyDataFile "ventas.dat"
    !insertmacro EmptyDataFile "detalleventas.dat"
  ${EndIf}

  ; The folder set just before a shortcut is made is its "Iniciar en": the program keeps
  ; its data in the folder it is started from.
  SetOutPath "${DATA_FOLDER}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0 SW_SHOWNORMAL "" "${DESCRIPTION}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Comments" "${DESCRIPTION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\${PROGRAM}",0'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${BUNDLE_SIZE_KB}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Acceso directo en el escritorio" SecDesktop
  SetOutPath "${DATA_FOLDER}"
  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0 SW_SHOWNORMAL "" "${DESCRIPTION}"
SectionEnd

Function StartProgram
  SetOutPath "${DATA_FOLDER}"
  Exec '"$INSTDIR\${PROGRAM}"'
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  !insertmacro UninstallFiles
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when empty: data files that someone kept beside the program stay.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
