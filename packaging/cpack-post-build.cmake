# Run by CPack once it has made the packages: their bytes must not depend on
# the file system they were made on (packaging/same_bytes_anywhere.py).
find_program(PELMORA_PYTHON3 python3 REQUIRED)
execute_process(COMMAND ${PELMORA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/same_bytes_anywhere.py ${CPACK_PACKAGE_FILES}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the packages could not be made the same on any file system: ${CPACK_PACKAGE_FILES}")
endif()
