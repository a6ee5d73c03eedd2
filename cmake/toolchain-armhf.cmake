# Cross-building for Debian armhf with Debian's multiarch packages:
#   dpkg --add-architecture armhf
#   apt-get install crossbuild-essential-armhf qt6-base-dev:armhf qemu-user-static
set(CROSS_TRIPLET arm-linux-gnueabihf)
set(CROSS_PROCESSOR arm)
set(CROSS_EMULATOR qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
