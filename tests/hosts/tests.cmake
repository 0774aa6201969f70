add_executable(hosts_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/bad_image_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/bounded_run_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/headless_binary_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/runner_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/script_input_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/store_access_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/whole_game_test.cpp
)
target_link_libraries(hosts_tests PRIVATE headless_host test_support test_system GTest::gtest_main)
target_compile_definitions(hosts_tests PRIVATE DEFUSE_HEADLESS_BINARY="$<TARGET_FILE:defuse-headless>")
add_dependencies(hosts_tests defuse-headless)
gtest_discover_tests(hosts_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)

# The drawing every host shares compiles for the browser too, with
# emscripten's compiler where it is installed: plain C++17, no platform
# library.
find_program(DEFUSE_EMXX em++)
if(DEFUSE_EMXX)
  foreach(source ${HOST_DRAWING_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    add_test(NAME host_drawing.emscripten.${name}
             COMMAND ${DEFUSE_EMXX} -std=c++17 -Wall -Wextra -Werror -I${PROJECT_SOURCE_DIR} -fsyntax-only
                     ${PROJECT_SOURCE_DIR}/${source})
  endforeach()
endif()
