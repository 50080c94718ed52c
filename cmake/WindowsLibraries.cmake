# The libraries of the Windows build. Debian ships no mingw builds of CLI11, RapidJSON,
# nlohmann-json or {fmt}, but all four are header-only (fmt with FMT_HEADER_ONLY): the
# targets here take the host's headers, each library's folder alone, so that the host's
# /usr/include, with the C library's headers, never comes before mingw's. find_package
# for them then finds these targets through CMake's package redirects. GoogleTest is built
# from Debian's sources in /usr/src/googletest. zlib comes from libz-mingw-w64-dev.
set(quarnet_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${quarnet_host_headers})

# name: the find_package name; target: the imported target; folders: under /usr/include.
function(quarnet_host_header_library name target)
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS /usr/include/${folder})
      message(FATAL_ERROR "The Windows build takes ${name}'s headers from /usr/include/${folder}: install its Debian package")
    endif()
    file(CREATE_LINK /usr/include/${folder} ${quarnet_host_headers}/${folder} SYMBOLIC)
  endforeach()
  string(TOLOWER ${name} lower)
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${lower}-config.cmake
"if(NOT TARGET ${target})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${quarnet_host_headers})
endif()
set(RAPIDJSON_INCLUDE_DIRS ${quarnet_host_headers})
")
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${lower}-config-version.cmake
       "set(PACKAGE_VERSION_COMPATIBLE TRUE)\nset(PACKAGE_VERSION_EXACT FALSE)\n")
endfunction()

quarnet_host_header_library(CLI11 CLI11::CLI11 CLI)
quarnet_host_header_library(RapidJSON RapidJSON rapidjson)
quarnet_host_header_library(nlohmann_json nlohmann_json::nlohmann_json nlohmann)
quarnet_host_header_library(fmt fmt::fmt fmt)
# {fmt} compiled into each user rather than linked from a library.
file(APPEND ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/fmt-config.cmake
     "set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)\n")

# liblzma, libbz2 and libzstd, cross-built by scripts/build-windows from Debian's sources
# into one folder; pkg-config there finds only theirs, never the host's.
set(QUARNET_WINDOWS_LIBS "" CACHE PATH "Where scripts/build-windows put the cross-built liblzma, libbz2 and libzstd")
if(QUARNET_WINDOWS_LIBS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${QUARNET_WINDOWS_LIBS})
  set(ENV{PKG_CONFIG_LIBDIR} ${QUARNET_WINDOWS_LIBS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
# liblzma's headers declare its functions as a DLL's unless told it is linked statically.
add_compile_definitions(LZMA_API_STATIC)

# zlib's static archive, not its import library (libz.dll.a sits beside it).
set(ZLIB_USE_STATIC_LIBS ON)

if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # find_package(GTest) in tests/ finds these.
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake "set(GTest_FOUND TRUE)\n")
endif()
