# Installing (`make install`, `cmake --install`): the programs into bin/, the installation
# data into share/ov/ (where an installed ovsetup finds it, ../share/ov beside itself) and the
# manual pages (man/) into share/man/man1/. `make package` builds a Debian package of the
# same files through CPack, its library dependencies found by dpkg-shlibdeps.
install(TARGETS ov ovmain ovsetup ovfile ovkeys RUNTIME DESTINATION bin)
install(TARGETS ovmailgate RUNTIME DESTINATION bin)
install(TARGETS ovchange ovcounter ovkeep7 ovkeep5 ovkeeptask ovkeepltr RUNTIME DESTINATION bin)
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
