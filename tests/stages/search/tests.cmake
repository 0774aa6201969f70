# A search stage built and played as the player plays it: used here and by
# the desktop tests that draw it.
add_library(search_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/search_fixture.cpp)
target_link_libraries(search_fixture PUBLIC test_support)

add_executable(search_tests
  ${CMAKE_CURRENT_LIST_DIR}/build_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/countdown_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tries_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/find_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pause_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/visible_share_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../stage_frame_test.cpp
)
target_link_libraries(search_tests PRIVATE search_fixture test_support GTest::gtest_main)
gtest_discover_tests(search_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
