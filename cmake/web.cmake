# The web build (scripts/build.sh web, configured by emcmake): the same program and simulated
# PC compiled to WebAssembly, and the static site that runs it in a browser page. Only what a
# page can use is compiled: no terminal, no fork, no libpng (the page's canvas is its picture).
#
# Debian's toml++ and nlohmann-json are header-only C++ and compile for WebAssembly as they are;
# they are reached through a folder of their own so that the host's other headers (the C
# library's above all) never mix with emscripten's.
set(VANTRIL_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${VANTRIL_WEB_INCLUDE})
foreach(library toml++ nlohmann)
  if(NOT EXISTS ${VANTRIL_WEB_INCLUDE}/${library})
    file(CREATE_LINK /usr/include/${library} ${VANTRIL_WEB_INCLUDE}/${library} SYMBOLIC)
  endif()
endforeach()

# The native program, built first by scripts/build.sh: it draws the gallery's pictures.
set(VANTRIL_NATIVE_PROGRAM "" CACHE FILEPATH "The native vantril that draws the gallery's pictures")
if(NOT EXISTS "${VANTRIL_NATIVE_PROGRAM}")
  message(FATAL_ERROR "VANTRIL_NATIVE_PROGRAM must name a built native vantril (scripts/build.sh web does this)")
endif()
find_program(PYTHON_PROGRAM python3 REQUIRED)

add_library(vantril_toml INTERFACE)
target_include_directories(vantril_toml SYSTEM INTERFACE ${VANTRIL_WEB_INCLUDE})
target_compile_definitions(vantril_toml INTERFACE TOML_HEADER_ONLY=0 TOML_EXCEPTIONS=0)
add_library(vantril_json INTERFACE)
target_include_directories(vantril_json SYSTEM INTERFACE ${VANTRIL_WEB_INCLUDE})
set(VANTRIL_PROFILE_DIR /machines)
# The same folder libraries as the native build; of its own, only the page's host. A page
# has no terminal, no fork and no picture encoder: the page's host supplies its own services
# (src/host/web/page_services.h).
include(cmake/folders.cmake)
vantril_folder_library(vantril_host_web_bridge host/web/bridge vantril_host_web)

# ASYNCIFY lets the program wait for a key or the clock's next second as it does everywhere
# else, while the page's main thread goes back to the browser. Its waits are reached through
# indirect calls (the program's entry, the machine's service handlers, the host's virtual
# keyboard, the program's hot-key and pop-up hooks), so every function that may make one is
# instrumented, except what never waits, named by whole namespaces and classes: the profile
# reader, the importer, the explanations, the report writers, the service log and tracer, and
# the C++ library's strings, containers and streams. That keeps the module near the size it has
# without ASYNCIFY. scripts/check_never_waiting.py (the never_waiting test) fails when a listed
# namespace reaches a wait or names nothing; the browser tests walk every window of every
# machine and make every export, so a wait behind a function wrongly left out shows there too.
set(VANTRIL_WEB_NEVER_WAITING
  toml::* nlohmann::* host::profile::* host::import::* host::explain::* report::*
  pc::ServiceTracer::* host::ServiceLog::*
  std::__2::basic_*stream* std::__2::*num_get* std::__2::*num_put* std::__2::*time_get* std::__2::*time_put*
  std::__2::*money* std::__2::locale* std::__2::*filebuf* std::__2::*streambuf* std::__2::basic_ios*
  std::__2::ios_base* std::__2::__fs::* std::__2::*ctype* std::__2::*codecvt* std::__2::*numpunct*
  std::__2::basic_string* std::__2::__variant_detail* std::__2::vector* std::__2::allocator_traits*
  std::__2::__tree* std::__2::deque* std::__2::map* std::__2::set* "*thunk to std::__2::*")
list(JOIN VANTRIL_WEB_NEVER_WAITING "','" never_waiting)
# The module is downloaded before the first screen: compiled for size, which costs the report
# nothing it could notice.
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG")
set(VANTRIL_WEB_LINK_OPTIONS
  -sMODULARIZE=1 -sEXPORT_NAME=createVantril -sENVIRONMENT=web
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sMALLOC=emmalloc -sSUPPORT_LONGJMP=0
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
   -sWASM_BIGINT=0 --closure=0)

# wasm-ld, like lld, finds symbols in archives in any order: no link group is needed.
add_executable(vantril_web src/host/web/main.cpp)
target_link_libraries(vantril_web PRIVATE vantril_host_web_bridge vantril_program)
# What the page calls besides main (src/host/web/bridge/page_exports.cpp); naming them also links them.
target_link_options(vantril_web PRIVATE ${VANTRIL_WEB_LINK_OPTIONS} "-sASYNCIFY_REMOVE=['${never_waiting}']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_vantril_keystroke','_vantril_snapshot','_vantril_explain','_vantril_repaint']")
set_target_properties(vantril_web PROPERTIES OUTPUT_NAME vantril SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/module)

# The benchmark's floor: a module of the same build that does nothing but start.
add_executable(vantril_web_empty web/empty.cpp)
target_link_options(vantril_web_empty PRIVATE ${VANTRIL_WEB_LINK_OPTIONS})
set_target_properties(vantril_web_empty PROPERTIES OUTPUT_NAME empty SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/module)

# The site: pages, script and style, the module, the shipped machines with the firmware
# images they read and the VGA BIOS whose font the canvas draws, the sample capture, and the
# gallery's pictures.
set(VANTRIL_SITE ${CMAKE_BINARY_DIR}/site)
file(GLOB web_page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
     ${CMAKE_SOURCE_DIR}/web/*.css ${CMAKE_SOURCE_DIR}/web/*.py)
file(GLOB web_profiles CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/profiles/*.toml)
# The capture program and its floppy images, offered for download, are built with the native one.
get_filename_component(native_folder ${VANTRIL_NATIVE_PROGRAM} DIRECTORY)
set(web_downloads ${native_folder}/VCAPTURE.COM)
foreach(size 360 720 1200 1440)
  list(APPEND web_downloads ${native_folder}/vcapture_${size}k.img)
endforeach()
# The sample capture the native install puts beside the machines, which a page runs by its name.
set(web_sample_capture ${CMAKE_SOURCE_DIR}/tests/fixtures/captures/DOSBOX.TXT)
add_custom_command(OUTPUT ${VANTRIL_SITE}/machines/index.json
  COMMAND ${PYTHON_PROGRAM} ${CMAKE_SOURCE_DIR}/web/make_site.py
          --source ${CMAKE_SOURCE_DIR} --site ${VANTRIL_SITE} --native ${VANTRIL_NATIVE_PROGRAM}
          --module ${CMAKE_BINARY_DIR}/module --capture ${web_sample_capture}
  DEPENDS ${web_page_files} ${web_profiles} ${web_sample_capture} ${VANTRIL_NATIVE_PROGRAM} ${web_downloads}
          vantril_web vantril_web_empty
  COMMENT "Making the web site"
  VERBATIM)
add_custom_target(vantril_site ALL DEPENDS ${VANTRIL_SITE}/machines/index.json)

include(GNUInstallDirs)
install(DIRECTORY ${VANTRIL_SITE}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vantril/web)
