# What differs between the packages cpack makes of the one install (CPACK_PROJECT_CONFIG_FILE).
if(CPACK_GENERATOR STREQUAL "TGZ")
  # The release tarball is a prefix of its own, bin/ and share/ at its top, to unpack into one.
  set(CPACK_PACKAGING_INSTALL_PREFIX "/")
endif()
