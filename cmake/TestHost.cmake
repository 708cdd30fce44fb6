# The test host: loads the built VST3 and LV2 through JUCE's own hosting classes, as a DAW
# would, and starts the built Standalone as a user would. It is its own JUCE application
# (hosting is compiled in), so it does not link the plug-in's library, nor the test support
# built on it; of that support it compiles the parts that need only JUCE, X11 or the standard
# library: start-up and assertion capture, message pumping, a host's UI and audio threads, the
# X server helpers, the signals, the process's threads, temporary folders and homes, the heap
# and lock counting (its interposed heap functions then serve the whole host, loaded plug-ins
# included), the edited state strings and the settings files that JUCE writes.
juce_add_console_app(kwep_host_tests PRODUCT_NAME "kwep_host_tests")

file(GLOB KWEP_HOST_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/host/*.cpp")
target_sources(kwep_host_tests PRIVATE ${KWEP_HOST_TEST_SOURCES}
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/JuceTestEnvironment.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/MessagePump.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/HostThread.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/HostUiThread.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/HostAudioThread.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/XServer.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/Signals.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/ProcessThreads.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/TemporaryHome.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/AudioThreadGuard.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/EditedStateStrings.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/SettingsFiles.cpp")
target_include_directories(kwep_host_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")

target_compile_definitions(kwep_host_tests PRIVATE
    ${KWEP_JUCE_DEFINITIONS}
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_PLUGINHOST_AU=0
    JUCE_PLUGINHOST_LADSPA=0)

target_link_libraries(kwep_host_tests PRIVATE
    juce::juce_audio_processors
    juce::juce_audio_utils
    juce::juce_recommended_config_flags
    kwep_flags
    X11::X11
    GTest::gtest)

add_dependencies(kwep_host_tests KWEPCompressor_VST3 KWEPCompressor_LV2 KWEPCompressor_Standalone)

get_target_property(KWEP_VST3_BUNDLE KWEPCompressor_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
get_target_property(KWEP_LV2_BUNDLE KWEPCompressor_LV2 JUCE_PLUGIN_ARTEFACT_FILE)

# Where this build puts the binaries under test.
target_compile_definitions(kwep_host_tests PRIVATE
    KWEP_VST3_BUNDLE="${KWEP_VST3_BUNDLE}"
    KWEP_LV2_BUNDLE="${KWEP_LV2_BUNDLE}"
    KWEP_LV2_URI="${KWEP_LV2_URI}"
    KWEP_STANDALONE_APP="$<TARGET_FILE:KWEPCompressor_Standalone>")

gtest_discover_tests(kwep_host_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${KWEP_TEST_DISCOVERY_TIMEOUT}
                     PROPERTIES LABELS host TIMEOUT ${KWEP_TEST_TIMEOUT})

# The built plug-ins export their format's entry points and nothing of their own (Plugin.cmake).
add_test(NAME BuiltBinaryExports.VST3
         COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tests/tools/check-exports.sh" $<TARGET_FILE:KWEPCompressor_VST3>
                 GetPluginFactory)
add_test(NAME BuiltBinaryExports.LV2
         COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/tests/tools/check-exports.sh" $<TARGET_FILE:KWEPCompressor_LV2>
                 lv2_descriptor)
set_tests_properties(BuiltBinaryExports.VST3 BuiltBinaryExports.LV2 PROPERTIES LABELS host TIMEOUT 60)
