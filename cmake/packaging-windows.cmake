# The Windows installers (cpack -G NSIS in a Windows build directory):
# quillmar-<version>-win64.exe and -win32.exe. Each installs quillmar.exe (the
# dialog), quillmar-cli.exe and the simulated driver library into bin\ below
# its Program Files (the 64-bit one below the 64-bit folder, the 32-bit one
# below "Program Files (x86)" on 64-bit Windows), with a Start-menu entry for
# the dialog and an uninstaller, and installs without questions with /S.
#
# The two are two products to Windows, so that both can be installed side by
# side and neither replaces the other: names, uninstall entries and
# Start-menu folders carry the width. Users of the maker's 32-bit driver need
# the 32-bit one, since a 64-bit program cannot load a 32-bit library.
math(EXPR bits "${CMAKE_SIZEOF_VOID_P} * 8")
set(CPACK_PACKAGE_NAME quillmar)
set(CPACK_PACKAGE_VENDOR quillmar)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "viewer for the card database of the tamrix IVI switch driver")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_FILE_NAME quillmar-${PROJECT_VERSION}-win${bits})
set(CPACK_PACKAGE_INSTALL_DIRECTORY quillmar)
# The uninstall entry's key, and the name Windows lists it under, which the
# Start-menu folder takes too.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY quillmar-win${bits})
set(CPACK_NSIS_PACKAGE_NAME "quillmar ${PROJECT_VERSION} (${bits}-bit)")
set(CPACK_NSIS_DISPLAY_NAME "quillmar ${PROJECT_VERSION} (${bits}-bit)")
# The installed program's icon in the list of installed programs.
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\quillmar.exe")
# A Start-menu entry for the dialog program, bin\quillmar.exe, and the finish
# page's offer to run it.
set(CPACK_PACKAGE_EXECUTABLES quillmar quillmar)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN quillmar.exe)
# No options page: its PATH entry put one width's bin\ (with its own
# tamrix32.dll) on the other width's search path, and its desktop-icon box
# created nothing.
set(CPACK_NSIS_MODIFY_PATH OFF)
# Left off: run before an install, an uninstaller that is gone stops a silent
# install on a modal "Uninstall failed." box. The same width installed again
# replaces its files and entry in place.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL OFF)

# A quillmar of this width still running holds files the installer would
# replace: the programs hold a named mutex while they run (markProgramRunning
# in platform/program_arguments_win32.cpp), and the installer stops before it
# writes anything, with a box when interactive and exit status 2 when silent.
set(QUILLMAR_RUNNING_MUTEX "quillmar-running-win${bits}")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "
  System::Call `kernel32::OpenMutexW(i 0x00100000, i 0, w '${QUILLMAR_RUNNING_MUTEX}') p .r0`
  IntPtrCmp $0 0 quillmar_not_running
    System::Call `kernel32::CloseHandle(p r0)`
    MessageBox MB_OK|MB_ICONSTOP 'quillmar (${bits}-bit) is running. Close it, then run this installer again.' /SD IDOK
    SetErrorLevel 2
    Quit
  quillmar_not_running:")

# Version information on the installer itself (its uninstaller carries the
# same, hence "setup").
# (NSIS strings in single quotes: CPack passes double ones on badly.)
set(CPACK_NSIS_DEFINES "
  VIProductVersion ${PROJECT_VERSION}.0
  VIFileVersion ${PROJECT_VERSION}.0
  VIAddVersionKey /LANG=0 ProductName 'quillmar (${bits}-bit)'
  VIAddVersionKey /LANG=0 ProductVersion ${PROJECT_VERSION}
  VIAddVersionKey /LANG=0 FileVersion ${PROJECT_VERSION}
  VIAddVersionKey /LANG=0 FileDescription 'quillmar ${PROJECT_VERSION} (${bits}-bit) setup'
  VIAddVersionKey /LANG=0 CompanyName quillmar
  VIAddVersionKey /LANG=0 LegalCopyright 'MIT licence'")
# The 64-bit installer is a 64-bit program, so that it installs below the
# 64-bit Program Files and writes the 64-bit registry view. Its target is
# given to makensis before the script (cmake/makensis-amd64.sh): CPack writes
# its defines after InstallDir, and an InstallDir compiled before the Target
# line names "Program Files (x86)" at run time.
if(bits EQUAL 64)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_EXECUTABLE "${PROJECT_SOURCE_DIR}/cmake/makensis-amd64.sh")
else()
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
endif()
include(CPack)
