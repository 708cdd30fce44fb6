# Our fixes to JUCE's own sources (third_party/juce-patches). Each patch is applied at configure
# time to a copy in the build folder, never to the installed JUCE; configuring stops when a
# patch no longer applies, so a JUCE update cannot silently drop a fix.
find_program(KWEP_PATCH_EXECUTABLE patch REQUIRED)

set(KWEP_JUCE_PATCHES_DIR "${CMAKE_CURRENT_SOURCE_DIR}/third_party/juce-patches")

# Applies a patch to a copy of one file of JUCE's modules; out_var receives the copy's path.
# The copy is rewritten only when its text changes, so reconfiguring does not rebuild it.
function(kwep_patch_juce_file out_var module_file patch_name)
    set(original "${JUCE_MODULES_DIR}/${module_file}")
    set(patch_file "${KWEP_JUCE_PATCHES_DIR}/${patch_name}")
    set(work_dir "${CMAKE_BINARY_DIR}/juce-patches/work")
    set(patched "${CMAKE_BINARY_DIR}/juce-patches/modules/${module_file}")

    file(REMOVE_RECURSE "${work_dir}")
    configure_file("${original}" "${work_dir}/${module_file}" COPYONLY)

    execute_process(
        COMMAND "${KWEP_PATCH_EXECUTABLE}" --batch --forward --fuzz=0 --no-backup-if-mismatch
                -p1 -d "${work_dir}" -i "${patch_file}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)

    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${patch_name} no longer applies to ${original}:\n${output}")
    endif()

    configure_file("${work_dir}/${module_file}" "${patched}" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")
    set(${out_var} "${patched}" PARENT_SCOPE)
endfunction()

# The LV2 wrapper compiles the patched LV2 client in place of JUCE's; the VST3 and Standalone
# wrappers do not use it.
kwep_patch_juce_file(KWEP_PATCHED_LV2_CLIENT juce_audio_plugin_client/LV2/juce_LV2_Client.cpp lv2-client.patch)

set(KWEP_JUCE_LV2_WRAPPER "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp")
get_target_property(KWEP_LV2_CLIENT_SOURCES juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
list(FIND KWEP_LV2_CLIENT_SOURCES "${KWEP_JUCE_LV2_WRAPPER}" KWEP_LV2_WRAPPER_INDEX)

if(KWEP_LV2_WRAPPER_INDEX EQUAL -1)
    message(FATAL_ERROR "JUCE's LV2 client target no longer builds ${KWEP_JUCE_LV2_WRAPPER}; "
                        "the patched LV2 client cannot take its place.")
endif()

list(REMOVE_AT KWEP_LV2_CLIENT_SOURCES ${KWEP_LV2_WRAPPER_INDEX})
list(INSERT KWEP_LV2_CLIENT_SOURCES ${KWEP_LV2_WRAPPER_INDEX} "${KWEP_PATCHED_LV2_CLIENT}")
set_property(TARGET juce_audio_plugin_client_LV2 PROPERTY INTERFACE_SOURCES "${KWEP_LV2_CLIENT_SOURCES}")
