# The bridge's wire records and the command table (included by this folder's CMakeLists.txt).
set(folvane_wire_sources
  ${CMAKE_CURRENT_LIST_DIR}/command_arguments.cc
  ${CMAKE_CURRENT_LIST_DIR}/command_table.cc
  ${CMAKE_CURRENT_LIST_DIR}/image_input.cc
  ${CMAKE_CURRENT_LIST_DIR}/json_string.cc
  ${CMAKE_CURRENT_LIST_DIR}/wire_double.cc
  ${CMAKE_CURRENT_LIST_DIR}/wire_json.cc
  ${CMAKE_CURRENT_LIST_DIR}/wire_reader.cc
  ${CMAKE_CURRENT_LIST_DIR}/wire_reasons.cc
  ${CMAKE_CURRENT_LIST_DIR}/wire_writer.cc)
add_library(folvane_wire STATIC ${folvane_wire_sources})
add_library(folvane::wire ALIAS folvane_wire)
target_include_directories(folvane_wire PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_features(folvane_wire PUBLIC cxx_std_23)
target_link_libraries(folvane_wire PUBLIC folvane::support PRIVATE PkgConfig::SIMDJSON)

# The folder's bridge library may gather every source here; the wire code belongs to
# folvane_wire alone (built once, with simdjson), and the bridge links it.
if(TARGET folvane_lib)
  get_target_property(folvane_lib_sources folvane_lib SOURCES)
  list(REMOVE_ITEM folvane_lib_sources ${folvane_wire_sources})
  set_property(TARGET folvane_lib PROPERTY SOURCES ${folvane_lib_sources})
  target_link_libraries(folvane_lib PUBLIC folvane_wire)
endif()
