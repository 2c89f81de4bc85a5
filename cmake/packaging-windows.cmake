# The Windows installers (cpack -G NSIS in a Windows build directory):
# quillmar-<version>-win64.exe and -win32.exe. Each installs quillmar.exe (the
# dialog), quillmar-cli.exe and the simulated driver library into bin\ below
# its Program Files (the 64-bit one below the 64-bit folder, the 32-bit one
# below "Program Files (x86)" on 64-bit Windows), with a Start-menu entry for
# the dialog and an uninstaller; it offers to put bin\ on the PATH and
# installs without questions with /S.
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
# A Start-menu entry for the dialog program, bin\quillmar.exe.
set(CPACK_PACKAGE_EXECUTABLES quillmar quillmar)
# The installer's options page asks whether to add bin\ to the PATH.
set(CPACK_NSIS_MODIFY_PATH ON)
# Left off: run before an install, an uninstaller that is gone stops a silent
# install on a modal "Uninstall failed." box. The same width installed again
# replaces its files and entry in place.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL OFF)

# Version information on the installer itself; the 64-bit one is a 64-bit
# program, so that it installs below the 64-bit Program Files and writes the
# 64-bit registry view.
# (NSIS strings in single quotes: CPack passes double ones on badly.)
set(defines "
  VIProductVersion ${PROJECT_VERSION}.0
  VIFileVersion ${PROJECT_VERSION}.0
  VIAddVersionKey /LANG=0 ProductName 'quillmar (${bits}-bit)'
  VIAddVersionKey /LANG=0 ProductVersion ${PROJECT_VERSION}
  VIAddVersionKey /LANG=0 FileVersion ${PROJECT_VERSION}
  VIAddVersionKey /LANG=0 FileDescription 'quillmar ${PROJECT_VERSION} (${bits}-bit) installer'
  VIAddVersionKey /LANG=0 CompanyName quillmar
  VIAddVersionKey /LANG=0 LegalCopyright 'MIT licence'")
if(bits EQUAL 64)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_DEFINES "Target amd64-unicode${defines}")
else()
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
  set(CPACK_NSIS_DEFINES "${defines}")
endif()
include(CPack)
