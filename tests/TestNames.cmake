# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a test of BUILD_DIR is named after its parameter as GoogleTest prints it (a struct's
# bytes, a pointer's address, anything with a space) rather than a name of its own, so that every
# name is the same from build to build and `ctest -R` can pick it.
# Run as: cmake -DCTEST=<ctest> -DBUILD_DIR=<dir> -P TestNames.cmake
execute_process(COMMAND ${CTEST} -N --test-dir ${BUILD_DIR}
                OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "ctest -N in ${BUILD_DIR} failed: ${listed}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" lines "${listing}")
list(LENGTH lines count)
if(count EQUAL 0)
  message(FATAL_ERROR "ctest -N in ${BUILD_DIR} listed no test")
endif()
set(unstable 0)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
  if(name MATCHES "[ #<>]|0x[0-9A-Fa-f]")
    message(SEND_ERROR "not a stable name: ${name}")
    math(EXPR unstable "${unstable} + 1")
  endif()
endforeach()
message(STATUS "${count} tests, ${unstable} of them without a stable name")
