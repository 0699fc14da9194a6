# Support for the AddressSanitizer/UndefinedBehaviorSanitizer build (BLOCKWERK_SANITIZE=ON).
#
# Every CTest test of such a build gets the sanitizer environment as test properties, so a plain
# `ctest` in the build folder runs the suite exactly as CI does: leak checking on, the first error
# fatal, the suppressions for allocations made by Mesa and Qt 3D, and the no-op dlclose preloaded
# behind the ASan runtime (which has to come first in LD_PRELOAD, because the Qt tools and the
# uninstrumented libraries are loaded before the test's own code).

if(NOT BLOCKWERK_SANITIZE)
    return()
endif()

# Not instrumented itself: it only has to shadow the C library's dlclose.
add_library(blockwerk_nodlclose SHARED ${PROJECT_SOURCE_DIR}/tests/sanitizer/nodlclose.cpp)
target_compile_options(blockwerk_nodlclose PRIVATE -Wall -Wextra)
if(BLOCKWERK_WERROR)
    target_compile_options(blockwerk_nodlclose PRIVATE -Werror)
endif()

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                OUTPUT_VARIABLE BLOCKWERK_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)

set(BLOCKWERK_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_odr_violation=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizer/lsan.supp:print_suppressions=0"
    "LD_PRELOAD=${BLOCKWERK_ASAN_RUNTIME} $<TARGET_FILE:blockwerk_nodlclose>"
    CACHE INTERNAL "Environment of every test in a sanitizer build")

# Test properties can only be set from the directory that declared the test, and the tests are
# declared after this file is read: collect them once the whole tree has been configured and let
# each directory's CTestTestfile append the environment behind its own tests.
function(blockwerk_collect_test_dirs dir out)
    set(dirs ${dir})
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(child IN LISTS children)
        blockwerk_collect_test_dirs(${child} child_dirs)
        list(APPEND dirs ${child_dirs})
    endforeach()
    set(${out} ${dirs} PARENT_SCOPE)
endfunction()

function(blockwerk_apply_sanitizer_environment)
    blockwerk_collect_test_dirs(${PROJECT_SOURCE_DIR} dirs)
    set(index 0)
    foreach(dir IN LISTS dirs)
        get_property(tests DIRECTORY ${dir} PROPERTY TESTS)
        if(NOT tests)
            continue()
        endif()
        set(script "${PROJECT_BINARY_DIR}/sanitizer-env/tests-${index}.cmake")
        math(EXPR index "${index} + 1")
        set(content "")
        foreach(test IN LISTS tests)
            # Appends to what the test declared itself.
            string(APPEND content
                   "set_tests_properties([==[${test}]==] PROPERTIES ENVIRONMENT [==[${BLOCKWERK_SANITIZER_ENVIRONMENT}]==])\n")
        endforeach()
        file(GENERATE OUTPUT ${script} CONTENT "${content}")
        set_property(DIRECTORY ${dir} APPEND PROPERTY TEST_INCLUDE_FILES ${script})
    endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL blockwerk_apply_sanitizer_environment)
