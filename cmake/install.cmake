# Installing (`make install`, `cmake --install`): the programs into bin/, the PostgreSQL
# engine's module into lib/ov/, the installation data into share/ov/ (where an installed
# ovsetup finds it, ../share/ov beside itself) and the manual pages (man/) into
# share/man/man1/. `make package` builds a Debian package of the
# same files through CPack, its library dependencies found by dpkg-shlibdeps.
install(TARGETS ov ovmain ovsetup ovfile ovkeys RUNTIME DESTINATION bin)
install(TARGETS ovmailgate RUNTIME DESTINATION bin)
# The PostgreSQL engine's module, which a program loads from ../lib/ov beside it. The
# programs have no run path (CMake would leave an empty entry in the build tree's, which
# searches the current directory): in the build tree they find the module through src/lib
# and tools/lib, links to lib.
install(TARGETS ov_postgresql LIBRARY DESTINATION lib/ov)
set_target_properties(ov ovmain ovsetup ovfile ovkeys ovmailgate PROPERTIES SKIP_BUILD_RPATH ON)
foreach(dir src tools)
  file(CREATE_LINK ${PROJECT_BINARY_DIR}/lib ${PROJECT_BINARY_DIR}/${dir}/lib SYMBOLIC)
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION share/ov)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ov)
set(CPACK_PACKAGE_VENDOR "the ov developers")
set(CPACK_PACKAGE_CONTACT "the ov developers <ov@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "contact and sales-activity manager for the terminal")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
