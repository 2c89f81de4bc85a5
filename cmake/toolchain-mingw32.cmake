# Cross build for 32-bit Windows (i686-w64-mingw32).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QUILLMAR_MINGW_TRIPLE i686-w64-mingw32)
# SSE2 arithmetic, as the 64-bit build has: the x87 unit's extended precision
# rounds a double twice, and the number code relies on one rounding (it
# checks FLT_EVAL_METHOD). Every CPU that runs Windows 10 has SSE2.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
# Up to 4 GiB of address space on 64-bit Windows rather than 2: a large
# database is read whole there.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--large-address-aware")
