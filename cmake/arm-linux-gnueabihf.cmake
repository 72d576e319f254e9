# Cross build for the device's processor: 32-bit ARM, hard-float ABI (Debian's armhf).
# The compilers are Debian's g++-arm-linux-gnueabihf; the libraries are the armhf development
# packages installed beside the host's through multiarch (dpkg --add-architecture armhf), so
# headers come from /usr/include/arm-linux-gnueabihf and libraries from
# /usr/lib/arm-linux-gnueabihf. Programs built here run under qemu-arm, which loads them with
# the armhf loader of that multiarch root (/lib/ld-linux-armhf.so.3): ctest runs every test
# program, and every simulator run a test starts, through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# The multiarch root: the armhf loader and libraries are installed under / itself.
set(ARM_SYSROOT "/" CACHE PATH "Root holding the armhf loader and libraries")
find_program(QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_ARM} -L ${ARM_SYSROOT})

# pkg-config reads the armhf .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# GCC's note that the ABI for passing some structures changed in GCC 7.1 concerns only code
# mixed with objects from older compilers; everything here is built by one compiler.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
