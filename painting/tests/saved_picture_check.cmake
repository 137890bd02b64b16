# Runs the picture round trip of TESTS (a test program), which copies the
# picture it saved to PICTURE, then lists that picture with the archive
# tool QRVK and compares the type and id of every resource, in the order
# listed, with the file EXPECTED. The rest of each line is left out: the
# sizes depend on the image codecs.
file(REMOVE ${PICTURE})
set(ENV{DAUBERY_SAVED_PICTURE} ${PICTURE})
execute_process(COMMAND ${TESTS} --gtest_filter=PictureRoundTrip.*
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${PICTURE})
  message(FATAL_ERROR "the round trip failed (${rc}):\n${out}${err}")
endif()
execute_process(COMMAND ${QRVK} list ${PICTURE} RESULT_VARIABLE rc OUTPUT_VARIABLE listing
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "qrvk list failed (${rc}): ${err}")
endif()
string(REGEX REPLACE "([^ \n]+) +([-0-9]+)[^\n]*\n" "\\1 \\2\n" resources "${listing}")
file(READ ${EXPECTED} expected)
if(NOT resources STREQUAL expected)
  message(FATAL_ERROR "qrvk listed:\n${listing}\nexpected:\n${expected}")
endif()
