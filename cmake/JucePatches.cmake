# Our fixes to JUCE's own sources (third_party/juce-patches). Each patch is applied at configure
# time to a copy in the build folder, never to the installed JUCE; configuring stops when a
# patch no longer applies, so a JUCE update cannot silently drop a fix.
find_program(KWEP_PATCH_EXECUTABLE patch REQUIRED)

set(KWEP_JUCE_PATCHES_DIR "${CMAKE_CURRENT_SOURCE_DIR}/third_party/juce-patches")
# The patched copies, laid out as in JUCE's modules folder.
set(KWEP_PATCHED_MODULES_DIR "${CMAKE_BINARY_DIR}/juce-patches/modules")

# Applies a patch to a copy of one file of JUCE's modules, in the patched modules folder. The
# copy is rewritten only when its text changes, so reconfiguring does not rebuild it.
function(kwep_patch_juce_file module_file patch_name)
    set(original "${JUCE_MODULES_DIR}/${module_file}")
    set(patch_file "${KWEP_JUCE_PATCHES_DIR}/${patch_name}")
    set(work_dir "${CMAKE_BINARY_DIR}/juce-patches/work")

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

    configure_file("${work_dir}/${module_file}" "${KWEP_PATCHED_MODULES_DIR}/${module_file}" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")
endfunction()

# Makes JUCE's plug-in client target of a format compile, in place of its module source
# juce_audio_plugin_client_<format>.cpp, an unchanged copy of that source in the patched
# modules folder: its #includes, and those of the files it includes, find a patched copy beside
# them first and JUCE's file otherwise. The remaining arguments name the patched files, as
# paths in the modules folder. Configuring stops if JUCE no longer builds that source, or if
# neither it nor another patched file includes one of them.
function(kwep_compile_patched_client format)
    set(client_target juce_audio_plugin_client_${format})
    set(source_name "juce_audio_plugin_client/juce_audio_plugin_client_${format}.cpp")
    set(module_source "${JUCE_MODULES_DIR}/${source_name}")
    set(copy "${KWEP_PATCHED_MODULES_DIR}/${source_name}")

    get_target_property(sources ${client_target} INTERFACE_SOURCES)
    list(FIND sources "${module_source}" index)

    if(index EQUAL -1)
        message(FATAL_ERROR "JUCE's ${format} client target no longer builds ${module_source}; "
                            "the patched ${format} client cannot take its place.")
    endif()

    configure_file("${module_source}" "${copy}" COPYONLY)

    file(STRINGS "${module_source}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(patched IN LISTS ARGN)
        file(STRINGS "${KWEP_PATCHED_MODULES_DIR}/${patched}" more REGEX "^[ \t]*#[ \t]*include")
        list(APPEND includes ${more})
    endforeach()

    # The copies' #includes of JUCE's files relative to their own folders ("../utility/...")
    # find them beside the originals.
    set(search_options "-iquote${JUCE_MODULES_DIR}/juce_audio_plugin_client")

    foreach(patched IN LISTS ARGN)
        get_filename_component(name "${patched}" NAME)
        set(included FALSE)

        foreach(line IN LISTS includes)
            string(FIND "${line}" "\"${name}\"" plain)
            string(FIND "${line}" "/${name}\"" in_folder)

            if(plain GREATER -1 OR in_folder GREATER -1)
                set(included TRUE)
            endif()
        endforeach()

        if(NOT included)
            message(FATAL_ERROR "${module_source} no longer includes ${patched}; "
                                "the patched ${format} client would leave it out.")
        endif()

        get_filename_component(original_dir "${JUCE_MODULES_DIR}/${patched}" DIRECTORY)
        list(APPEND search_options "-iquote${original_dir}")
    endforeach()

    list(REMOVE_DUPLICATES search_options)
    set_source_files_properties("${copy}" PROPERTIES COMPILE_OPTIONS "${search_options}")

    list(REMOVE_AT sources ${index})
    list(INSERT sources ${index} "${copy}")
    set_property(TARGET ${client_target} PROPERTY INTERFACE_SOURCES "${sources}")
endfunction()

kwep_patch_juce_file(juce_audio_plugin_client/LV2/juce_LV2_Client.cpp lv2-client.patch)
kwep_compile_patched_client(LV2 juce_audio_plugin_client/LV2/juce_LV2_Client.cpp)

kwep_patch_juce_file(juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp vst3-wrapper.patch)
kwep_compile_patched_client(VST3 juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp)

# The Standalone checks its settings file before JUCE reads it, and decodes the saved state
# with the plug-in's bounded decoder.
kwep_patch_juce_file(juce_audio_plugin_client/Standalone/juce_StandaloneFilterApp.cpp standalone-app.patch)
kwep_patch_juce_file(juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h standalone-window.patch)
kwep_compile_patched_client(Standalone
    juce_audio_plugin_client/Standalone/juce_StandaloneFilterApp.cpp
    juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h)
