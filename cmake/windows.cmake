# What the Windows builds add. Platform code is chosen per file in each
# layer's CMakeLists.txt; here are the settings every target shares.

# Our own declarations of the Windows API come from <windows.h>; keep it small
# and keep its min/max macros away from std::min.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)

# Test programs run under Wine's 64-bit loader, in a prefix of the build's own.
# Debian puts no wine64 on the path: the loader lives in Wine's library folder.
# 32-bit programs cannot run on hosts without IA-32 emulation, so the 32-bit
# build has no emulator and builds no tests.
if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND CMAKE_HOST_UNIX)
  find_program(QUILLMAR_WINE64 NAMES wine64
    PATHS /usr/lib/wine /usr/lib64/wine /usr/lib/x86_64-linux-gnu/wine
    NO_CMAKE_FIND_ROOT_PATH)
  set(QUILLMAR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH
    "The Wine prefix the tests run in")
  if(QUILLMAR_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR
      env WINEDEBUG=-all WINEPREFIX=${QUILLMAR_WINEPREFIX} ${QUILLMAR_WINE64})
  elseif(QUILLMAR_BUILD_TESTS)
    message(WARNING "wine64 not found: the tests cannot run (scripts/install-deps.sh installs it)")
  endif()
endif()
