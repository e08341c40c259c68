# Tests of the block decoders (BC4-BC7) against Mesa in a real OpenGL context, and against
# Pillow through block_samples.
add_library(hand_built_blocks STATIC blocks/HandBuiltBlocks.cpp)
target_include_directories(hand_built_blocks PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/blocks)
target_link_libraries(hand_built_blocks PUBLIC texture imagefiles)

add_executable(texture_block_tests blocks/BlockDecoderTest.cpp)
target_link_libraries(texture_block_tests PRIVATE hand_built_blocks gl_test_main)
glintvale_add_test_binary(texture_block_tests)

add_executable(block_samples blocks/BlockSamples.cpp)
target_link_libraries(block_samples PRIVATE hand_built_blocks)
glintvale_add_python_test(texture_block_reference ${CMAKE_CURRENT_SOURCE_DIR}/test_block_reference.py)

# ETC2 and EAC against Mesa.
add_executable(texture_etc_tests blocks/EtcBlockTest.cpp)
target_link_libraries(texture_etc_tests PRIVATE texture imagefiles gl_test_main)
glintvale_add_test_binary(texture_etc_tests)

# ASTC against astcenc (the command compresses and decodes at test time) and Mesa.
add_executable(texture_astc_tests blocks/AstcBlockTest.cpp)
target_link_libraries(texture_astc_tests PRIVATE texture imagefiles gl_test_main astcenc::astcenc)
glintvale_add_test_binary(texture_astc_tests)

# UASTC against the public transcoder's pictures of the corpus's files, and on Mesa.
add_executable(texture_uastc_tests basis/UastcTest.cpp)
target_link_libraries(texture_uastc_tests PRIVATE texture imagefiles gl_test_main)
target_include_directories(texture_uastc_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_definitions(texture_uastc_tests PRIVATE GLINTVALE_CORPUS_DIR="${CMAKE_SOURCE_DIR}/../shared/corpus")
glintvale_add_test_binary(texture_uastc_tests)
