# Every test carries at least one of these labels, so that a part of the
# suite runs alone (ctest -L unit) and a build can leave parts out by label
# (the arm64 preset):
#   unit         the pure C++ layer and the command line: no window, quick
#   window       window tests on Qt's offscreen platform
#   desktop      needs an X server, a window manager, a compositor, the
#                accessibility bus or a screen reader
#   timing       bounds processor time or work done too tightly for an
#                emulator
#   package      installs the program or builds and installs its package
#   fuzz         a libFuzzer target
#   bench-smoke  a benchmark run for a moment
# A test may carry several ("window;timing").
set(SPORENI_TEST_LABELS unit window desktop timing package fuzz bench-smoke)

# Fails the configuration when a test has no label or one not listed above:
# such a test would silently drop out of every labelled run. Checks the tests
# of the directory that includes this file, once that directory has declared
# them all.
function(sporeni_check_test_labels)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} LABELS labels)
    if(NOT labels)
      message(FATAL_ERROR "Test ${test} has no label; give it LABELS (${SPORENI_TEST_LABELS})")
    endif()
    foreach(label IN LISTS labels)
      if(NOT label IN_LIST SPORENI_TEST_LABELS)
        message(FATAL_ERROR "Test ${test} has the label '${label}', none of: ${SPORENI_TEST_LABELS}")
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER CALL sporeni_check_test_labels)
