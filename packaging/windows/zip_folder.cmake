# Zips a folder with its files in one order, sorted by path (not the order
# the file system happens to list them in), each dated at SOURCE_DATE (when
# given): the same folder gives the same zip.
#   cmake -DFOLDER=name -DZIP=file.zip [-DSOURCE_DATE=...] -P zip_folder.cmake
#   (run in the folder that holds FOLDER)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${CMAKE_CURRENT_BINARY_DIR} ${FOLDER}/*)
list(SORT files)
set(mtime "")
if(SOURCE_DATE)
  set(mtime "--mtime=${SOURCE_DATE}")
endif()
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${mtime} -- ${files}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not make ${ZIP}")
endif()
