# The browser build (emcmake, from scripts/build-web): the libraries come from build-web/prefix,
# compiled there from Debian's source packages; GL is WebGL 2 through emscripten's GLES 3.
set(JZ_WEB_PREFIX "" CACHE PATH "The folder scripts/build-web installs the browser's libraries into")
if(NOT IS_DIRECTORY "${JZ_WEB_PREFIX}/include")
  message(FATAL_ERROR "JZ_WEB_PREFIX=${JZ_WEB_PREFIX} holds no libraries: run scripts/build-web")
endif()
# The page's packed file system holds ui/ and assets/ under this folder.
set(JZ_DATA_ROOT /jazira)

# nlohmann-json inside tinygltf reports bad files by throwing; the glTF loader catches them.
# The scripted tasks hand over between coroutines by symmetric transfer, a tail call: wasm
# tail calls (Chrome 112, Firefox 121, Safari 18.2 and later).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
add_compile_options(-fexceptions "SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/float_chars.h")
add_link_options(-fexceptions)

# An imported library of build-web/prefix: its include folder and archives.
function(jz_web_library name include)
  add_library(${name} INTERFACE IMPORTED)
  if(include)
    target_include_directories(${name} INTERFACE "${JZ_WEB_PREFIX}/include/${include}")
  endif()
  foreach(lib ${ARGN})
    target_link_libraries(${name} INTERFACE "${JZ_WEB_PREFIX}/lib/lib${lib}.a")
  endforeach()
endfunction()

jz_web_library(SDL2::SDL2 . SDL2)
jz_web_library(Freetype::Freetype freetype2 freetype)
jz_web_library(PkgConfig::BULLET bullet BulletCollision LinearMath)
jz_web_library(PkgConfig::GLES "")
target_link_options(PkgConfig::GLES INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
jz_web_library(PkgConfig::EGL "")
# Threads are not used by the game; the browser build runs on the page's one thread.
jz_web_library(Threads::Threads "")

# Debian's header-only libraries (GLM, stb, tinygltf, nlohmann-json), linked one by one into
# a folder by scripts/build-web so the rest of /usr/include stays out of the browser build.
include_directories(SYSTEM "${JZ_WEB_PREFIX}/include/system")
# What emscripten 3.1.6's libc++ 13 lacks of C++20: <coroutine> (web/compat/coroutine).
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")

# The program as a page: jazira.js and jazira.wasm, started by web/loader.js, with the save
# folder in IndexedDB (web/pre.js). The data file is packed by scripts/build-web. SDL's
# audio and main loop call two runtime functions that emscripten's own SDL port adds
# (web/sdl_runtime_funcs.json).
function(jz_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    "--pre-js=${CMAKE_SOURCE_DIR}/web/pre.js" -lidbfs.js -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl_runtime_funcs.json"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sTOTAL_STACK=8388608)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js")
endfunction()
