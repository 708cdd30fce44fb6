# The test suite: unit and editor tests link the plug-in's shared code (one JUCE build);
# the test host is a separate JUCE application that loads the built VST3 and LV2 binaries.
find_package(GTest REQUIRED)
# Real windows on the test display: the suite makes the window-manager atoms and counts windows.
find_package(X11 REQUIRED)
include(GoogleTest)

# Every case ends within its time, so that a hung one fails instead of holding the run for
# CTest's default of 25 minutes. Each allows several times a case's run on a loaded two-core
# machine (the slowest test case takes a few seconds, longer than any wait inside the tests);
# the test binaries also list their cases when CTest starts, which a loaded machine can slow.
set(KWEP_TEST_TIMEOUT 120)
set(KWEP_TEST_DISCOVERY_TIMEOUT 60)

# ThreadSanitizer run of the lock-free hand-overs between the audio thread and the editor.
# Its sources use only the JUCE-free headers of those hand-overs, so it builds in seconds.
# A build made with another sanitizer (scripts/test-sanitizers) leaves it out: the thread
# sanitizer cannot be combined with the address sanitizer.
option(KWEP_BUILD_TSAN_TESTS "Build the ThreadSanitizer tests" ON)
if(KWEP_BUILD_TSAN_TESTS)
    file(GLOB KWEP_TSAN_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/tsan/*.cpp")
    add_executable(kwep_tsan_tests ${KWEP_TSAN_TEST_SOURCES})
    target_include_directories(kwep_tsan_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_compile_options(kwep_tsan_tests PRIVATE -fsanitize=thread -g -O1 -Wall -Wextra)
    target_link_options(kwep_tsan_tests PRIVATE -fsanitize=thread)
    target_link_libraries(kwep_tsan_tests PRIVATE kwep_flags GTest::gtest GTest::gtest_main)
    gtest_discover_tests(kwep_tsan_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${KWEP_TEST_DISCOVERY_TIMEOUT}
                         PROPERTIES LABELS tsan TIMEOUT ${KWEP_TEST_TIMEOUT})
endif()

# The processor driven from a host's thread, the audio thread and the message thread at once,
# with the shared code and JUCE built with the thread sanitizer: only in a tree compiled with it
# throughout (scripts/test-thread-sanitizer), which builds nothing else of the suite. Of the test
# support it compiles the parts these tests use. The heap and lock counting stays out: its
# replaced allocation functions are called before the sanitizer's run-time has started.
if(KWEP_THREAD_SANITIZER_TREE)
    if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=thread")
        message(FATAL_ERROR "KWEP_THREAD_SANITIZER_TREE needs a tree compiled with -fsanitize=thread "
                            "(scripts/test-thread-sanitizer)")
    endif()

    file(GLOB KWEP_TSAN_PROCESSOR_TEST_SOURCES CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/tests/tsan-processor/*.cpp")
    add_executable(kwep_tsan_processor_tests ${KWEP_TSAN_PROCESSOR_TEST_SOURCES}
        "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/TestMain.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/JuceTestEnvironment.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/XServer.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/MessagePump.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/HostThread.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/HostUiThread.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/HostAudioThread.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/Signals.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/ProcessorHarness.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/StateBlocks.cpp")
    kwep_use_plugin_library(kwep_tsan_processor_tests)
    target_link_libraries(kwep_tsan_processor_tests PRIVATE GTest::gtest X11::X11)
    gtest_discover_tests(kwep_tsan_processor_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${KWEP_TEST_DISCOVERY_TIMEOUT}
                         PROPERTIES LABELS tsan TIMEOUT ${KWEP_TEST_TIMEOUT})
endif()

# Every test executable names its cases the same in every build: no parameter as raw bytes or an
# address in the names CTest lists. Each tree checks the executables it builds.
set(KWEP_TEST_EXECUTABLES)
foreach(executable IN ITEMS kwep_unit_tests kwep_ui_tests kwep_host_tests kwep_tsan_tests kwep_tsan_processor_tests)
    list(APPEND KWEP_TEST_EXECUTABLES $<$<TARGET_EXISTS:${executable}>:$<TARGET_FILE:${executable}>>)
endforeach()
add_test(NAME ListedTestNames.SameInEveryBuild
         COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tests/tools/check-test-names.sh" ${KWEP_TEST_EXECUTABLES})
set_tests_properties(ListedTestNames.SameInEveryBuild PROPERTIES LABELS unit TIMEOUT 60)

# Every case, this one included, ends at a timeout of its own. Naming the cases without one
# walks the listing in CMake, which is slow: hence the longer timeout.
add_test(NAME EveryCase.HasATimeout
         COMMAND "${CMAKE_COMMAND}" -DBUILD_DIR=${CMAKE_BINARY_DIR} -DCTEST=${CMAKE_CTEST_COMMAND}
                 -P "${CMAKE_CURRENT_SOURCE_DIR}/tests/tools/CheckTestTimeouts.cmake")
set_tests_properties(EveryCase.HasATimeout PROPERTIES LABELS unit TIMEOUT 300)

# The rest of the suite is built only in the ordinary trees.
if(KWEP_THREAD_SANITIZER_TREE)
    return()
endif()

# Shared fixtures: JUCE start-up, assertion capture, message-loop pumping, signals.
file(GLOB KWEP_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp")
add_library(kwep_test_support STATIC ${KWEP_TEST_SUPPORT_SOURCES})
kwep_use_plugin_library(kwep_test_support)
target_link_libraries(kwep_test_support PUBLIC GTest::gtest X11::X11)

function(kwep_add_test_executable name folder)
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/${folder}/*.cpp")
    add_executable(${name} ${sources})
    kwep_use_plugin_library(${name})
    target_link_libraries(${name} PRIVATE kwep_test_support GTest::gtest)
    # The stall describer names functions of the test executable through dladdr.
    target_link_options(${name} PRIVATE -rdynamic)
endfunction()

kwep_add_test_executable(kwep_unit_tests unit)
# The kept output of both modes that the reference test compares against.
set(KWEP_REFERENCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/tests/data/reference")
target_compile_definitions(kwep_unit_tests PRIVATE KWEP_REFERENCE_DIR="${KWEP_REFERENCE_DIR}")
gtest_discover_tests(kwep_unit_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${KWEP_TEST_DISCOVERY_TIMEOUT}
                     PROPERTIES LABELS unit TIMEOUT ${KWEP_TEST_TIMEOUT})

# Widget and look-and-feel tests; the gallery renders every widget to PNG files here.
kwep_add_test_executable(kwep_ui_tests ui)
target_compile_definitions(kwep_ui_tests PRIVATE KWEP_GALLERY_DIR="${CMAKE_BINARY_DIR}/gallery")
gtest_discover_tests(kwep_ui_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${KWEP_TEST_DISCOVERY_TIMEOUT}
                     PROPERTIES LABELS ui TIMEOUT ${KWEP_TEST_TIMEOUT})

# Writes that kept output anew: kwep_write_reference <folder>.
add_executable(kwep_write_reference "${CMAKE_CURRENT_SOURCE_DIR}/tests/tools/WriteReference.cpp")
kwep_use_plugin_library(kwep_write_reference)
target_link_libraries(kwep_write_reference PRIVATE kwep_test_support)

# Every vector build of the engines gives the native build's output to the bit: the writer runs
# again under an emulator that shows it a baseline processor, and one with AVX2 but no AVX-512.
# A sanitizer's run-time does not work under the emulator, so sanitized builds leave this out.
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    foreach(cpu IN ITEMS qemu64 Haswell)
        add_test(NAME VectorBuilds.${cpu}
                 COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tests/tools/compare-vector-builds.sh"
                         $<TARGET_FILE:kwep_write_reference> ${cpu})
        # Two runs of the writer, one of them emulated: ten seconds on an idle machine.
        set_tests_properties(VectorBuilds.${cpu} PROPERTIES LABELS unit SKIP_RETURN_CODE 77 TIMEOUT 300)
    endforeach()
endif()

include(TestHost)
