# Shared test support: the headless harness, and what each level is as the
# player meets it.
add_library(test_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/harness.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/support/level_facts.cpp)
target_include_directories(test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(test_support PUBLIC game engine test_system GTest::gtest)
target_compile_definitions(test_support PUBLIC DEFUSE_ASSETS_DIR="${DEFUSE_ASSETS_DIR}")

# What a test needs of the system: children killed at will or run without
# root's rights, and temporary folders.
add_library(test_system STATIC ${CMAKE_CURRENT_SOURCE_DIR}/support/child_process.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/support/temp_folder.cpp)
target_include_directories(test_system PUBLIC ${PROJECT_SOURCE_DIR})
