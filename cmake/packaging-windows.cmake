# The Windows installer (cpack -G NSIS in a Windows build directory):
# quillmar-<version>-win64.exe or -win32.exe. It installs the tool and the
# driver library into bin\ below Program Files, with an uninstaller, offers
# to put that folder on the PATH, and installs without questions with /S.
set(CPACK_PACKAGE_NAME quillmar)
set(CPACK_PACKAGE_VENDOR quillmar)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "viewer for the card database of the tamrix IVI switch driver")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_INSTALL_DIRECTORY quillmar)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY quillmar)
set(CPACK_NSIS_PACKAGE_NAME "quillmar ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "quillmar ${PROJECT_VERSION}")
# A Start-menu entry for the dialog program, bin\quillmar.exe.
set(CPACK_PACKAGE_EXECUTABLES quillmar quillmar)
# The installer's options page asks whether to add bin\ to the PATH.
set(CPACK_NSIS_MODIFY_PATH ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_PACKAGE_FILE_NAME quillmar-${PROJECT_VERSION}-win64)
  # A 64-bit installer, so that it installs below the 64-bit Program Files
  # and writes the 64-bit registry view.
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
else()
  set(CPACK_PACKAGE_FILE_NAME quillmar-${PROJECT_VERSION}-win32)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
endif()
include(CPack)
