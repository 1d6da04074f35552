# The Windows build: velmora.scr and its tests, cross-compiled with mingw-w64
# (cmake/mingw-i686.cmake).  The system supplies Direct3D 8, DirectSound,
# DirectDraw, the multimedia functions and Win32; libjpeg is cross-built from
# Debian's libjpeg-turbo source package; the content (images, sounds, scenes)
# comes from a Linux build of the generators, named by VELMORA_HOST_BUILD.

option(VELMORA_WIN_TESTS "Build the Windows unit tests (GoogleTest from /usr/src/googletest)" ON)
set(VELMORA_HOST_BUILD "${PROJECT_SOURCE_DIR}/build" CACHE PATH
    "A Linux build folder whose content/ holds the generated images, sounds and scenes")
set(VELMORA_WIN_SOURCES "${CMAKE_BINARY_DIR}/_sources" CACHE PATH
    "Where Debian source packages for the cross-built libraries are unpacked")

add_compile_options(-mfpmath=sse -msse2)
add_link_options(-static -static-libgcc -static-libstdc++)

include(${CMAKE_CURRENT_LIST_DIR}/WinDependencies.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/WinResources.cmake)

add_subdirectory(platform)
add_subdirectory(storage)
add_subdirectory(Engine/D3DApplication)
add_subdirectory(Engine/GeomEngine)
add_subdirectory(Engine/Effects)
add_subdirectory(sound)
add_subdirectory(app)
if(VELMORA_WIN_TESTS)
  add_subdirectory(tests/windows)
endif()
