# Builds everything with the sanitizers named in TONVIK_SANITIZE and gives
# every test their runtime options, so that a report from a test or from a
# child program it starts (l3enc, leech, tonvik) fails the test.
set(TONVIK_SANITIZE "" CACHE STRING
    "Sanitizers for every program built: empty, address,undefined or thread")
set_property(CACHE TONVIK_SANITIZE PROPERTY STRINGS "" "address,undefined" "thread")

set(TONVIK_SANITIZER_DIR ${CMAKE_CURRENT_LIST_DIR}/../sanitizers)
cmake_path(NORMAL_PATH TONVIK_SANITIZER_DIR)

# Exit code of a process that a sanitizer stopped: one that none of the
# programs uses, so a test that expects a tool to fail still sees the report.
set(TONVIK_SANITIZER_EXIT_CODE 86)

if(TONVIK_SANITIZE STREQUAL "")
  set(TONVIK_SANITIZER_TEST_ENV "")
elseif(TONVIK_SANITIZE STREQUAL "address,undefined")
  # Added before any target exists, so every library, program, test and
  # benchmark is built and linked with it. UB stops the process, not just
  # prints, so that it fails the test.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  set(TONVIK_SANITIZER_TEST_ENV
    "ASAN_OPTIONS=set:halt_on_error=1:exitcode=${TONVIK_SANITIZER_EXIT_CODE}:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
    "UBSAN_OPTIONS=set:halt_on_error=1:print_stacktrace=1:exitcode=${TONVIK_SANITIZER_EXIT_CODE}:suppressions=${TONVIK_SANITIZER_DIR}/ubsan.supp"
    "LSAN_OPTIONS=set:exitcode=${TONVIK_SANITIZER_EXIT_CODE}:suppressions=${TONVIK_SANITIZER_DIR}/lsan.supp:print_suppressions=0")
elseif(TONVIK_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # die_after_fork=0: a test may fork from its threaded process a child
  # that runs Tonvik's own launcher and run, whose watcher threads TSan
  # would otherwise refuse to start.
  set(TONVIK_SANITIZER_TEST_ENV
    "TSAN_OPTIONS=set:halt_on_error=1:die_after_fork=0:exitcode=${TONVIK_SANITIZER_EXIT_CODE}:second_deadlock_stack=1:suppressions=${TONVIK_SANITIZER_DIR}/tsan.supp:print_suppressions=0")
else()
  message(FATAL_ERROR
    "TONVIK_SANITIZE is '${TONVIK_SANITIZE}'; it takes 'address,undefined', "
    "'thread' or nothing (ASan and TSan cannot be built together)")
endif()

# Gives every test under DIR (and its subdirectories) the sanitizers'
# runtime options; called once, after all tests are declared. Children
# inherit them from the test. The tests that gtest_discover_tests adds
# exist only when ctest runs, so a directory that has them gets a small
# ctest script of its own, included after the discovered tests' lists.
# Plain add_test() tests are set where they are declared.
function(tonvik_sanitize_tests dir)
  if(NOT TONVIK_SANITIZER_TEST_ENV)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(test_lists "")
  foreach(target IN LISTS targets)
    # GoogleTest's module counts each gtest_discover_tests() of a target;
    # the discovered names land in the list TARGET_TESTS.
    get_property(discovered TARGET ${target} PROPERTY CTEST_DISCOVERED_TEST_COUNTER SET)
    if(discovered)
      list(APPEND test_lists ${target}_TESTS)
    endif()
  endforeach()
  if(test_lists)
    get_property(binary_dir DIRECTORY ${dir} PROPERTY BINARY_DIR)
    set(script ${binary_dir}/sanitizer_environment.cmake)
    file(WRITE ${script}
      "foreach(test_list ${test_lists})\n"
      "  if(\${test_list})\n"
      "    set_tests_properties(\${\${test_list}} PROPERTIES\n"
      "      ENVIRONMENT_MODIFICATION [==[${TONVIK_SANITIZER_TEST_ENV}]==])\n"
      "  endif()\n"
      "endforeach()\n")
    set_property(DIRECTORY ${dir} APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endif()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tonvik_sanitize_tests(${subdir})
  endforeach()
endfunction()

# The same for plain add_test() tests, called where they are declared.
function(tonvik_sanitize_plain_tests)
  if(TONVIK_SANITIZER_TEST_ENV)
    set_tests_properties(${ARGN} PROPERTIES
      ENVIRONMENT_MODIFICATION "${TONVIK_SANITIZER_TEST_ENV}")
  endif()
endfunction()

# At the end of the top directory, when every test directory is known.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
               CALL tonvik_sanitize_tests ${PROJECT_SOURCE_DIR})
