# Cross-building for 32-bit ARM Linux (Debian's armhf, as the 32-bit
# Raspberry Pi OS runs on a Raspberry Pi 2, 3 or Zero 2) with Debian's cross
# toolchain (crossbuild-essential-armhf), over Debian's armhf libraries
# installed beside the machine's own through multiarch. What is built runs
# under Debian's user-mode QEMU, with the armhf libraries found under / as
# a Raspberry Pi would have them: CMake runs the tests, and the programs the
# build itself runs (the icon generator), through it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(PKG_CONFIG_EXECUTABLE arm-linux-gnueabihf-pkg-config CACHE FILEPATH "pkg-config for armhf")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /)
# Debian's name for the architecture, for its packages.
set(PELMORA_DEBIAN_ARCH armhf)
