# What the Debian cross toolchains share; each toolchain file sets
# CROSS_TRIPLET, CROSS_PROCESSOR and CROSS_EMULATOR and includes this one.
# moc, rcc and uic come from the host's qt6-base-dev-tools. Tests run under
# the qemu-user emulator, which CTest calls for every test binary.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CROSS_PROCESSOR})
set(CMAKE_LIBRARY_ARCHITECTURE ${CROSS_TRIPLET})

set(CMAKE_C_COMPILER ${CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLET}-g++)

# Debian keeps multiarch libraries and their CMake packages under the
# system's own folders, so the root "/" must be searched too.
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLET} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's Qt tools, not the target's: their CMake packages are in the
# build machine's own multiarch folder, whatever that machine is.
execute_process(COMMAND dpkg-architecture -qDEB_BUILD_MULTIARCH
                OUTPUT_VARIABLE host_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET RESULT_VARIABLE host_multiarch_failed)
if(host_multiarch_failed OR NOT host_multiarch)
    message(FATAL_ERROR "dpkg-architecture (package dpkg-dev) did not name the build machine's multiarch folder")
endif()
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${host_multiarch}/cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_EMULATOR};-L;/)
