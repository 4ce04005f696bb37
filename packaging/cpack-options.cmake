# Read by CPack for each kind of package it makes. The .deb strips its
# program itself, keeping the debug symbols for pelmora-dbgsym; the tarball
# takes a stripped program as it is installed.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_STRIP_FILES ON)
endif()
