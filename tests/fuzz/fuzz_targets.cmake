# libFuzzer targets, one per reader of outside bytes (FOLVANE_FUZZ=ON). Each runs over its
# corpus in tests/fuzz/corpus/<target>; scripts/test.sh gives each a short run.
set(folvane_fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
add_custom_target(folvane-fuzz)

function(folvane_fuzz_target name)
  add_executable(${name} ${folvane_fuzz_dir}/${name}.cc)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(folvane-fuzz ${name})
endfunction()

folvane_fuzz_target(wire_reader_fuzz folvane::wire)
folvane_fuzz_target(image_header_fuzz folvane::convert)
# The compressor's image decoding on its own: the rest of the compressor includes qpdf's
# JSON.hh, which clang 16 refuses with libstdc++ 12 in C++23 (a vector of a class not yet
# complete), and the fuzzer needs none of it.
pkg_check_modules(FUZZ_DECODING REQUIRED IMPORTED_TARGET libdeflate libjpeg zlib)
add_library(folvane_fuzz_image_decoding STATIC)
foreach(source decode_image_stream direct_jpeg image_reencoding inflate_stream jpeg_encoding
               lanczos_resize predictors raw_pixels shrink_to_longest_side)
  target_sources(folvane_fuzz_image_decoding PRIVATE ${PROJECT_SOURCE_DIR}/src/compress/${source}.cc)
endforeach()
target_include_directories(folvane_fuzz_image_decoding PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(folvane_fuzz_image_decoding PUBLIC folvane::support PkgConfig::FUZZ_DECODING)
folvane_fuzz_target(image_stream_fuzz folvane_fuzz_image_decoding)
folvane_fuzz_target(page_export_fuzz folvane::convert)
target_compile_definitions(page_export_fuzz PRIVATE
  FOLVANE_FUZZ_PDFIUM="$<TARGET_FILE:pdfium>")
add_dependencies(page_export_fuzz pdfium)
# clang puts the sanitizer runtimes in the executable, which gives them to the library when it
# is loaded: the library itself may leave them undefined.
target_link_options(pdfium PRIVATE -Wl,-z,undefs)
