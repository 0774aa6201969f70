add_library(test_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/harness.cpp)
target_include_directories(test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_support PUBLIC game engine GTest::gtest)
target_compile_definitions(test_support PUBLIC DEFUSE_ASSETS_DIR="${DEFUSE_ASSETS_DIR}")
