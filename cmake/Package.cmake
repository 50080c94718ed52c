# The Debian package, built with `cpack -G DEB` in the build folder: both programs, their
# manual pages and bash completion, and the window's desktop entry, file type, metainfo and
# icons. The packages it depends on are worked out from the programs by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME quarnet)
set(CPACK_PACKAGE_VENDOR "The Quarnet developers")
set(CPACK_PACKAGE_CONTACT "The Quarnet developers <quarnet@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quarnet.example.org")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "look into Ali3329 firmware images and cut out their blocks")
set(CPACK_PACKAGE_DESCRIPTION "Quarnet opens firmware images of devices built on Ali3329-series CPUs. \
It shows the size of the file, the device's CPU and type and the chain of blocks inside the image, \
a block's version and date, and it cuts single blocks out into files.\n\
quarnet is the window; quarnet-cli does the same from the command line for scripts and batches, \
and compares two images block by block.")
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
include(CPack)
