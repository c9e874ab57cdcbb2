# Read by cpack when it packs. dpkg-shlibdeps, which computes a Debian
# package's Depends, works for the architecture that DEB_HOST_ARCH names.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(ENV{DEB_HOST_ARCH} "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
endif()
