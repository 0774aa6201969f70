# A defusal stage built and driven as the player drives it: used here and by
# the desktop tests that draw it.
add_library(defusal_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/defusal_fixture.cpp)
target_link_libraries(defusal_fixture PUBLIC test_support)

add_executable(defusal_tests
  ${CMAKE_CURRENT_LIST_DIR}/build_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cut_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/countdown_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pause_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_complete_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless_play_test.cpp
)
target_link_libraries(defusal_tests PRIVATE defusal_fixture test_support test_system GTest::gtest_main)
if(TARGET defuse-headless)
  target_compile_definitions(defusal_tests PRIVATE DEFUSE_HEADLESS="$<TARGET_FILE:defuse-headless>")
  add_dependencies(defusal_tests defuse-headless)
endif()
gtest_discover_tests(defusal_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
