# Compiles the help in a clean staging folder and copies the result beside the program.
# chmcmd exits with 0 after most problems (a page listed but missing, a broken link or anchor)
# and only says so in its output, so any warning or error there fails the build.
foreach(var CHMCMD SOURCE_DIR STAGE_DIR FILES PROJECT OUTPUT LOG)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunChmcmd.cmake needs -D${var}=...")
  endif()
endforeach()
string(REPLACE "|" ";" files "${FILES}")

file(REMOVE_RECURSE "${STAGE_DIR}")
file(MAKE_DIRECTORY "${STAGE_DIR}")
foreach(file IN LISTS files)
  file(COPY "${SOURCE_DIR}/${file}" DESTINATION "${STAGE_DIR}")
endforeach()

execute_process(
    COMMAND "${CHMCMD}" "${PROJECT}"
    WORKING_DIRECTORY "${STAGE_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
file(WRITE "${LOG}" "${output}")

get_filename_component(chm_name "${OUTPUT}" NAME)
set(built "${STAGE_DIR}/${chm_name}")
if(NOT result EQUAL 0 OR output MATCHES "(Warning|Error|exception|Can't)")
  message(FATAL_ERROR "chmcmd failed on ${PROJECT} (exit ${result}):\n${output}")
endif()
if(NOT EXISTS "${built}")
  message(FATAL_ERROR "chmcmd did not write ${chm_name}:\n${output}")
endif()
# The four bytes "ITSF" that begin every CHM file.
file(READ "${built}" signature LIMIT 4 HEX)
if(NOT signature STREQUAL "49545346")
  message(FATAL_ERROR "${built} is not a CHM file (no ITSF signature)")
endif()

get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
file(COPY_FILE "${built}" "${OUTPUT}")
