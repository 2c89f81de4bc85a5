# Manual pages and the Debian package (cpack -G DEB in a build directory).
# The Windows builds make an installer instead.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging-windows.cmake)
  return()
endif()

# One manual page per program, made from its --help and --version by
# help2man, so the options are described once, in the program.
find_program(HELP2MAN_EXECUTABLE help2man)
find_program(GZIP_EXECUTABLE gzip)
if(HELP2MAN_EXECUTABLE AND GZIP_EXECUTABLE)
  set(man_dir ${CMAKE_BINARY_DIR}/man)
  set(man_pages "")
  foreach(program IN ITEMS quillmar quillmar-cli)
    if(NOT TARGET ${program})
      continue()
    endif()
    if(program STREQUAL "quillmar")
      set(summary "show the card database of the tamrix IVI switch driver")
      set(help_option --help)
    else()
      set(summary "show, list, find, fit, diff, check and convert the card database of the tamrix IVI switch driver")
      # Every command's help in full: options, exit status, environment,
      # find's grammar, examples.
      set(help_option --help-all)
    endif()
    set(page ${man_dir}/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
      # --help needs no display; a leftover QT_QPA_PLATFORM would not matter either.
      COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
              ${HELP2MAN_EXECUTABLE} --no-info --section=1 --name=${summary}
              --help-option=${help_option}
              --output=${page} $<TARGET_FILE:${program}>
      COMMAND ${GZIP_EXECUTABLE} -9nf ${page}
      DEPENDS ${program}
      COMMENT "Generating the manual page of ${program}"
      VERBATIM)
    list(APPEND man_pages ${page}.gz)
  endforeach()
  add_custom_target(quillmar_man ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "help2man or gzip not found: no manual pages (scripts/install-deps.sh installs them)")
endif()

# Shell completion of quillmar-cli, where bash-completion and zsh look.
if(TARGET quillmar-cli)
  install(FILES ${PROJECT_SOURCE_DIR}/cli/completion/quillmar-cli.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME quillmar-cli)
  install(FILES ${PROJECT_SOURCE_DIR}/cli/completion/_quillmar-cli
          DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
endif()

set(CPACK_PACKAGE_NAME quillmar)
set(CPACK_PACKAGE_VENDOR quillmar)
set(CPACK_PACKAGE_CONTACT "quillmar maintainers <quillmar@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "viewer for the card database of the tamrix IVI switch driver")
set(CPACK_PACKAGE_DESCRIPTION
  "quillmar lists the cards of the tamrix switch driver's card database, shows the ratings of the selected card and the names of its channels from a simulated driver (libtamrix32.so, included). quillmar-cli shows, checks and converts the same database from a terminal.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quillmar_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# Library dependencies from the binaries; the driver library is opened at run
# time and is the package's own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
