# Tests of the desktop host. They need no display or sound card: SDL runs on
# its dummy drivers unless the environment chooses others (CI: offscreen).
if(TARGET desktop_host)
  add_executable(desktop_tests
    ${CMAKE_CURRENT_SOURCE_DIR}/hosts/desktop/defusal_by_sight_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosts/desktop/desktop_host_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosts/desktop/drawing_fixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosts/desktop/frame_reading.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosts/desktop/frame_renderer_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosts/desktop/hostile_input_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosts/desktop/input_mapper_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosts/desktop/options_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosts/desktop/particle_compositor_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosts/desktop/screenshot_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosts/desktop/sdl_audio_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosts/desktop/search_by_sight_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/hosts/desktop/stand_in_test.cpp
  )
  target_link_libraries(desktop_tests PRIVATE desktop_host defusal_fixture search_fixture test_support test_system GTest::gtest_main)
  target_include_directories(desktop_tests PRIVATE ${PROJECT_SOURCE_DIR})
  # The end-to-end test runs the program itself.
  add_dependencies(desktop_tests defuse)
  target_compile_definitions(desktop_tests PRIVATE DEFUSE_DESKTOP_BINARY="$<TARGET_FILE:defuse>")
  gtest_discover_tests(desktop_tests NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy"
    DISCOVERY_TIMEOUT 30)
endif()
