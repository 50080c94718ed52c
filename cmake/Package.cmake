# The Debian package, built with `cpack -G DEB` in the build folder: both programs, their
# manual pages and bash completion, and the window's desktop entry, file type, metainfo and
# icons. The packages it depends on are worked out from the programs by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME quarnet)
set(CPACK_PACKAGE_VENDOR "The Quarnet developers")
set(CPACK_PACKAGE_CONTACT "The Quarnet developers <quarnet@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quarnet.example.org")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "look into Ali3329 firmware images and cut out their blocks")
# Lines of at most 80 columns, as Debian's control file wants them (lintian checks).
set(CPACK_PACKAGE_DESCRIPTION "Quarnet opens firmware images of devices built on Ali3329-series CPUs.\n\
It shows the size of the file, the device's CPU and type and the chain of\n\
blocks inside the image, a block's version and date, and it cuts single\n\
blocks out into files.\n\
.\n\
quarnet is the window; quarnet-cli does the same from the command line for\n\
scripts and batches, and compares two images block by block.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
# A font with the control pictures (U+2400 to U+2426), which the window draws for control
# bytes in an image's texts: without one they all show as the same empty box.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-symbola")
# What Debian asks of every package beside its programs, checked by lintian in
# scripts/check-package: the copyright, the changelog (gzip -9n, so that the same tree
# gives the same package), and the overrides of what lintian reports but is deliberate.
include(GNUInstallDirs)
set(QUARNET_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND sh -c "gzip -9nc < \"$1\" > \"$2\"" sh ${CMAKE_BINARY_DIR}/package/changelog ${CMAKE_BINARY_DIR}/package/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog
  COMMENT "Compressing the package's changelog"
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
        DESTINATION ${QUARNET_DOC_DIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/package/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})

include(CPack)

# Everything the install and the package take, and nothing else (no tests, no benchmarks):
# run.sh builds it, so that `cmake --install` and cpack work on its build with no other
# step. An installed target goes here too.
add_custom_target(installed_files)
add_dependencies(installed_files quarnet-cli quarnet_map_module man_pages package_changelog)
if(QUARNET_BUILD_GUI)
  add_dependencies(installed_files quarnet)
endif()
