# Installs the build into a scratch DESTDIR with the prefix /usr and checks
# the installed files, the host's link and the installed programs.
cmake_minimum_required(VERSION 3.25)

function(fail message)
  message(FATAL_ERROR "${message}")
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(dest "${WORK_DIR}/dest")
set(ENV{DESTDIR} "${dest}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /usr
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
unset(ENV{DESTDIR})
if(NOT status EQUAL 0)
  fail("cmake --install failed:\n${output}")
endif()

set(root "${dest}/usr")
foreach(path bin/velmora bin/velmora-config share/xscreensaver/config/velmora.xml
             share/man/man6/velmora.6 share/applications/velmora.desktop)
  if(NOT EXISTS "${root}/${path}")
    fail("missing after install: ${path}")
  endif()
endforeach()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${dest}" "${dest}/*")
foreach(path ${installed})
  if(NOT path MATCHES "^usr/")
    fail("installed outside the prefix: ${path}")
  endif()
endforeach()

# The host's program is a relative link that resolves to the installed show.
set(link "${root}/libexec/xscreensaver/velmora")
if(NOT IS_SYMLINK "${link}")
  fail("libexec/xscreensaver/velmora is not a link")
endif()
file(READ_SYMLINK "${link}" target)
if(IS_ABSOLUTE "${target}")
  fail("the host's link is absolute: ${target}")
endif()
file(REAL_PATH "${link}" resolved)
file(REAL_PATH "${root}/bin/velmora" show)
if(NOT resolved STREQUAL show)
  fail("the host's link resolves to ${resolved}, not ${show}")
endif()

file(READ "${SOURCE_DIR}/share/xscreensaver/config/velmora.xml" sourceXml)
file(READ "${root}/share/xscreensaver/config/velmora.xml" installedXml)
if(NOT sourceXml STREQUAL installedXml)
  fail("the installed velmora.xml differs from the source")
endif()

# The installed programs: a bad option ends with status 2 and one line; the
# settings tool writes the store under XDG_CONFIG_HOME.
execute_process(COMMAND "${link}" --water-type 5
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 2 OR NOT err STREQUAL "velmora: bad value \"5\" for --water-type: accepted 0 to 2\n")
  fail("velmora --water-type 5: status ${status}, said: ${err}")
endif()
set(ENV{XDG_CONFIG_HOME} "${WORK_DIR}/config")
execute_process(COMMAND "${root}/bin/velmora-config" set WaterType 0
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  fail("velmora-config set WaterType 0: status ${status}: ${err}")
endif()
file(READ "${WORK_DIR}/config/velmora/HKEY_CURRENT_USER.reg" store)
if(NOT store MATCHES "\"WaterType\"=\"2: 0\"")
  fail("the store does not hold WaterType 0:\n${store}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
