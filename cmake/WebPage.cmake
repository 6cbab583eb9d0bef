# The viewer as one self-contained web page: WebAssembly and script embedded,
# so that it opens from disk or from any static server with no network.
# bash scripts/package.sh writes it as dist/wibble-<version>.html.
include(cmake/Icon.cmake)
set(icon ${CMAKE_CURRENT_BINARY_DIR}/icon-32.png)
wibble_icon_png(32 ${icon})
# What Emscripten compiles into the page besides the program: its runtime and
# JavaScript libraries, and its C library, musl, both of whose licences ask for
# their notices; named by sources that a link map (wasm-ld --Map) shows in the
# page. Its C++ library (libc++, libc++abi) and compiler-rt are under Apache
# 2.0 with the LLVM exception, which asks nothing of compiled code, and its
# malloc is in the public domain.
include(cmake/Notices.cmake)
set(notices ${CMAKE_CURRENT_BINARY_DIR}/notices.html)
set(emscripten_copyright /usr/share/doc/emscripten/copyright)
# GLUT's library is named where this Emscripten keeps it under src/: 3.1 has
# src/library_glut.js, 6 src/lib/libglut.js.
file(GLOB_RECURSE glut_library RELATIVE ${EMSCRIPTEN_ROOT_PATH} ${EMSCRIPTEN_ROOT_PATH}/src/*glut.js)
list(LENGTH glut_library glut_libraries)
if(NOT glut_libraries EQUAL 1)
    message(FATAL_ERROR "Not one GLUT library in ${EMSCRIPTEN_ROOT_PATH}/src, but: '${glut_library}'")
endif()
wibble_notices(${notices} --html --own wibble ${PROJECT_SOURCE_DIR}/LICENSE
    --part Emscripten ${emscripten_copyright} ${glut_library} system/lib/libc/emscripten_memcpy.c
    --part musl ${emscripten_copyright} system/lib/libc/musl/src/stdio/vfprintf.c)
# The page's shell, with the icon, the version and the notices in it.
set(template ${PROJECT_SOURCE_DIR}/platform/web/shell.html)
set(shell ${CMAKE_CURRENT_BINARY_DIR}/shell.html)
add_custom_command(OUTPUT ${shell}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${template} -DICON=${icon} -DVERSION=${PROJECT_VERSION}
        -DNOTICES=${notices} -DSHELL=${shell} -P ${PROJECT_SOURCE_DIR}/cmake/WebShell.cmake
    DEPENDS ${template} ${icon} ${notices} ${PROJECT_SOURCE_DIR}/cmake/WebShell.cmake VERBATIM)
add_custom_target(web_shell DEPENDS ${shell})
add_dependencies(wibble web_shell)

# Emscripten runs the Closure compiler that EM_CLOSURE_COMPILER names, set
# for the link: npm's, as Debian's Emscripten brings none, at the version that
# this Emscripten was released for, which scripts/closure.sh picks by its
# version and installs (scripts/closure.sh install, or bash scripts/package.sh
# web). An Emscripten that the project does not know stops here.
execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/closure.sh --emcc ${CMAKE_CXX_COMPILER} path
    OUTPUT_VARIABLE closure_compiler ERROR_VARIABLE closure_problem RESULT_VARIABLE closure_status
    OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT closure_status EQUAL 0)
    message(FATAL_ERROR "${closure_problem}")
endif()
set_target_properties(wibble PROPERTIES CXX_LINKER_LAUNCHER
    "${CMAKE_COMMAND};-E;env;EM_CLOSURE_COMPILER=${closure_compiler}")

# What the page does when the browser gives back a lost WebGL context is
# compiled with the runtime, whose names Closure renames.
set(restore_context ${PROJECT_SOURCE_DIR}/platform/web/restore-context.js)
set_target_properties(wibble PROPERTIES SUFFIX .html LINK_DEPENDS "${shell};${restore_context}")
target_link_options(wibble PRIVATE
    --shell-file ${shell}
    --post-js ${restore_context}
    -sSINGLE_FILE=1
    --closure 1
    # Only what the page uses: a browser's window, not Node.js nor a worker;
    # the fixed-function half of the GL emulation, which is all the program
    # calls, with room for the two vertices of a line rather than 2 MB, and
    # without WebGL extensions it never asks for; and the smaller allocator.
    -sENVIRONMENT=web
    -sGL_FFP_ONLY=1
    -sGL_MAX_TEMP_BUFFER_SIZE=65536
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -sMALLOC=emmalloc
    # The page starts the program once it has been painted, and reshapes it
    # when its window is resized.
    -sINVOKE_RUN=0
    -sEXPORTED_RUNTIME_METHODS=callMain
    -sEXPORTED_FUNCTIONS=_main,_glutReshapeWindow
    # Emscripten 3.1.6 fails in its HTML minifier.
    -sMINIFY_HTML=0
)
install(FILES $<TARGET_FILE:wibble> DESTINATION . RENAME wibble-${PROJECT_VERSION}.html)
