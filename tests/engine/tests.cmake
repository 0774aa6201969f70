# The engine's own rules; one executable for the core and the services.
add_executable(engine_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/core_actions_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/core_alloc_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/core_director_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/core_geometry_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/core_menu_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/core_node_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/core_scheduler_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/core_touch_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/services_assets_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/services_misc_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/services_particles_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/services_plist_reader_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/engine/services_store_test.cpp
)
target_link_libraries(engine_tests PRIVATE engine test_system GTest::gtest_main)
target_compile_definitions(engine_tests PRIVATE DEFUSE_ASSETS_DIR="${DEFUSE_ASSETS_DIR}")
gtest_discover_tests(engine_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)

# The settings file against a process killed at random moments: a few
# hundred kills, some seconds. Labelled, so `ctest -LE robustness` leaves the
# long tests out of a quick run.
add_executable(store_kill_tests ${CMAKE_CURRENT_SOURCE_DIR}/engine/store_kill_test.cpp)
target_link_libraries(store_kill_tests PRIVATE engine test_system GTest::gtest_main)
gtest_discover_tests(store_kill_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES LABELS robustness TIMEOUT 120)
