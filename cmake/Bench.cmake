# Benchmarks: Google Benchmark on the plug-in's shared code (one JUCE build).
find_package(benchmark REQUIRED)

file(GLOB KWEP_BENCH_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp")

if(KWEP_BENCH_SOURCES)
    # The state benchmarks make their blocks as the state tests do.
    add_executable(kwep_bench ${KWEP_BENCH_SOURCES} "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/StateBlocks.cpp")
    kwep_use_plugin_library(kwep_bench)
    target_link_libraries(kwep_bench PRIVATE benchmark::benchmark)
endif()
