# Runs both benchmarks with the smallest sizes, so that they keep building and running; the
# figures they print are not checked. Called by CTest with -DCORE=<bench_core> -DWINDOW=<bench_window>.
execute_process(COMMAND ${CORE} --objects=10 --benchmark_min_time=0.000001
                RESULT_VARIABLE core_result)
if(NOT core_result EQUAL 0)
    message(FATAL_ERROR "bench_core failed: ${core_result}")
endif()
execute_process(COMMAND ${WINDOW} --repeat 1 --kinds cuboid --drag-kinds curve
                        --object-counts 1 --frames 3 --samples 1 --idle-seconds 1
                        --clear-curves 2 --picture-sizes 320x200 --picture-objects 1
                RESULT_VARIABLE window_result)
if(NOT window_result EQUAL 0)
    message(FATAL_ERROR "bench_window failed: ${window_result}")
endif()
