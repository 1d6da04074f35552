# velmora_add_resources(TARGET <name> LIST <list file> [DEPENDS <targets>...])
#
# Makes an OBJECT library <name> that links the files named in the list into the
# program and defines the table that FindResourceA searches.  Each line of the
# list is "TYPE ID path"; TYPE and ID are names or decimal numbers; path is
# relative to the list file's folder, absolute, or starts with "@build/" for a
# file made during the build (relative to the top build folder; name the targets
# that make such files in DEPENDS).  Blank lines and lines starting with # are
# skipped.  The files are embedded with the assembler's .incbin; changing one
# rebuilds the library, changing the list reconfigures.  A program links at most
# one such library; without one, FindResourceA finds nothing.
function(velmora_add_resources)
  cmake_parse_arguments(ARG "" "TARGET;LIST" "DEPENDS" ${ARGN})
  if(NOT ARG_TARGET OR NOT ARG_LIST)
    message(FATAL_ERROR "velmora_add_resources needs TARGET and LIST")
  endif()
  get_filename_component(list_file "${ARG_LIST}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(list_dir "${list_file}" DIRECTORY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
  file(STRINGS "${list_file}" lines)

  set(blobs "")
  set(strings "")
  set(entries "")
  set(depends "")
  set(seen "")
  set(count 0)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "^([^ \t]+)[ \t]+([^ \t]+)[ \t]+(.+)$")
      message(FATAL_ERROR "${list_file}: expected \"TYPE ID path\": ${line}")
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(id "${CMAKE_MATCH_2}")
    set(path "${CMAKE_MATCH_3}")
    foreach(field type id)
      if(NOT "${${field}}" MATCHES "^[A-Za-z0-9_]+$")
        message(FATAL_ERROR "${list_file}: bad resource ${field} \"${${field}}\"")
      endif()
    endforeach()
    string(TOUPPER "${type}|${id}" key)
    if(key IN_LIST seen)
      message(FATAL_ERROR "${list_file}: resource ${type} ${id} is listed twice")
    endif()
    list(APPEND seen "${key}")

    set(generated FALSE)
    if(path MATCHES "^@build/(.*)$")
      set(path "${CMAKE_BINARY_DIR}/${CMAKE_MATCH_1}")
      set(generated TRUE)
      set_source_files_properties("${path}" PROPERTIES GENERATED TRUE)
    elseif(NOT IS_ABSOLUTE "${path}")
      set(path "${list_dir}/${path}")
    endif()
    if(NOT generated AND NOT EXISTS "${path}")
      # Skipped until the file exists; the folder's change reconfigures.
      message(WARNING "${list_file}: ${path} does not exist; resource ${type} ${id} left out")
      get_filename_component(missing_dir "${path}" DIRECTORY)
      if(IS_DIRECTORY "${missing_dir}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${missing_dir}")
      endif()
      continue()
    endif()
    list(APPEND depends "${path}")

    string(REPLACE "\\" "\\\\" asm_path "${path}")
    string(REPLACE "\"" "\\\"" asm_path "${asm_path}")
    string(APPEND blobs "  .balign 16\n.Ldata${count}:\n  .incbin \"${asm_path}\"\n.Lend${count}:\n  .byte 0\n")
    if(type MATCHES "^[0-9]+$")
      set(type_ref "0")
      set(type_id "${type}")
    else()
      string(APPEND strings ".Ltype${count}:\n  .asciz \"${type}\"\n")
      set(type_ref ".Ltype${count}")
      set(type_id "0")
    endif()
    if(id MATCHES "^[0-9]+$")
      if(id EQUAL 0 OR id GREATER 65535)
        message(FATAL_ERROR "${list_file}: resource id ${id} is not in 1..65535")
      endif()
      set(name_ref "0")
      set(number "${id}")
    else()
      string(APPEND strings ".Lname${count}:\n  .asciz \"${id}\"\n")
      set(name_ref ".Lname${count}")
      set(number "0")
    endif()
    string(APPEND entries
      "  .quad ${type_ref}, ${name_ref}\n  .long ${type_id}, ${number}\n"
      "  .quad .Ldata${count}\n  .long .Lend${count} - .Ldata${count}, 0\n")
    math(EXPR count "${count} + 1")
  endforeach()

  if(count EQUAL 0)
    set(entries_ref "0")
  else()
    set(entries_ref ".Lentries")
  endif()
  set(asm_file "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}.resources.s")
  file(GENERATE OUTPUT "${asm_file}" CONTENT
"# Generated from ${list_file}: the resources of one program.
  .section .rodata
${blobs}${strings}
  .section .data.rel.ro,\"aw\"
  .balign 8
.Lentries:
${entries}
  .globl velmora_resource_table
  .type velmora_resource_table, %object
  .size velmora_resource_table, 16
velmora_resource_table:
  .long ${count}, 0
  .quad ${entries_ref}
  .section .note.GNU-stack,\"\",%progbits
")
  add_library(${ARG_TARGET} OBJECT "${asm_file}")
  set_source_files_properties("${asm_file}" PROPERTIES OBJECT_DEPENDS "${depends}")
  if(ARG_DEPENDS)
    add_dependencies(${ARG_TARGET} ${ARG_DEPENDS})
  endif()
endfunction()
