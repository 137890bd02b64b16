# Runs strtab on one faulty source: it must fail, name the line, and write
# nothing.
file(REMOVE ${OUT})
file(GLOB src ${SOURCE}/*.strings)
execute_process(COMMAND ${STRTAB} ${OUT} ${src} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "strtab accepted ${SOURCE}")
endif()
if(NOT err MATCHES "\\.strings:[0-9]+: |not UTF-8")
  message(FATAL_ERROR "strtab did not name the line: ${err}")
endif()
if(EXISTS ${OUT})
  message(FATAL_ERROR "strtab wrote ${OUT} for a faulty source")
endif()
