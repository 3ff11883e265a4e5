# The libraries every build makes, one per folder of src/, each linking the folders below it
# (docs/design.md, "Floors"): the linker meets them in that order, so no group is needed, and
# a folder that reached up would show as an undefined symbol. The build that includes this
# file has defined vantril_toml and vantril_json (how it reaches toml++ and nlohmann-json) and
# VANTRIL_PROFILE_DIR (where the source tree's or the page's profiles are).

# A file added to a folder joins its library without touching the build; a folder's main.cpp
# is its host's executable.
function(vantril_folder_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE
    VANTRIL_PROFILE_DIR="${VANTRIL_PROFILE_DIR}" VANTRIL_VERSION="${PROJECT_VERSION}")
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# The program, top to bottom: driver, probes, record, screen, format, platform.
vantril_folder_library(vantril_platform platform)
vantril_folder_library(vantril_format format vantril_platform)
vantril_folder_library(vantril_screen screen vantril_format)
vantril_folder_library(vantril_record record vantril_screen)
vantril_folder_library(vantril_probes probes vantril_record)
vantril_folder_library(vantril_driver driver vantril_probes)
add_library(vantril_program INTERFACE)
target_link_libraries(vantril_program INTERFACE vantril_driver)

# Code page 437 and the screen's colours, below the hosts and the report writers alike.
vantril_folder_library(vantril_text text)
# The report writers every build has (text, ANSI, JSON, the screen's pixels): finished screens
# and the record in, never a terminal. The picture writers are each build's own.
vantril_folder_library(vantril_export export vantril_record vantril_text vantril_json)

# What the hosts share, bottom to top: the text conversions, profiles, captures and the
# explanations, then host/run, under every host.
vantril_folder_library(vantril_host_text host/text vantril_text vantril_platform)
vantril_folder_library(vantril_host_profile host/profile vantril_host_text vantril_toml)
vantril_folder_library(vantril_host_import host/import vantril_host_profile)
vantril_folder_library(vantril_host_explain host/explain vantril_host_profile vantril_export)
vantril_folder_library(vantril_host_run host/run vantril_host_explain vantril_host_import)
# The page's host without its bridge to the page (host/web/bridge, emscripten's): natively it is
# built for its tests.
vantril_folder_library(vantril_host_web host/web vantril_host_run)
