# Cross-building for Debian arm64 with Debian's multiarch packages:
#   dpkg --add-architecture arm64
#   apt-get install crossbuild-essential-arm64 qt6-base-dev:arm64 qemu-user-static
set(CROSS_TRIPLET aarch64-linux-gnu)
set(CROSS_PROCESSOR aarch64)
set(CROSS_EMULATOR qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
