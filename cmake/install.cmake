# Installing (`make install`, `cmake --install`): the programs into bin/, their modules
# into lib/ov/modules/, the installation data into share/ov/ (where an installed
# ovsetup finds it, ../share/ov beside itself), the manual pages (man/) into share/man/man1/
# and the copyright and changelog into share/doc/ov/. `make package` builds a Debian package
# of the same files through CPack, stripped, its library dependencies found by
# dpkg-shlibdeps. `cmake --install --strip` strips the programs, and every shared object
# installed beside them, as `make install` does.
set(ov_programs ov ovmain ovsetup ovfile ovkeys ovmailgate ovquery ovimport ovtrash ovdedupe
                ovchange ovcounter ovkeep7 ovkeep5 ovkeeptask ovkeepltr)
install(TARGETS ${ov_programs} RUNTIME DESTINATION bin)
# The modules (the PostgreSQL engine, PDF output), which a program loads from
# ../lib/ov/modules beside it (not lib/ov, for which the package would run ldconfig).
install(TARGETS ov_postgresql ov_pdf LIBRARY DESTINATION lib/ov/modules)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION share/ov)

# Who maintains the package: the Debian packager's DEBFULLNAME and DEBEMAIL when they are
# set, else the project's own address.
if(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
  set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(maintainer "ov maintainers <maintainers@users.noreply.c-seed-619ed3c3.example>")
endif()
set(OV_PACKAGE_MAINTAINER "${maintainer}" CACHE STRING
    "Maintainer of the Debian package: Name <address>")

# The changelog in the Debian form, compressed as the manual pages are.
set(package_docs ${PROJECT_BINARY_DIR}/package-docs)
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/changelog.in ${package_docs}/changelog @ONLY)
execute_process(COMMAND gzip -9nf ${package_docs}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/package/copyright ${package_docs}/changelog.gz
        DESTINATION share/doc/ov)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ov)
set(CPACK_PACKAGE_VENDOR "the ov developers")
set(CPACK_PACKAGE_CONTACT "${OV_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "contact and sales-activity manager for the terminal")
# The extended description: the summary's first line is the summary above.
set(CPACK_PACKAGE_DESCRIPTION "Contacts grouped under companies, with user-defined fields
from a data dictionary, activities with follow-ups, activity listings, a
phone dialler, selection criteria, batch tasks, keyboard macros, printing
and e-mail through a gateway, in text screens of 80 x 25 cells in an
ordinary terminal. Record files are SQLite databases, or tables on a
PostgreSQL server that several machines share.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
