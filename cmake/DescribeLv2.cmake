# Writes the LV2 bundle's .ttl files with JUCE's helper, which loads the plug-in to describe it.
#   cmake -DHELPER=<juce_lv2_helper> -DPLUGIN=<bundle>/<library>.so -DSHARE=<data folder with "Vorlix 3">
#         -DSCRATCH=<folder> -P DescribeLv2.cmake
# The plug-in sees SHARE as its factory content and an empty folder as the user's, so the preset
# list it reports is the factory presets and nothing from the machine that builds it.

foreach(variable HELPER PLUGIN SHARE SCRATCH)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "DescribeLv2.cmake needs -D${variable}=...")
    endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/home" "${SCRATCH}/config" "${SCRATCH}/runtime")

execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env
            "HOME=${SCRATCH}/home" "XDG_CONFIG_HOME=${SCRATCH}/config" "XDG_RUNTIME_DIR=${SCRATCH}/runtime"
            "XDG_DATA_HOME=${SHARE}" "XDG_DATA_DIRS=${SHARE}"
            "${HELPER}" "${PLUGIN}"
    RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "describing the LV2 plug-in failed (${result})")
endif()

# JUCE writes the maintainer's homepage and e-mail even when none is set, and an empty "<>" then
# names the .ttl file itself.
get_filename_component(bundle "${PLUGIN}" DIRECTORY)
file(READ "${bundle}/dsp.ttl" description)
string(REGEX REPLACE "[\t ]*foaf:(homepage|mbox) <> ;\n" "" description "${description}")
file(WRITE "${bundle}/dsp.ttl" "${description}")
