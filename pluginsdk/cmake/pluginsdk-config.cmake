# The host SDK for modules: find_package(pluginsdk) gives
#   pluginsdk::pluginsdk    the SDK library and its headers
#   pluginsdk::plugin_base  the plugin base's members, compiled into the module that links it
#   pluginsdk_add_module(NAME SOURCE...)
#                           a module the host loads: NAME.so (NAME.dll on Windows), no "lib" in
#                           front, everything hidden but what the module exports, the plugin base
#                           compiled in. Link what else it needs (Dear ImGui for a settings page).
# The package's version is the host API level its modules are made for.

include("${CMAKE_CURRENT_LIST_DIR}/pluginsdk-targets.cmake")
get_filename_component(_pluginsdk_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)

if(NOT TARGET pluginsdk::plugin_base)
    # Each module carries its own copy of the base's members and exports
    # them: the host never depends on a module's compiler for them.
    add_library(pluginsdk::plugin_base INTERFACE IMPORTED)
    set_target_properties(pluginsdk::plugin_base PROPERTIES
        INTERFACE_SOURCES "${_pluginsdk_prefix}/share/pluginsdk/BakkesModPlugin.cpp"
        INTERFACE_LINK_LIBRARIES pluginsdk::pluginsdk)
endif()

function(pluginsdk_add_module name)
    add_library(${name} MODULE ${ARGN})
    target_link_libraries(${name} PRIVATE pluginsdk::plugin_base)
    target_compile_features(${name} PRIVATE cxx_std_17)
    set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    # Process-unique symbols (GCC on ELF) would keep the module mapped after
    # the host unloads it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
        target_compile_options(${name} PRIVATE -fno-gnu-unique)
    endif()
endfunction()
