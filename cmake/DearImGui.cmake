# Provides the target quellor_imgui: Dear ImGui as a static library, either
# Debian's packaged build or one compiled from QUELLOR_IMGUI_SOURCE_DIR. Each
# binary that links it gets its own copy, as on the game host.
# Also provides quellor_imgui_backends (GLFW and OpenGL 3) when available.

# stb's image reading and writing, for the host; the packaged Dear ImGui also
# takes its font rasteriser from it.
if(WIN32)
    # Debian ships stb as headers and a Linux library; the Windows build
    # compiles its image reader from the same headers.
    find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED NO_CMAKE_FIND_ROOT_PATH)
    add_library(quellor_stb_image STATIC "${CMAKE_CURRENT_LIST_DIR}/StbImage.c")
    target_include_directories(quellor_stb_image SYSTEM PRIVATE "${STB_INCLUDE_DIR}")
    set(STB_LIBRARY quellor_stb_image)
else()
    find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
    find_library(STB_LIBRARY NAMES stb REQUIRED)
endif()

if(QUELLOR_IMGUI_SOURCE_DIR)
    file(GLOB _imgui_sources "${QUELLOR_IMGUI_SOURCE_DIR}/imgui*.cpp")
    if(NOT _imgui_sources)
        message(FATAL_ERROR "QUELLOR_IMGUI_SOURCE_DIR holds no imgui*.cpp: ${QUELLOR_IMGUI_SOURCE_DIR}")
    endif()
    # The demo window is the library's showcase; nothing here shows it, and it
    # is the largest file to compile.
    list(FILTER _imgui_sources EXCLUDE REGEX "imgui_demo\\.cpp$")
    add_library(quellor_imgui STATIC ${_imgui_sources})
    target_include_directories(quellor_imgui SYSTEM PUBLIC "${QUELLOR_IMGUI_SOURCE_DIR}")
    # The fuzzer follows coverage into our code, not into the library's
    # drawing: the library keeps the sanitizers but not the fuzzer's
    # counters, which slowed every frame several times over.
    if(QUELLOR_FUZZ)
        target_compile_options(quellor_imgui PRIVATE -fno-sanitize=fuzzer-no-link)
    endif()

    # The back ends live in backends/ (recent releases) or examples/ (1.76).
    # Looked up afresh each time rather than cached, so that pointing a build
    # folder at another tree takes that tree's back ends.
    set(_imgui_backend_dir "")
    foreach(_dir IN ITEMS backends examples)
        if(EXISTS "${QUELLOR_IMGUI_SOURCE_DIR}/${_dir}/imgui_impl_glfw.cpp")
            set(_imgui_backend_dir "${QUELLOR_IMGUI_SOURCE_DIR}/${_dir}")
            break()
        endif()
    endforeach()
    find_package(glfw3 QUIET)
    find_package(OpenGL QUIET)
    if(_imgui_backend_dir AND glfw3_FOUND AND OpenGL_FOUND)
        add_library(quellor_imgui_backends STATIC "${_imgui_backend_dir}/imgui_impl_glfw.cpp"
                                                  "${_imgui_backend_dir}/imgui_impl_opengl3.cpp")
        target_include_directories(quellor_imgui_backends SYSTEM PUBLIC "${_imgui_backend_dir}")
        target_link_libraries(quellor_imgui_backends PUBLIC quellor_imgui glfw OpenGL::GL ${CMAKE_DL_LIBS})
        # Since 1.84 the OpenGL 3 back end carries its own function loader.
        # Older ones (1.76) need one named; the system's GL headers with their
        # prototypes will do, as libGL exports every entry point the back end
        # calls. The choice is public so that our code including the back
        # end's header agrees with how it was compiled.
        if(NOT EXISTS "${_imgui_backend_dir}/imgui_impl_opengl3_loader.h")
            target_compile_definitions(quellor_imgui_backends
                PUBLIC IMGUI_IMPL_OPENGL_LOADER_CUSTOM="GL/gl.h" PRIVATE GL_GLEXT_PROTOTYPES)
        endif()
    endif()
else()
    find_library(IMGUI_LIBRARY NAMES libimgui.a REQUIRED)
    find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
    add_library(quellor_imgui INTERFACE)
    target_include_directories(quellor_imgui SYSTEM INTERFACE "${IMGUI_INCLUDE_DIR}")
    target_link_libraries(quellor_imgui INTERFACE "${IMGUI_LIBRARY}" "${STB_LIBRARY}" m)

    find_package(glfw3 QUIET)
    find_package(OpenGL QUIET)
    if(glfw3_FOUND AND OpenGL_FOUND)
        add_library(quellor_imgui_backends INTERFACE)
        target_include_directories(quellor_imgui_backends SYSTEM INTERFACE "${IMGUI_INCLUDE_DIR}/backends")
        target_link_libraries(quellor_imgui_backends INTERFACE quellor_imgui glfw OpenGL::GL ${CMAKE_DL_LIBS})
    endif()
endif()

