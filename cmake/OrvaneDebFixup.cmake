# Run by CPack after the Debian packages are built (CPACK_POST_BUILD_SCRIPTS).
#
# CPack writes postinst and postrm scripts that call ldconfig into every package
# holding a library under /usr/lib. Debian runs ldconfig through a dpkg trigger
# instead, which the library package declares; this drops the two scripts from
# that package and rebuilds it, keeping its contents and md5sums.
find_program(_dpkg_deb dpkg-deb REQUIRED)
foreach(_deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT _deb MATCHES "/${CPACK_ORVANE_PKG_RUNTIME}_[^/]*\\.deb$")
    continue()
  endif()
  set(_tree ${CPACK_TOPLEVEL_DIRECTORY}/ldconfig-trigger-only)
  file(REMOVE_RECURSE ${_tree})
  execute_process(COMMAND ${_dpkg_deb} --raw-extract ${_deb} ${_tree} COMMAND_ERROR_IS_FATAL ANY)
  if(NOT EXISTS ${_tree}/DEBIAN/triggers)
    message(FATAL_ERROR "${_deb} lacks its ldconfig trigger")
  endif()
  file(REMOVE ${_tree}/DEBIAN/postinst ${_tree}/DEBIAN/postrm)
  execute_process(COMMAND ${_dpkg_deb} --root-owner-group -Zgzip --build ${_tree} ${_deb}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${_tree})
endforeach()
