# The libraries quillmar builds on. A native build takes their installed CMake
# packages. A cross build for Windows cannot: the Debian package files of the
# header-only libraries put the host's system include folder on the compile
# line, and Debian's GoogleTest archives are Linux ones. There CLI11 and json
# are imported targets of our own on folders holding only their headers, and
# GoogleTest is built from the sources Debian ships.

if(NOT CMAKE_CROSSCOMPILING)
  find_package(CLI11 REQUIRED)
  find_package(nlohmann_json REQUIRED)
  if(QUILLMAR_BUILD_TESTS)
    find_package(GTest REQUIRED)
  endif()
  return()
endif()

# quillmar_header_only(<target> <header> <folder>): <target> on a copy of the
# host's <folder> (the one holding <header>) alone.
function(quillmar_header_only target header folder)
  find_path(host_include ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT host_include)
    message(FATAL_ERROR "${header} not found in /usr/include (scripts/install-deps.sh installs it)")
  endif()
  set(only ${CMAKE_BINARY_DIR}/third_party/${folder})
  file(COPY ${host_include}/${folder} DESTINATION ${only})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${only})
  unset(host_include CACHE)
endfunction()

quillmar_header_only(CLI11::CLI11 CLI/CLI.hpp CLI)
quillmar_header_only(nlohmann_json::nlohmann_json nlohmann/json.hpp nlohmann)

if(QUILLMAR_BUILD_TESTS)
  set(QUILLMAR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  if(NOT EXISTS ${QUILLMAR_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources not found in ${QUILLMAR_GOOGLETEST_SOURCE} "
                        "(scripts/install-deps.sh installs the googletest package)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QUILLMAR_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest's own build names its targets GTest::gtest and GTest::gmock too.
endif()
