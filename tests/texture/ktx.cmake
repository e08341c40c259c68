# Tests of the KTX loaders and pictures, and of cube maps from DDS and KTX files.
add_executable(texture_ktx_tests
  ktx/KtxImageTest.cpp
  ktx/KtxLoaderTest.cpp
  core/CubeMapTest.cpp
)
target_link_libraries(texture_ktx_tests PRIVATE texture imagefiles gl_test_main)
target_include_directories(texture_ktx_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
glintvale_add_test_binary(texture_ktx_tests)
glintvale_add_python_test(texture_ktx_reference ${CMAKE_CURRENT_SOURCE_DIR}/test_ktx_reference.py)

# ETC1S in KTX 2 and .basis files, against the definition and the corpus.
add_executable(texture_etc1s_tests basis/Etc1sTest.cpp)
target_link_libraries(texture_etc1s_tests PRIVATE texture imagefiles gl_test_main)
target_include_directories(texture_etc1s_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
glintvale_add_test_binary(texture_etc1s_tests)
# The corpus is named from the repository root.
set_tests_properties(texture_etc1s_tests PROPERTIES WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
