# Runs a test the browser build compiled for node; says it is skipped when there is none yet.
if(NOT EXISTS ${SCRIPT})
    message("skipped: no ${SCRIPT} (scripts/web-build.sh makes it)")
    return()
endif()
execute_process(COMMAND ${NODE} ${SCRIPT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${SCRIPT} failed (${result})")
endif()
