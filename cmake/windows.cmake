# What the Windows builds add. Platform code is chosen per file in each
# layer's CMakeLists.txt; here are the settings every target shares.

# Our own declarations of the Windows API come from <windows.h>; keep it small
# and keep its min/max macros away from std::min.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)

# Test programs run under Wine, in a prefix of the build's own laid out as
# 64-bit Windows: 64-bit programs through Wine's 64-bit loader, 32-bit ones
# through its 32-bit loader (Debian's wine32), as WoW64 runs them. Debian puts
# neither loader on the path: both live in Wine's library folder.
if(CMAKE_HOST_UNIX)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(loader wine64)
  else()
    set(loader wine)
  endif()
  find_program(QUILLMAR_WINE_LOADER NAMES ${loader}
    PATHS /usr/lib/wine /usr/lib64/wine /usr/lib/x86_64-linux-gnu/wine
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  set(QUILLMAR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH
    "The Wine prefix the tests run in")
  if(QUILLMAR_WINE_LOADER)
    set(CMAKE_CROSSCOMPILING_EMULATOR
      env WINEDEBUG=-all WINEPREFIX=${QUILLMAR_WINEPREFIX} ${QUILLMAR_WINE_LOADER})
  elseif(QUILLMAR_BUILD_TESTS)
    message(WARNING "Wine's ${loader} loader not found: the tests cannot run "
      "(scripts/install-deps.sh installs it)")
  endif()
endif()

# quillmar_windows_resources(TARGET DESCRIPTION text [WINDOWED]): version
# information from the project's version for a program or library; a program
# also gets its application manifest (resources/windows/program.manifest.in),
# a WINDOWED one with the common controls' visual styles and per-monitor DPI
# awareness, its dialogs scaling by their templates' dialog units.
function(quillmar_windows_resources target)
  cmake_parse_arguments(ARG "WINDOWED" "DESCRIPTION" "" ${ARGN})
  get_target_property(type ${target} TYPE)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(QUILLMAR_RC_NAME ${name})
  set(QUILLMAR_RC_DESCRIPTION "${ARG_DESCRIPTION}")
  math(EXPR QUILLMAR_RC_BITS "${CMAKE_SIZEOF_VOID_P} * 8")
  set(QUILLMAR_RC_MANIFEST "")
  if(type STREQUAL "EXECUTABLE")
    set(QUILLMAR_RC_FILE ${name}.exe)
    set(QUILLMAR_RC_FILE_TYPE VFT_APP)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      set(QUILLMAR_RC_ARCHITECTURE amd64)
    else()
      set(QUILLMAR_RC_ARCHITECTURE x86)
    endif()
    set(QUILLMAR_RC_WINDOW_SETTINGS "")
    set(QUILLMAR_RC_DEPENDENCIES "")
    if(ARG_WINDOWED)
      set(QUILLMAR_RC_WINDOW_SETTINGS "
      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>
      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, PerMonitor</dpiAwareness>")
      set(QUILLMAR_RC_DEPENDENCIES "
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"
                        processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>
    </dependentAssembly>
  </dependency>")
    endif()
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/resources/windows/program.manifest.in ${manifest} @ONLY)
    # Resource 1 of type 24 (RT_MANIFEST): the manifest Windows reads when it
    # starts the program.
    set(QUILLMAR_RC_MANIFEST "1 24 \"${manifest}\"")
  else()
    set(QUILLMAR_RC_FILE ${name}.dll)
    set(QUILLMAR_RC_FILE_TYPE VFT_DLL)
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/resources/windows/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  if(manifest)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${manifest})
  endif()
endfunction()
