# Cross-building the Windows programs on Debian with mingw-w64 (g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The programs link statically (libstdc++, libgcc, winpthread), so they need no DLLs beside
# them, and the tests run under Wine through ctest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUARNET_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix thread model: std::thread, which the recompression and the flush of unpacked
# files use.
set(CMAKE_C_COMPILER ${QUARNET_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUARNET_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUARNET_MINGW_TRIPLET}-windres)

# Libraries and headers for the target only come from the mingw tree (zlib from
# libz-mingw-w64-dev, say); programs to run during the build come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QUARNET_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Windows 10 and later: CNG, CreateSymbolicLinkW's unprivileged flag, FILE_ID_INFO.
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 -DUNICODE -D_UNICODE")

# ctest starts the cross-built tests under Wine, in a Wine prefix of the build's own (its
# first start makes it, in 10 to 20 s; `wineserver -k` with the same WINEPREFIX ends it).
find_program(QUARNET_WINE wine)
if(QUARNET_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wine ${QUARNET_WINE})
endif()
