# Every text of orvina-cli has a finished Czech translation: lupdate reads the program's sources
# into a copy of the translation file, lrelease then must find nothing new and nothing unfinished.
# Texts.h holds no text outside the translation (a QStringLiteral there would print English in a
# Czech run). Run as: cmake -DLUPDATE=... -DLRELEASE=... -DSOURCE_DIR=src/cli -DWORK_DIR=... -P
file(MAKE_DIRECTORY "${WORK_DIR}")
set(copy "${WORK_DIR}/orvina-cli_cs.ts")
file(COPY_FILE "${SOURCE_DIR}/translations/orvina-cli_cs.ts" "${copy}")
file(GLOB sources "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
execute_process(COMMAND "${LUPDATE}" -no-obsolete -locations none ${sources} -ts "${copy}"
                OUTPUT_VARIABLE updated ERROR_VARIABLE updated RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT updated MATCHES "\\(0 new and ")
  message(FATAL_ERROR "Texts without an entry in translations/orvina-cli_cs.ts (run the target update_translations "
                      "and translate them):\n${updated}")
endif()
file(READ "${copy}" ts)
if(ts MATCHES "type=\"unfinished\"|<translation></translation>|<numerusform></numerusform>|type=\"vanished\"")
  message(FATAL_ERROR "Unfinished translations in translations/orvina-cli_cs.ts")
endif()
execute_process(COMMAND "${LRELEASE}" "${copy}" -qm "${WORK_DIR}/orvina-cli_cs.qm"
                OUTPUT_VARIABLE released ERROR_VARIABLE released RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT released MATCHES " and 0 unfinished\\)")
  message(FATAL_ERROR "lrelease: ${released}")
endif()
file(READ "${SOURCE_DIR}/Texts.h" texts)
if(texts MATCHES "QStringLiteral")
  message(FATAL_ERROR "Texts.h has a text outside the translation: write it as QT_TRANSLATE_NOOP(\"orvina-cli\", ...)")
endif()
message(STATUS "${released}")
