# Lists ARCHIVE with the archive tool QRVK and compares the listing with the
# file EXPECTED.
execute_process(COMMAND ${QRVK} list ${ARCHIVE} RESULT_VARIABLE rc OUTPUT_VARIABLE listing
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "qrvk list failed (${rc}): ${err}")
endif()
file(READ ${EXPECTED} expected)
if(NOT listing STREQUAL expected)
  message(FATAL_ERROR "qrvk listed:\n${listing}\nexpected:\n${expected}")
endif()
