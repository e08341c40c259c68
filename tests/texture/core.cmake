# Tests of the texture library's core (images, file data, registry, texture creation), the
# BMP loader (its pictures and header info, against stb_image too) and the glintvale-texture tool.
add_executable(texture_core_tests
  PictureChecks.cpp
  core/TextureTest.cpp
  core/FileDataTest.cpp
  core/LoaderRegistryTest.cpp
  core/CreateTextureTest.cpp
  core/ImageModelTest.cpp
  bmp/BmpLoaderTest.cpp
  bmp/BmpPictureTest.cpp
  bmp/BmpVersionsTest.cpp
)
target_link_libraries(texture_core_tests PRIVATE texture imagefiles gl_test_main)
target_compile_definitions(texture_core_tests PRIVATE GLINTVALE_CORPUS_DIR="${CMAKE_SOURCE_DIR}/../shared/corpus")
glintvale_add_test_binary(texture_core_tests)

# The registry's first use can be seen only once per process.
add_executable(texture_registry_first_use_tests core/RegistryFirstUseTest.cpp)
target_link_libraries(texture_registry_first_use_tests PRIVATE texture imagefiles GTest::gtest_main)
glintvale_add_test_binary(texture_registry_first_use_tests)

glintvale_add_python_test(texture_tool ${CMAKE_CURRENT_SOURCE_DIR}/test_texture_tool.py)
glintvale_add_python_test(texture_bmp_reference ${CMAKE_CURRENT_SOURCE_DIR}/test_bmp_reference.py)
glintvale_add_python_test(texture_bmpsuite ${CMAKE_CURRENT_SOURCE_DIR}/test_bmpsuite.py)
# Exit status 77: the BMP suite is not present.
set_tests_properties(texture_bmpsuite PROPERTIES SKIP_RETURN_CODE 77)

# Why each refused file was refused, over every loader, and files read by their content or
# from memory: the JPEG and PNG fixtures are made by the libraries' own encoders.
add_executable(texture_refusal_tests core/LoadFailureTest.cpp core/LoadByContentTest.cpp EncodedImages.cpp)
target_link_libraries(texture_refusal_tests PRIVATE texture imagefiles ZLIB::ZLIB GTest::gtest_main)
target_include_directories(texture_refusal_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
glintvale_add_test_binary(texture_refusal_tests)

glintvale_add_python_test(texture_hostile_files ${CMAKE_CURRENT_SOURCE_DIR}/test_hostile_files.py)
