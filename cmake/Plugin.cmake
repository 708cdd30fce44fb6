# The plug-in: one shared-code library (which every test and benchmark links) and the
# VST3, LV2 and Standalone wrappers around it.
set(KWEP_LV2_URI "https://kwep.audio/plugins/compressor")

juce_add_plugin(KWEPCompressor
    PRODUCT_NAME "KWEP Compressor"
    PLUGIN_NAME "KWEP Compressor"
    COMPANY_NAME "KWEP"
    COMPANY_WEBSITE "https://kwep.audio"
    BUNDLE_ID audio.kwep.compressor
    DESCRIPTION "Downward and upward compressor"
    PLUGIN_MANUFACTURER_CODE Kwep
    PLUGIN_CODE Kq48
    FORMATS VST3 LV2 Standalone
    VST3_CATEGORIES Fx Dynamics
    LV2URI "${KWEP_LV2_URI}"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE)

file(GLOB_RECURSE KWEP_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/processor/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/editor/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/diagnostics/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/platform/*.cpp")

target_sources(KWEPCompressor PRIVATE ${KWEP_SOURCES})

target_include_directories(KWEPCompressor PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")

# Debian's JUCE defines the LV2 URI from the plug-in name unless it is already defined.
target_compile_definitions(KWEPCompressor
    PUBLIC
        JucePlugin_LV2URI="${KWEP_LV2_URI}"
        ${KWEP_JUCE_DEFINITIONS})

target_link_libraries(KWEPCompressor
    PRIVATE
        kwep_resources
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        kwep_flags
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

set_target_properties(KWEPCompressor PROPERTIES KWEP_LV2_URI "${KWEP_LV2_URI}")

# The thread-sanitizer tree tests the shared code alone; the wrappers and the LV2 helper that
# describes the built LV2 are left out of its build.
if(KWEP_THREAD_SANITIZER_TREE)
    set_target_properties(KWEPCompressor_VST3 KWEPCompressor_LV2 KWEPCompressor_Standalone juce_lv2_helper
                          PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()

# A plug-in binary exports its format's entry points and nothing else. The code it takes from
# the shared-code and resource archives stays inside it: GCC gives the dispatchers of functions
# with several vector builds default visibility, and a host that loads two builds of the
# plug-in (its VST3 and its LV2, or two versions) would otherwise bind one binary's calls to
# the other's functions.
foreach(format_target KWEPCompressor_VST3 KWEPCompressor_LV2)
    target_link_options(${format_target} PRIVATE "LINKER:--exclude-libs,ALL")
endforeach()

# The class that LV2 hosts file the plug-in under (written by the patched LV2 client).
target_compile_definitions(KWEPCompressor_LV2 PRIVATE JucePlugin_LV2Class="lv2:CompressorPlugin")

# The Bottom Up engine and the Top Down path write their per-sample loops as selects, so that
# the compiler can run them on several samples at once; that needs leave to compute both sides
# of a select, which trapping floating-point semantics refuse. Nothing in the plug-in reads
# floating-point exception flags; NaN and infinity keep their meaning (this is not -ffast-math).
set_source_files_properties("${CMAKE_CURRENT_SOURCE_DIR}/processor/engine/BottomUpChunk.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/processor/TopDownPath.cpp"
    PROPERTIES COMPILE_OPTIONS "-fno-trapping-math")
