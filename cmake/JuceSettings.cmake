# Compiler flags and JUCE module settings shared by the plug-in, the tests and the benchmarks.

# Frame pointers everywhere: the stall describer walks them, and profilers read them.
# No -ffast-math: the input cleaning must see NaN and Inf. No contraction into fused
# multiply-add: the engines' vector builds for wider instruction sets (some of which bring
# FMA) must round every operation as the baseline build does.
add_library(kwep_flags INTERFACE)
target_compile_options(kwep_flags INTERFACE
    -fno-omit-frame-pointer
    -mno-omit-leaf-frame-pointer
    -fno-fast-math
    -ffp-contract=off)

# JUCE settings used by every target that compiles JUCE modules.
set(KWEP_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_REPORT_APP_USAGE=0
    # The audio callback flushes denormals itself. The dsp module's snapping of small filter
    # states to zero would run once per call, so the oversampler's output would depend on
    # how the host cuts the stream into blocks.
    JUCE_DSP_ENABLE_SNAP_TO_ZERO=0)

# Test builds log JUCE assertions (the test support turns them into failures) and let
# tests pump the message loop.
if(KWEP_BUILD_TESTS)
    list(APPEND KWEP_JUCE_DEFINITIONS JUCE_LOG_ASSERTIONS=1 JUCE_MODAL_LOOPS_PERMITTED=1)
endif()

# Adds the include directories and definitions of the plug-in's shared code to a target
# that links it, so that the target reuses the one JUCE build instead of compiling its own.
function(kwep_use_plugin_library target)
    target_link_libraries(${target} PRIVATE KWEPCompressor kwep_flags)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:KWEPCompressor,INCLUDE_DIRECTORIES>)
endfunction()

# JUCE's own sources trip GCC 12's dangling-pointer and string-overflow analyses (false positives in its
# listener lists); our warnings stay on for our code.
file(GLOB KWEP_JUCE_MODULE_SOURCES "${JUCE_MODULES_DIR}/*/*.cpp")
set_source_files_properties(${KWEP_JUCE_MODULE_SOURCES} PROPERTIES COMPILE_OPTIONS "-Wno-dangling-pointer;-Wno-stringop-overflow")
