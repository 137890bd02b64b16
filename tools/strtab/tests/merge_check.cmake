# Runs strtab on the good sources and checks the merged table's entries.
file(REMOVE ${OUT})
execute_process(COMMAND ${STRTAB} ${OUT} ${SOURCES}/Greetings.strings ${SOURCES}/Localizable.strings
                        "${SOURCES}/File Kinds.strings"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "strtab failed: ${err}")
endif()
file(READ ${OUT} table)
foreach(expected
    "<key>Greetings.Hello</key>\n\t<string>Hello, \"friend\"</string>"
    "<key>Greetings.Multi</key>\n\t<string>one\ntwo\tthree</string>"
    "<key>Greetings.Accent</key>\n\t<string>Zoé and Zoé</string>"
    "<key>Greetings.Emoji</key>\n\t<string>🎨</string>"
    "<key>Greetings.Back</key>\n\t<string>a\\b</string>"
    "<key>File Kinds.Photo</key>\n\t<string>A photo</string>"
    "<key>OK</key>\n\t<string>OK</string>"
    "<key>Untitled</key>")
  string(FIND "${table}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the merged table: ${expected}\n${table}")
  endif()
endforeach()
