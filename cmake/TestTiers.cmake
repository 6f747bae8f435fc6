# Every test carries the ctest label of its tier (tests/README.md has the map)
# and needs the fixture whose cleanup test fails when a process of a test is
# still running after all of them.
include(GoogleTest)

# The GoogleTest cases of a target, under the tier's label, named without the
# parameter's value (the case's name says it), with more ctest properties
# after PROPERTIES.
function(kirovex_gtest_tier target tier)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TEST_PREFIX;DISCOVERY_MODE" "PROPERTIES")
  set(options NO_PRETTY_VALUES)
  if(arg_TEST_PREFIX)
    list(APPEND options TEST_PREFIX ${arg_TEST_PREFIX})
  endif()
  if(arg_DISCOVERY_MODE)
    list(APPEND options DISCOVERY_MODE ${arg_DISCOVERY_MODE})
  endif()
  gtest_discover_tests(${target} ${options}
    PROPERTIES LABELS ${tier} FIXTURES_REQUIRED kirovex_processes ${arg_PROPERTIES})
endfunction()

# A test added by add_test, under the tier's label.
function(kirovex_test_tier test tier)
  set_tests_properties(${test} PROPERTIES LABELS ${tier} FIXTURES_REQUIRED kirovex_processes)
endfunction()
