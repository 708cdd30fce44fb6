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

    # The copy's #includes written relative to its own folder ("../utility/...") find JUCE's
    # files beside the original.
    get_filename_component(original_dir "${original}" DIRECTORY)
    set_source_files_properties("${patched}" PROPERTIES COMPILE_OPTIONS "-iquote${original_dir}")

    set(${out_var} "${patched}" PARENT_SCOPE)
endfunction()

# Makes JUCE's plug-in client target of a format compile a patched client file in place of the
# module source juce_audio_plugin_client_<format>.cpp, which does nothing but #include that
# file; configuring stops if that source is no longer built or includes anything else.
function(kwep_compile_patched_client format client_file patched)
    set(client_target juce_audio_plugin_client_${format})
    set(module_source "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_${format}.cpp")

    file(STRINGS "${module_source}" includes REGEX "^[ \t]*#[ \t]*include")
    if(NOT includes STREQUAL "#include \"${client_file}\"")
        message(FATAL_ERROR "${module_source} no longer includes only ${client_file}; "
                            "the patched ${format} client cannot take its place.")
    endif()

    get_target_property(sources ${client_target} INTERFACE_SOURCES)
    list(FIND sources "${module_source}" index)

    if(index EQUAL -1)
        message(FATAL_ERROR "JUCE's ${format} client target no longer builds ${module_source}; "
                            "the patched ${format} client cannot take its place.")
    endif()

    list(REMOVE_AT sources ${index})
    list(INSERT sources ${index} "${patched}")
    set_property(TARGET ${client_target} PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()

# Each format's wrapper compiles its patched client in place of JUCE's; the Standalone wrapper
# uses neither.
kwep_patch_juce_file(KWEP_PATCHED_LV2_CLIENT juce_audio_plugin_client/LV2/juce_LV2_Client.cpp lv2-client.patch)
kwep_compile_patched_client(LV2 LV2/juce_LV2_Client.cpp "${KWEP_PATCHED_LV2_CLIENT}")

kwep_patch_juce_file(KWEP_PATCHED_VST3_CLIENT juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp vst3-wrapper.patch)
kwep_compile_patched_client(VST3 VST3/juce_VST3_Wrapper.cpp "${KWEP_PATCHED_VST3_CLIENT}")
