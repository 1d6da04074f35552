# Third-party libraries of the Windows build, from Debian: libjpeg cross-built
# from the libjpeg-turbo source package (apt-get source, needs deb-src lines),
# GoogleTest from the googletest package's sources.
include(ExternalProject)

set(jpeg_source_dir "")
file(GLOB jpeg_source_dirs LIST_DIRECTORIES true "${VELMORA_WIN_SOURCES}/libjpeg-turbo-*")
foreach(dir IN LISTS jpeg_source_dirs)
  if(IS_DIRECTORY "${dir}" AND EXISTS "${dir}/CMakeLists.txt")
    set(jpeg_source_dir "${dir}")
  endif()
endforeach()
if(NOT jpeg_source_dir)
  file(MAKE_DIRECTORY "${VELMORA_WIN_SOURCES}")
  message(STATUS "Fetching the libjpeg-turbo source package with apt-get source")
  execute_process(COMMAND apt-get source -qq libjpeg-turbo
    WORKING_DIRECTORY "${VELMORA_WIN_SOURCES}" RESULT_VARIABLE fetch_result
    OUTPUT_QUIET)
  file(GLOB jpeg_source_dirs LIST_DIRECTORIES true "${VELMORA_WIN_SOURCES}/libjpeg-turbo-*")
  foreach(dir IN LISTS jpeg_source_dirs)
    if(IS_DIRECTORY "${dir}" AND EXISTS "${dir}/CMakeLists.txt")
      set(jpeg_source_dir "${dir}")
    endif()
  endforeach()
  if(NOT jpeg_source_dir)
    message(FATAL_ERROR "apt-get source libjpeg-turbo failed (${fetch_result}); "
                        "scripts/setup.sh enables the deb-src lines it needs")
  endif()
endif()

set(jpeg_prefix "${CMAKE_BINARY_DIR}/_deps/libjpeg")
set(jpeg_library "${jpeg_prefix}/lib/libjpeg.a")
ExternalProject_Add(libjpeg_cross
  SOURCE_DIR "${jpeg_source_dir}"
  BINARY_DIR "${CMAKE_BINARY_DIR}/_deps/libjpeg-build"
  INSTALL_DIR "${jpeg_prefix}"
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DCMAKE_INSTALL_LIBDIR=lib
    -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    -DWITH_JPEG8=OFF -DWITH_CRT_DLL=ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target jpeg-static
  INSTALL_COMMAND ${CMAKE_COMMAND} -E make_directory <INSTALL_DIR>/lib <INSTALL_DIR>/include
    COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/libjpeg.a <INSTALL_DIR>/lib/
    COMMAND ${CMAKE_COMMAND} -E copy <BINARY_DIR>/jconfig.h <SOURCE_DIR>/jpeglib.h
            <SOURCE_DIR>/jmorecfg.h <SOURCE_DIR>/jerror.h <INSTALL_DIR>/include/
  BUILD_BYPRODUCTS "${jpeg_library}")
file(MAKE_DIRECTORY "${jpeg_prefix}/include")
add_library(JPEG::JPEG STATIC IMPORTED GLOBAL)
set_target_properties(JPEG::JPEG PROPERTIES
  IMPORTED_LOCATION "${jpeg_library}"
  INTERFACE_INCLUDE_DIRECTORIES "${jpeg_prefix}/include")
add_dependencies(JPEG::JPEG libjpeg_cross)

if(VELMORA_WIN_TESTS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/_deps/googletest" EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()
