# Installing cellform as a desktop application (`cmake --install build [--prefix P]`): the programs, the
# window's menu entry and icon, manual pages, bash completion for cellform-cli, the sample and the
# standard benchmark matrices; and a Debian package of the same files (`cpack -G DEB` in the build
# folder). The Python module's rules are in python/CMakeLists.txt.
include(GNUInstallDirs)

install(TARGETS cellform-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
# The proof engine, which the programs and the Python module load from here on their first proof.
install(TARGETS cellform_prove_module LIBRARY DESTINATION ${CELLFORM_MODULE_INSTALL_DIR} COMPONENT programs)
# The PNG writer, which cellform-cli and the Python module load from here on their first PNG picture.
if(CELLFORM_BUILD_QT)
  install(TARGETS cellform_png LIBRARY DESTINATION ${CELLFORM_MODULE_INSTALL_DIR} COMPONENT programs)
endif()
install(FILES packaging/cellform-cli.bash RENAME cellform-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT programs)
install(FILES data/sample_5x7.txt data/sample_5x7_solution.txt data/sample_6x8_grid.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/cellform COMPONENT data)
install(DIRECTORY data/instances data/routings DESTINATION ${CMAKE_INSTALL_DATADIR}/cellform COMPONENT data)

if(CELLFORM_BUILD_QT)
  install(TARGETS cellform RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)
  install(FILES data/desktop/cellform.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT programs)
  set(CELLFORM_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES data/desktop/cellform.svg DESTINATION ${CELLFORM_ICON_DIR}/scalable/apps COMPONENT programs)
  # The PNG sizes of the icon, drawn from the SVG for desktops and menus that do not scale SVG icons.
  find_program(CELLFORM_RSVG_CONVERT rsvg-convert)
  if(CELLFORM_RSVG_CONVERT)
    set(icons "")
    foreach(size 16 24 32 48 64 128 256)
      set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/cellform.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
        COMMAND ${CELLFORM_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PROJECT_SOURCE_DIR}/data/desktop/cellform.svg
        DEPENDS data/desktop/cellform.svg
        VERBATIM)
      list(APPEND icons ${png})
      install(FILES ${png} DESTINATION ${CELLFORM_ICON_DIR}/${size}x${size}/apps COMPONENT programs)
    endforeach()
    add_custom_target(cellform_icons ALL DEPENDS ${icons})
  else()
    message(WARNING "rsvg-convert (Debian package librsvg2-bin) not found: the icon is installed as SVG only")
  endif()
endif()

# Manual pages made from the programs' --help by help2man.
find_program(CELLFORM_HELP2MAN help2man)
find_program(CELLFORM_GZIP gzip)
if(CELLFORM_HELP2MAN AND CELLFORM_GZIP)
  set(man_programs cellform-cli)
  set(window_argument "")
  if(CELLFORM_BUILD_QT)
    list(APPEND man_programs cellform)
    set(window_argument -DWINDOW=$<TARGET_FILE:cellform>)
  endif()
  set(man_dir ${CMAKE_BINARY_DIR}/man)
  add_custom_command(OUTPUT ${man_dir}/cellform-cli.1.gz
    COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${CELLFORM_HELP2MAN} -DGZIP=${CELLFORM_GZIP}
            -DCLI=$<TARGET_FILE:cellform-cli> ${window_argument} -DOUT=${man_dir}
            -P ${PROJECT_SOURCE_DIR}/cmake/manpages.cmake
    DEPENDS ${man_programs} cmake/manpages.cmake
    COMMENT "Manual pages from the programs' --help"
    VERBATIM)
  add_custom_target(cellform_manpages ALL DEPENDS ${man_dir}/cellform-cli.1.gz)
  install(DIRECTORY ${man_dir}/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
else()
  message(WARNING "help2man (Debian package help2man) or gzip not found: no manual pages")
endif()

# Installs into a temporary prefix and runs the installed programs and module from there.
add_test(NAME install
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
          $<BOOL:${CELLFORM_BUILD_QT}> $<IF:$<BOOL:${CELLFORM_BUILD_PYTHON}>,${Python3_EXECUTABLE},->)
set_tests_properties(install PROPERTIES TIMEOUT 120)

# The Debian package: every component but `python`, whose place below /usr/local suits `cmake
# --install`; the package holds the module in `python_debian`, where Debian's python3 finds it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cellform)
set(CPACK_PACKAGE_VENDOR "cellform")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "machine-part cell formation for group technology")
set(CELLFORM_PACKAGE_MAINTAINER "cellform developers <cellform@example.org>" CACHE STRING
  "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CELLFORM_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION
  "cellform groups the machines of a shop into cells and the parts into families,
so that each family is made in its own cell, measured by grouping efficacy. It
has a desktop window (cellform), a headless program for batch work
(cellform-cli) and a Python module (cellform), with sample matrices and the
standard benchmark matrices in /usr/share/cellform.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Dependencies: the shared libraries the programs and the module link, found by dpkg-shlibdeps; the
# interpreter the module was built for and numpy, which the module imports.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's labels are Traditional Chinese: a font that has them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL programs data)
if(CELLFORM_BUILD_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python_debian)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CELLFORM_PYTHON_PACKAGE_DEPENDS}")
endif()
include(CPack)
