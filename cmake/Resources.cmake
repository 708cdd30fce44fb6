# Fonts and the brand mark, compiled in as binary data.
file(GLOB KWEP_RESOURCE_FILES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/fonts/*.ttf"
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/*.svg")

juce_add_binary_data(kwep_resources
    HEADER_NAME KwepResources.h
    NAMESPACE kwepres
    SOURCES ${KWEP_RESOURCE_FILES})
set_target_properties(kwep_resources PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
