# Installation and the Debian package.
#
# `cmake --install` puts the executables in bin/ and everything the program
# reads beside itself in share/oscview/ (the program finds it there from its
# own location); the desktop entry, the icon, the record file types and the
# manual pages go where a desktop and `man` look for them. The program's
# folder is read only once installed: each user's settings live in
# ~/.config/oscview/.
include(GNUInstallDirs)
set(OSC_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/oscview)

foreach(program oscview osctool)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# install/ as the build lays it out: its folders and files as they are, and
# each panel resource folder <Name>.uir.d joined into <Name>.uir.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/install/ DESTINATION ${OSC_SHARE_DIR}
        PATTERN "*.uir.d" EXCLUDE
        PATTERN ".keep" EXCLUDE)
file(GLOB osc_fragment_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/install/*.uir.d)
foreach(d IN LISTS osc_fragment_dirs)
  get_filename_component(name ${d} NAME)
  string(REGEX REPLACE "\\.d$" "" joined ${name})
  install(FILES ${OSC_RUNTIME_DIR}/${joined} DESTINATION ${OSC_SHARE_DIR})
endforeach()

set(OSC_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${OSC_PACKAGING}/oscview.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${OSC_PACKAGING}/oscview.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${OSC_PACKAGING}/oscview-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME oscview.xml)

# Manual pages, compressed as Debian keeps them.
find_program(OSC_GZIP gzip REQUIRED)
set(osc_man_pages)
foreach(page oscview.1 osctool.1)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${OSC_GZIP} -9nc ${OSC_PACKAGING}/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${OSC_PACKAGING}/${page}
    VERBATIM)
  list(APPEND osc_man_pages ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${osc_man_pages})
install(FILES ${osc_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# cpack -G DEB (scripts/package): the Qt 6 and muparser libraries it needs
# come from dpkg-shlibdeps, so the dependencies name Debian's own packages
# and versions.
set(CPACK_PACKAGE_NAME oscview)
set(CPACK_PACKAGE_VENDOR "oscview developers")
set(CPACK_PACKAGE_CONTACT "oscview developers <oscview@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer and editor of power-system disturbance records")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "oscview opens the records that protection relays and fault recorders capture around a fault "
    "(COMTRADE 1991/1999/2013 .cfg/.dat and .cff, and Qor .osc), shows every channel against a common "
    "time axis, reads values with two cursors, computes phasors, saves records and prints reports. "
    "osctool lists a record's header and exports its samples as CSV.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_GENERATOR DEB)
include(CPack)
