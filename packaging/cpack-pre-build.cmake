# Run by CPack once the files to be packaged are staged, before the package
# is made: the program loses the .comment section (the compilers' names), as
# Debian's dh_strip takes it out. The .deb then strips it of its debug
# symbols, which go to pelmora-dbgsym.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*/libexec/pelmora/*")
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_PELMORA_OBJCOPY} --remove-section=.comment --remove-section=.note ${program}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy could not take .comment out of ${program}")
  endif()
endforeach()
