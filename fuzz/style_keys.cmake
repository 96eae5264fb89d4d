# The style keys fuzz target: a label-style section of arbitrary text read, written back and read
# again (LoadLabelStyle, SaveLabelStyle). Include it where the fuzz targets are defined, in a
# clang build; its seeds are in corpus/style_keys beside this file.
add_executable(style_keys_fuzzer ${CMAKE_CURRENT_LIST_DIR}/style_keys_fuzzer.cpp)
target_link_libraries(style_keys_fuzzer PRIVATE settings)
target_compile_features(style_keys_fuzzer PRIVATE cxx_std_20)
target_compile_options(style_keys_fuzzer PRIVATE -fsanitize=fuzzer)
target_link_options(style_keys_fuzzer PRIVATE -fsanitize=fuzzer)
