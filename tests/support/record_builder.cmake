# Record bytes from the record layouts (record_builder.h). Included by the tests and by
# the benchmarks, which are built without the tests in their own configuration.
if(NOT TARGET record_builder)
  add_library(record_builder STATIC ${CMAKE_CURRENT_LIST_DIR}/record_builder.cpp)
  target_include_directories(record_builder PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(record_builder PUBLIC storage PRIVATE quelvaro_options)
endif()
