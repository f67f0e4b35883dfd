# Installing the programs: both live with their data in ${TOLMO_INSTALL_PROGRAM_DIR}, where they
# look for it beside their own executable; bin/ holds links to them, the desktop menu an entry.

if(TOLMO_BUILD_IDE)
  set(_tolmo_programs tolmo tolmo3d)
else()
  set(_tolmo_programs tolmo)
endif()
install(CODE "
  set(_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${_bin}\")
  foreach(_program ${_tolmo_programs})
    file(REMOVE \"\${_bin}/\${_program}\")
    file(CREATE_LINK ../${TOLMO_INSTALL_PROGRAM_DIR}/\${_program} \"\${_bin}/\${_program}\" SYMBOLIC)
    message(STATUS \"Installing: \${_bin}/\${_program}\")
  endforeach()
")
if(TOLMO_BUILD_IDE)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/tolmo3d.desktop DESTINATION share/applications)
  # Programs and projects open in the environment from a file manager.
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/tolmo3d-mime.xml DESTINATION share/mime/packages RENAME tolmo3d.xml)
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION share/doc/tolmo3d)

# The Debian package: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolmo3d)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tolmo 3D LOGO")
set(CPACK_PACKAGE_CONTACT "Tolmo 3D LOGO <tolmo3d@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tolmo 3D LOGO - nauka programowania w języku Logo z żółwiem 3D")
set(CPACK_PACKAGE_DESCRIPTION "Środowisko programowania dla uczniów: polskie Logo, żółw rysujący linie \
i wypełnione wielokąty w trójwymiarowej scenie, edytor z uruchamianiem krok po kroku, przykłady, \
materiały i pomoc. Zawiera też program wiersza poleceń tolmo.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package carries the programs without their debugging information.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; what they load at run time is named here:
# the drivers that draw with OpenGL, Qt's Polish texts for its own dialogs and a font with the
# Polish letters.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libegl-mesa0, libgif7, libimagequant0, qt6-translations-l10n, libjs-three")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)

# The install test: a fresh install into a temporary folder must run by itself.
if(TOLMO_BUILD_IDE)
  add_test(NAME install_runs_from_prefix
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DPREFIX=${CMAKE_BINARY_DIR}/install-test
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_DIR}/InstallTest.cmake)
  set_tests_properties(install_runs_from_prefix PROPERTIES TIMEOUT 120)
endif()
