# Cross-building for 64-bit ARM Linux (Debian's arm64, as Raspberry Pi OS
# runs on a Raspberry Pi) with Debian's cross toolchain
# (crossbuild-essential-arm64), over Debian's arm64 libraries installed
# beside the machine's own through multiarch. What is built runs under
# Debian's user-mode QEMU, with the arm64 libraries found under / as a
# Raspberry Pi would have them: CMake runs the tests, and the programs the
# build itself runs (the icon generator), through it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
# Debian's name for the architecture, for its packages.
set(PELMORA_DEBIAN_ARCH arm64)
