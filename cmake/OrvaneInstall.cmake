# Installation and Debian packaging.
#
# Four components, one Debian package each:
#   runtime  liborvaneparser5     the shared library (named after its SOVERSION)
#   dev      liborvaneparser-dev  headers, the namelink, CMake package, pkg-config file
#   program  orvane               the calculator, its desktop entry, metainfo, icons, manual
#   cli      orvane-cli           the terminal front end, its manual and bash completion
# Configure with -DCMAKE_INSTALL_PREFIX=/usr for packages (GNUInstallDirs then picks the
# multiarch library folder).

include(CMakePackageConfigHelpers)

set(ORVANE_APP_ID io.github.orvane.Orvane)
set(ORVANE_DEB_RELEASE 1)
set(ORVANE_DEB_VERSION ${PROJECT_VERSION}-${ORVANE_DEB_RELEASE})
set(ORVANE_MAINTAINER "The Orvane developers <orvane@users.noreply.github.com>")
# The library has a version of its own: its ABI, not the program's release.
get_target_property(ORVANE_LIBRARY_VERSION OrvaneParser VERSION)
get_target_property(ORVANE_LIBRARY_SOVERSION OrvaneParser SOVERSION)
set(ORVANE_PKG_RUNTIME liborvaneparser${ORVANE_LIBRARY_SOVERSION})
set(ORVANE_PKG_DEV liborvaneparser-dev)
set(ORVANE_PKG_PROGRAM orvane)
set(ORVANE_PKG_CLI orvane-cli)
set(ORVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/OrvaneParser)
set(_orvane_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(_orvane_generated ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${_orvane_generated})

# Debian wants documentation compressed with no timestamp in the header, so the
# packages come out the same from the same sources.
find_program(ORVANE_GZIP gzip REQUIRED)
function(orvane_gzip input output)
  execute_process(COMMAND ${ORVANE_GZIP} -9nc ${input} OUTPUT_FILE ${output} COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
endfunction()
orvane_gzip(${_orvane_packaging}/changelog.Debian ${_orvane_generated}/changelog.Debian.gz)

# Copyright and changelog in each package's own documentation folder.
function(orvane_install_package_docs component package)
  install(FILES ${_orvane_packaging}/copyright ${_orvane_generated}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endfunction()

# ---- The library
install(TARGETS OrvaneParser EXPORT OrvaneParserTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(FILES ${PROJECT_SOURCE_DIR}/OrvaneParser/include/OrvaneParser/OrvaneParser.h
              ${PROJECT_SOURCE_DIR}/OrvaneParser/include/OrvaneParser/OrvaneParserExceptions.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/OrvaneParser COMPONENT dev)
orvane_install_package_docs(runtime ${ORVANE_PKG_RUNTIME})
orvane_install_package_docs(dev ${ORVANE_PKG_DEV})

# CMake package: find_package(OrvaneParser 5) accepts any 5.x.
install(EXPORT OrvaneParserTargets NAMESPACE OrvaneParser:: DESTINATION ${ORVANE_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/OrvaneParserConfig.cmake.in
                              ${_orvane_generated}/OrvaneParserConfig.cmake
                              INSTALL_DESTINATION ${ORVANE_CMAKE_DIR})
write_basic_package_version_file(${_orvane_generated}/OrvaneParserConfigVersion.cmake
                                 VERSION ${ORVANE_LIBRARY_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${_orvane_generated}/OrvaneParserConfig.cmake ${_orvane_generated}/OrvaneParserConfigVersion.cmake
        DESTINATION ${ORVANE_CMAKE_DIR} COMPONENT dev)

# pkg-config file, written when installing so that its prefix is the one
# installed to (cmake --install --prefix, CPack) rather than the configured one.
foreach(_dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
    set(_orvane_pc_${_dir} "${CMAKE_INSTALL_${_dir}}")
  else()
    set(_orvane_pc_${_dir} "\${prefix}/${CMAKE_INSTALL_${_dir}}")
  endif()
endforeach()
install(CODE "
  set(ORVANE_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(ORVANE_PC_LIBDIR [[${_orvane_pc_LIBDIR}]])
  set(ORVANE_PC_INCLUDEDIR [[${_orvane_pc_INCLUDEDIR}]])
  set(PROJECT_VERSION ${ORVANE_LIBRARY_VERSION})
  configure_file([[${CMAKE_CURRENT_LIST_DIR}/orvaneparser.pc.in]] [[${_orvane_generated}/orvaneparser.pc]] @ONLY)
  " COMPONENT dev)
install(FILES ${_orvane_generated}/orvaneparser.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# ---- The program
if(TARGET Orvane)
  # No RPATH in a system library folder (the usual /usr install); elsewhere the
  # program finds the library relative to itself, so the install tree can move.
  list(FIND CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES "${CMAKE_INSTALL_FULL_LIBDIR}" _orvane_system_libdir)
  if(_orvane_system_libdir EQUAL -1 AND NOT CMAKE_INSTALL_FULL_LIBDIR MATCHES "^/usr/lib")
    file(RELATIVE_PATH _orvane_rel ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
    set_target_properties(Orvane PROPERTIES INSTALL_RPATH "$ORIGIN/${_orvane_rel}")
  endif()

  install(TARGETS Orvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  install(FILES ${_orvane_packaging}/${ORVANE_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT program)
  install(FILES ${_orvane_packaging}/${ORVANE_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT program)
  foreach(_size 16 32 48 64 128 256)
    install(FILES ${_orvane_packaging}/icons/${_size}x${_size}/${ORVANE_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${_size}x${_size}/apps COMPONENT program)
  endforeach()
  install(FILES ${_orvane_packaging}/icons/scalable/${ORVANE_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps COMPONENT program)
  orvane_gzip(${_orvane_packaging}/Orvane.1 ${_orvane_generated}/Orvane.1.gz)
  install(FILES ${_orvane_generated}/Orvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
  orvane_install_package_docs(program ${ORVANE_PKG_PROGRAM})
endif()

# ---- The terminal front end
if(TARGET orvane-cli)
  list(FIND CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES "${CMAKE_INSTALL_FULL_LIBDIR}" _orvane_system_libdir)
  if(_orvane_system_libdir EQUAL -1 AND NOT CMAKE_INSTALL_FULL_LIBDIR MATCHES "^/usr/lib")
    file(RELATIVE_PATH _orvane_rel ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
    set_target_properties(orvane-cli PROPERTIES INSTALL_RPATH "$ORIGIN/${_orvane_rel}")
  endif()
  install(TARGETS orvane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
  orvane_gzip(${PROJECT_SOURCE_DIR}/orvane-cli/orvane-cli.1 ${_orvane_generated}/orvane-cli.1.gz)
  install(FILES ${_orvane_generated}/orvane-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
  install(FILES ${PROJECT_SOURCE_DIR}/orvane-cli/orvane-cli.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME orvane-cli COMPONENT cli)
  orvane_install_package_docs(cli ${ORVANE_PKG_CLI})
endif()

# ---- Debian packages: cpack -G DEB
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VENDOR "The Orvane developers")
set(CPACK_PACKAGE_CONTACT "${ORVANE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# CPack puts any summary but its default one in front of every component's
# description; each component below brings its own summary line instead.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Orvane)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
if(TARGET Orvane)
  list(APPEND CPACK_COMPONENTS_ALL program)
endif()
if(TARGET orvane-cli)
  list(APPEND CPACK_COMPONENTS_ALL cli)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ORVANE_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVANE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A shlibs file for the library package (the only one with a shared object).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# dpkg-shlibdeps looks for our own library in the runtime package's staging folder;
# the dependency on it is written by hand below, at the exact version.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${PROJECT_BINARY_DIR}/_CPack_Packages/${CMAKE_SYSTEM_NAME}/DEB/${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}/runtime${CMAKE_INSTALL_FULL_LIBDIR})

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${ORVANE_PKG_RUNTIME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# ldconfig runs through a dpkg trigger; OrvaneDebFixup.cmake removes the ldconfig
# scripts CPack adds on its own.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${_orvane_packaging}/deb/${ORVANE_PKG_RUNTIME}/triggers)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/OrvaneDebFixup.cmake)
set(CPACK_ORVANE_PKG_RUNTIME ${ORVANE_PKG_RUNTIME})
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "expression engine of the Orvane calculator
OrvaneParser evaluates mathematical expressions given as 8-bit text:
decimal numbers, the operators + - * / % ^, factorial and degrees,
parentheses, the constants pi and e, variables, 23 built-in functions
and references to earlier answers. Errors are thrown as exception objects
with a number, a message and the position in the expression.
.
This package contains the shared library.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${ORVANE_PKG_DEV})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${ORVANE_PKG_RUNTIME} (= ${ORVANE_DEB_VERSION})")
set(CPACK_COMPONENT_DEV_DESCRIPTION "expression engine of the Orvane calculator - development files
OrvaneParser evaluates mathematical expressions given as 8-bit text and
reports errors as exception objects with a number, a message and a position.
.
This package contains the C++ headers, the CMake package
(find_package(OrvaneParser)) and the pkg-config file (orvaneparser).")

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME ${ORVANE_PKG_PROGRAM})
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION math)
# The dialogs are laid out in DejaVu Sans.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "${ORVANE_PKG_RUNTIME} (= ${ORVANE_DEB_VERSION}), fonts-dejavu-core")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION "desktop calculator for mathematical expressions
Orvane evaluates an expression typed on one line and shows its value, a
warning or the error with the caret on the faulty spot. Beside the input
it shows the answers computed so far, the variables and the built-in
functions; a double click copies a line into the expression. A plot window
draws the expression as a curve of x, saved as PNG or SVG.")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME ${ORVANE_PKG_CLI})
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION math)
# dpkg-shlibdeps adds the C++ run-time; libedit, which the program loads
# only for a terminal session, and cairo, loaded only to write a plot file,
# are named here. No Qt.
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS "${ORVANE_PKG_RUNTIME} (= ${ORVANE_DEB_VERSION}), libedit2, libcairo2")
set(CPACK_COMPONENT_CLI_DESCRIPTION "calculator for mathematical expressions in a terminal
orvane-cli evaluates expressions with the engine of the Orvane
calculator and prints exactly the result lines the calculator window
shows: from its arguments, one per line from a pipe or a file, or
interactively with line editing, recall and completion of names.
Formats for scripts: the exact value, or JSON Lines. Plots of an
expression in x, drawn in the terminal or written as SVG, PNG or PDF.")

include(CPack)
