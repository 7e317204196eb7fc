# The libraries of the browser build: the static libraries of the prefix that tools/web/deps.sh
# built, as the same targets the desktop build gets from find_package. They are linked by path:
# a plain -lSDL2 would make Emscripten reach for its own download-built port instead.
set(SWITCHBACK_WEB_PREFIX "" CACHE PATH "The prefix of the browser build's libraries (tools/web/deps.sh)")
if(NOT EXISTS "${SWITCHBACK_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "SWITCHBACK_WEB_PREFIX must name a prefix built by tools/web/deps.sh (use tools/web.sh)")
endif()
set(_p "${SWITCHBACK_WEB_PREFIX}")

function(switchback_web_lib target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${_p}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()

switchback_web_lib(switchback_web::z libz.a "${_p}/include")
switchback_web_lib(switchback_web::png libpng16.a "${_p}/include")
switchback_web_lib(switchback_web::freetype libfreetype.a "${_p}/include/freetype2")
switchback_web_lib(switchback_web::ogg libogg.a "${_p}/include")
switchback_web_lib(switchback_web::vorbis libvorbis.a "${_p}/include")
switchback_web_lib(switchback_web::vorbisfile libvorbisfile.a "${_p}/include")
# SDL's headers are included as <SDL.h>, as on the desktop.
switchback_web_lib(SDL2::SDL2 libSDL2.a "${_p}/include/SDL2;${_p}/include")
switchback_web_lib(SDL2_image::SDL2_image libSDL2_image.a "${_p}/include/SDL2")
switchback_web_lib(SDL2_mixer::SDL2_mixer libSDL2_mixer.a "${_p}/include/SDL2")
switchback_web_lib(SDL2_ttf::SDL2_ttf libSDL2_ttf.a "${_p}/include/SDL2")
switchback_web_lib(box2d::box2d libbox2d.a "${_p}/include")
set_target_properties(SDL2_image::SDL2_image PROPERTIES INTERFACE_LINK_LIBRARIES "SDL2::SDL2;switchback_web::png;switchback_web::z")
set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES
  INTERFACE_LINK_LIBRARIES "SDL2::SDL2;switchback_web::vorbisfile;switchback_web::vorbis;switchback_web::ogg")
set_target_properties(SDL2_ttf::SDL2_ttf PROPERTIES INTERFACE_LINK_LIBRARIES "SDL2::SDL2;switchback_web::freetype")

# nlohmann/json is headers only: the prefix holds a copy of Debian's.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_p}/include")

# The game throws and catches (storage and parse errors): WebAssembly's own exception handling
# (the runtime's "-except" libraries), so a call that may throw stays inside the wasm instead of
# going out to a JavaScript trampoline and back.
# This Emscripten's libc++ has coroutines only as <experimental/coroutine> (platform/core/Compat.h),
# which its clang calls deprecated: a warning about the toolchain, not about the game.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# The compiler's JavaScript tools look for acorn among Debian's node modules (package node-acorn);
# so that a plain "cmake --build" works too, the link gets that setting itself.
set(SWITCHBACK_NODE_PATH "/usr/share/nodejs" CACHE PATH "Where the compiler's JavaScript tools find acorn")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=${SWITCHBACK_NODE_PATH}")
