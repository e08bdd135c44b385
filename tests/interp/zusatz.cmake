# The user-function library that the RUN tests load, built as a real shared object.
# Without a soname, so that loading it by path does not also answer the default name.
add_library(kaluser_test SHARED ${CMAKE_CURRENT_LIST_DIR}/userlib/kaluser_test.cpp)
target_include_directories(kaluser_test PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(kaluser_test PROPERTIES OUTPUT_NAME kaluser NO_SONAME ON AUTOMOC OFF
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/userlib)
add_dependencies(test_interp kaluser_test)
