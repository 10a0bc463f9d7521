# Read by ctest (TEST_INCLUDE_FILES): one test a GoogleTest suite, named after it, each running the
# suite's tests in one process. The sanitizer trees use it: there, starting the runner costs about
# as much as an average test.
#
# Expects VX3_TEST_RUNNER (the runner's path) and VX3_SUITE_TIMEOUT (seconds).
if(NOT EXISTS "${VX3_TEST_RUNNER}")
    add_test(vx3_tests_NOT_BUILT "${VX3_TEST_RUNNER}")
    return()
endif()

execute_process(COMMAND "${VX3_TEST_RUNNER}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 120)
if(NOT listed EQUAL 0)
    add_test(vx3_tests_LIST_FAILED "${VX3_TEST_RUNNER}" --gtest_list_tests)
    return()
endif()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # Suite lines start in the first column and end in a dot (typed suites add a comment).
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        add_test("${suite}" "${VX3_TEST_RUNNER}" "--gtest_filter=${suite}.*")
        set_tests_properties("${suite}" PROPERTIES TIMEOUT "${VX3_SUITE_TIMEOUT}")
    endif()
endforeach()
