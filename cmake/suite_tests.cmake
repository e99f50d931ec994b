# Run after a test program is linked (cmake -P): lists its tests and writes one CTest entry per
# suite, `<program>/<Suite>`, running the suite's tests in one process. The sanitizer build uses
# it: there each process pays a tenth of a second for the sanitizers' start before its first
# test, and a suite in one process also shows what its tests leave behind for the next.
#   -D PROGRAM=path -D NAME=program name -D OUT=file to write -D ENVIRONMENT=a=1;b=2 -D COST=n
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${errors}")
endif()

string(REPLACE ";" "\\;" environment "${ENVIRONMENT}")
set(script "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suites start in the first column ("Suite.", or "Suite.  # TypeParam = ..."); tests are indented.
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test(\"${NAME}/${suite}\" \"${PROGRAM}\" \"--gtest_filter=${suite}.*\")\n"
      "set_tests_properties(\"${NAME}/${suite}\" PROPERTIES ENVIRONMENT \"${environment}\" COST ${COST})\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
