# cpack -G DEB: a Debian package of the three programs with the desktop program's menu entry and
# icon. The library dependencies are read from the programs themselves (dpkg-shlibdeps), so the
# package asks for exactly the Qt and C++ libraries this build links against.
set(CPACK_PACKAGE_NAME vextor-configurator)
set(CPACK_PACKAGE_VENDOR "Vextor Configurator developers")
set(CPACK_PACKAGE_CONTACT "maintainers <maintainers@users.noreply.c-seed-3f79255d.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "commissioning tool for Vextor process controllers on RS-485")
# Debian shows each line as it stands: every one within 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Sets up Vextor process controllers for building services over an RS-485
line: a project of controllers, their configuration, event log, live inputs
and outputs and direct service. Includes vextorctl for scripted work and
vextor-sim, a virtual controller for training and tests.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Packaged apart from the sources (not a native Debian package): revision 1 of the version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The Russian texts of Qt's own dialogs (the file dialogs' buttons) come from Qt's translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")

# What Debian asks of every package beside the programs: the copyright file, the changelog
# (compressed the way dpkg expects, without a time stamp) and a manual page for each program. The
# manual pages are made from the programs' own --help and --version at build time (help2man), so
# they cannot fall behind the options.
set(vextor_doc ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${vextor_doc})
# The checks the package cannot meet honestly, each with the reason beside it.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ${CPACK_PACKAGE_NAME})
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
                   COMMAND gzip -9nfk ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian)
set(vextor_package_files ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz DESTINATION ${vextor_doc})

find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(vextor_man_names_vextorctl "scripted access to one Vextor controller on RS-485")
  set(vextor_man_names_vextor-sim "a virtual Vextor controller on a pseudo-terminal")
  set(vextor_man_names_vextor-configurator "commissioning tool for Vextor process controllers")
  foreach(program ${VEXTOR_INSTALL_TARGETS})
    set(page ${CMAKE_BINARY_DIR}/packaging/${program}.1)
    # No display is needed: every program answers --help and --version before opening one.
    add_custom_command(OUTPUT ${page}.gz
                       # A sanitizer build's leak report at exit would fail the page.
                       COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0
                               ${HELP2MAN} --no-info --no-discard-stderr --section=1
                               "--name=${vextor_man_names_${program}}" --output=${page} $<TARGET_FILE:${program}>
                       COMMAND gzip -9nf ${page}
                       DEPENDS ${program} VERBATIM)
    list(APPEND vextor_package_files ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
else()
  message(WARNING "help2man not found: the package and the install get no manual pages")
endif()
add_custom_target(vextor_package_files ALL DEPENDS ${vextor_package_files})
install(FILES ${VEXTORCTL_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME vextorctl)
include(CPack)
