# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread and Qt's threads need). Used for the static Qt build (scripts/build-windows-qt.sh)
# and, through the qt.toolchain.cmake that Qt build installs, for the project itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARNIK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARNIK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNIK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNIK_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW tree (and the prefixes a build adds), programs
# from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TARNIK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's pkg-config would hand the Linux libraries' flags to a Windows build; this one
# sees only what is installed for MinGW.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${TARNIK_MINGW_TRIPLET}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
