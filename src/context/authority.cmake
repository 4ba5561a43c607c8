# The permission manifests and the main window's command authority (included by this folder's
# CMakeLists.txt). tools/authority resolves config/ into C++ data when the program is built.
set(folvane_authority_config ${PROJECT_SOURCE_DIR}/config)
file(GLOB folvane_authority_manifests CONFIGURE_DEPENDS ${folvane_authority_config}/manifests/*.json)
set(folvane_authority_generated ${CMAKE_CURRENT_BINARY_DIR}/authority_generated.cc)
add_custom_command(
  OUTPUT ${folvane_authority_generated}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:folvane-authority-gen> ${folvane_authority_config}/manifests
          ${folvane_authority_config}/capabilities/main.json ${folvane_authority_generated}
  DEPENDS folvane-authority-gen ${folvane_authority_manifests}
          ${folvane_authority_config}/capabilities/main.json
  COMMENT "Resolving the window capability into the command authority"
  VERBATIM)
set(folvane_authority_sources
  ${CMAKE_CURRENT_LIST_DIR}/authority.cc
  ${CMAKE_CURRENT_LIST_DIR}/authority_glob.cc
  ${CMAKE_CURRENT_LIST_DIR}/manifests.cc)
add_library(folvane_authority STATIC ${folvane_authority_sources} ${folvane_authority_generated})
add_library(folvane::authority ALIAS folvane_authority)
target_include_directories(folvane_authority PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_features(folvane_authority PUBLIC cxx_std_23)

# The folder's context library may gather every source here; the authority belongs to
# folvane_authority alone (it needs the generated data), and the context links it.
if(TARGET folvane_context)
  get_target_property(folvane_context_sources folvane_context SOURCES)
  list(REMOVE_ITEM folvane_context_sources ${folvane_authority_sources})
  set_property(TARGET folvane_context PROPERTY SOURCES ${folvane_context_sources})
  target_link_libraries(folvane_context PUBLIC folvane_authority)
endif()
