add_library(test_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/harness.cpp)
target_include_directories(test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_support PUBLIC game engine GTest::gtest)
target_compile_definitions(test_support PUBLIC DEFUSE_ASSETS_DIR="${DEFUSE_ASSETS_DIR}")

# Children of a test: killed at will, or run without root's rights.
add_library(test_child STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/child_process.cpp)
target_include_directories(test_child PUBLIC ${PROJECT_SOURCE_DIR})
