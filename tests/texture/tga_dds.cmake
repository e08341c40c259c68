# Tests of the TGA and DDS loaders (TGA pictures and header info, against stb_image too), the
# red-blue swap and pixel helpers the loaders share, and compressed texture upload.
add_executable(texture_tga_dds_tests
  PictureChecks.cpp
  tga/TgaLoaderTest.cpp
  tga/TgaPictureTest.cpp
  dds/DdsLoaderTest.cpp
  dds/DdsImageTest.cpp
  dds/DxgiFormatsTest.cpp
  core/CompressedTextureTest.cpp
  common/RedBlueSwapTest.cpp
  common/PixelHelpersTest.cpp
)
target_link_libraries(texture_tga_dds_tests PRIVATE texture imagefiles gl_test_main)
glintvale_add_test_binary(texture_tga_dds_tests)

glintvale_add_python_test(texture_tga_reference ${CMAKE_CURRENT_SOURCE_DIR}/test_tga_reference.py)
glintvale_add_python_test(texture_dds_reference ${CMAKE_CURRENT_SOURCE_DIR}/test_dds_reference.py)
