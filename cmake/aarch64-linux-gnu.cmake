# Cross build for 64-bit ARM Linux (the CPU of the phones) with Debian's cross compiler and the
# arm64 libraries installed beside the host's (multiarch: `scripts/bootstrap arm`). The test
# programs run under qemu's user-mode emulator, which ctest calls for every test.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# GCC fuses multiply-adds on arm64 unless told not to, and the game's float timers would then
# count other frames than on x86-64.
set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")

# Headers are shared (/usr/include), libraries and their CMake and pkg-config files live in the
# arm64 multiarch folders. Programs (javac, pkg-config itself) come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${CMAKE_LIBRARY_ARCHITECTURE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

find_program(STACKYARD_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(STACKYARD_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${STACKYARD_QEMU_AARCH64}")
endif()
