# The page build (npm, into <repo>/dist) and the asset table generated from it:
# folvane_builtin_assets, an object library defining builtin_asset_table().
find_program(NPM npm REQUIRED)
set(web_dir ${PROJECT_SOURCE_DIR}/web)
set(page_dir ${PROJECT_SOURCE_DIR}/dist)
file(GLOB_RECURSE page_sources CONFIGURE_DEPENDS ${web_dir}/src/* ${web_dir}/public/*)
set(page_stamp ${CMAKE_BINARY_DIR}/page/built.stamp)
add_custom_command(
  OUTPUT ${page_stamp}
  COMMAND ${NPM} run build
  COMMAND ${CMAKE_COMMAND} -E touch ${page_stamp}
  WORKING_DIRECTORY ${web_dir}
  DEPENDS ${page_sources} ${web_dir}/index.html ${web_dir}/package.json ${web_dir}/package-lock.json
          ${web_dir}/vite.config.ts ${web_dir}/tsconfig.json
  COMMENT "Building the page (npm run build)"
  VERBATIM)
add_custom_target(folvane_page DEPENDS ${page_stamp})

set(assets_dir ${CMAKE_BINARY_DIR}/embedded_assets)
add_custom_command(
  OUTPUT ${assets_dir}/embedded_assets.cc ${assets_dir}/embedded_assets.bin
  COMMAND $<TARGET_FILE:folvane-asset-table> ${page_dir} ${assets_dir}
  DEPENDS folvane-asset-table ${page_stamp}
  COMMENT "Compressing the page into the asset table"
  VERBATIM)
set_source_files_properties(${assets_dir}/embedded_assets.cc PROPERTIES
  OBJECT_DEPENDS ${assets_dir}/embedded_assets.bin)
add_library(folvane_builtin_assets OBJECT ${assets_dir}/embedded_assets.cc)
target_link_libraries(folvane_builtin_assets PRIVATE folvane_context)
set(FOLVANE_PAGE_DIR ${page_dir} CACHE INTERNAL "The built page embedded into the program")
