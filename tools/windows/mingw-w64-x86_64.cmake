# Cross-building for 64-bit Windows with Debian's MinGW-w64 (GCC 12). The
# -posix compilers: the default win32 thread model has no std::mutex or
# std::thread. PELMORA_WINDOWS_PREFIX names where the libraries built from
# Debian's sources are installed (tools/windows/build-libraries.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT PELMORA_WINDOWS_PREFIX AND DEFINED ENV{PELMORA_WINDOWS_PREFIX})
  set(PELMORA_WINDOWS_PREFIX $ENV{PELMORA_WINDOWS_PREFIX})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELMORA_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${PELMORA_WINDOWS_PREFIX})
set(CMAKE_PREFIX_PATH ${PELMORA_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config looks only at what was built for Windows.
set(ENV{PKG_CONFIG_LIBDIR} "${PELMORA_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
