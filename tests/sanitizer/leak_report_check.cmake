# Runs the deliberately leaking program with the project's leak suppressions and checks that
# LeakSanitizer reports each of its leaks. Arguments: -DPROGRAM=<path> -DSUPPRESSIONS=<file>.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
    "LSAN_OPTIONS=suppressions=${SUPPRESSIONS}:print_suppressions=1"
    "QT_QPA_PLATFORM=offscreen"
    ${PROGRAM}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}${err}")
if(NOT out MATCHES "event loop finished")
  message(FATAL_ERROR "the leaking program did not run its event loop to the end (exit ${rc})")
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "LeakSanitizer let a leaking program end successfully")
endif()
foreach(where DeliberateLeakInTimerCallback DeliberateLeakInPaintEvent DeliberateLeakInModalDialogLoop)
  if(NOT err MATCHES "Direct leak of [0-9]+ byte\\(s\\) in 1 object\\(s\\) allocated from:\n[^\n]*operator new[^\n]*\n[^\n]*${where}")
    message(FATAL_ERROR "LeakSanitizer did not report the leak in ${where}: a suppression hides it")
  endif()
endforeach()
