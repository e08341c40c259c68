# Loads on several threads at once; a process of its own, since the first loads must be the
# ones that race to register the standard loaders.
add_executable(texture_thread_tests core/ThreadedLoadTest.cpp EncodedImages.cpp)
target_link_libraries(texture_thread_tests PRIVATE texture imagefiles Threads::Threads GTest::gtest_main)
target_include_directories(texture_thread_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
glintvale_add_test_binary(texture_thread_tests)

# Levels split into bands across threads give the single-thread texels, with many callers at once.
add_executable(texture_parallel_decode_tests core/ParallelDecodeTest.cpp)
target_link_libraries(texture_parallel_decode_tests PRIVATE texture imagefiles Threads::Threads GTest::gtest_main)
glintvale_add_test_binary(texture_parallel_decode_tests)

# Files decoded from their mapping, and files cut or rewritten while mapped.
add_executable(texture_mapped_file_tests core/MappedFileTest.cpp)
target_link_libraries(texture_mapped_file_tests PRIVATE texture imagefiles Threads::Threads GTest::gtest_main)
target_include_directories(texture_mapped_file_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
glintvale_add_test_binary(texture_mapped_file_tests)
