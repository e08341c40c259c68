# Tests of the JPEG and PNG loaders: in-memory files against the libraries' own results (and
# their pictures and header info, PNG against stb_image too), and files made with Pillow (or
# our restart-marker writer) against Pillow's decode.
add_executable(texture_jpeg_png_tests
  EncodedImages.cpp
  PictureChecks.cpp
  jpeg/JpegLoaderTest.cpp
  jpeg/JpegPictureTest.cpp
  png/PngLoaderTest.cpp
  png/PngPictureTest.cpp
)
target_link_libraries(texture_jpeg_png_tests PRIVATE texture imagefiles ZLIB::ZLIB GTest::gtest_main)
glintvale_add_test_binary(texture_jpeg_png_tests)

# Pillow cannot write restart markers; this writes them with libjpeg for the reference test.
add_executable(write-restart-jpeg jpeg/RestartJpegWriter.cpp)
target_link_libraries(write-restart-jpeg PRIVATE imagefiles)
# Nor YCCK, CMYK without the Adobe marker, or arithmetic coding: this writes raw samples so.
add_executable(write-raw-jpeg jpeg/RawJpegWriter.cpp)
target_link_libraries(write-raw-jpeg PRIVATE imagefiles)

glintvale_add_python_test(texture_jpeg_reference ${CMAKE_CURRENT_SOURCE_DIR}/test_jpeg_reference.py)
glintvale_add_python_test(texture_png_reference ${CMAKE_CURRENT_SOURCE_DIR}/test_png_reference.py)
glintvale_add_python_test(texture_pngsuite ${CMAKE_CURRENT_SOURCE_DIR}/test_pngsuite.py)
# Exit status 77: the PNG suite is not present.
set_tests_properties(texture_pngsuite PROPERTIES SKIP_RETURN_CODE 77)
glintvale_add_python_test(texture_jpeg_djpeg ${CMAKE_CURRENT_SOURCE_DIR}/test_jpeg_djpeg.py)
# Exit status 77: cjpeg or djpeg is not installed.
set_tests_properties(texture_jpeg_djpeg PROPERTIES SKIP_RETURN_CODE 77)

# The PNG loader as libpng decoded the files: the reference for our own decoder, and libpng's
# column in the decoding benchmark.
add_library(png_reference STATIC png/LibpngReference.cpp)
target_include_directories(png_reference PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/png)
target_link_libraries(png_reference PUBLIC texture PNG::PNG)

# Our PNG decoder against the reference over generated files, their cuts and damage, PngSuite
# (skipped where it is absent) and the fuzzing seeds; its row filters against their definition.
add_executable(texture_png_differential_tests EncodedImages.cpp png/PngDifferentialTest.cpp png/PngFiltersTest.cpp)
target_link_libraries(texture_png_differential_tests PRIVATE png_reference imagefiles ZLIB::ZLIB GTest::gtest_main)
target_include_directories(texture_png_differential_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
target_compile_definitions(texture_png_differential_tests PRIVATE
  GLINTVALE_CORPUS_DIR="${CMAKE_SOURCE_DIR}/../shared/corpus" GLINTVALE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
glintvale_add_test_binary(texture_png_differential_tests)
