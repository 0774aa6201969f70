# The web host's parts that need no browser.
add_executable(web_host_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/web/line_stream_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/web/url_options_test.cpp
)
target_link_libraries(web_host_tests PRIVATE web_support GTest::gtest_main)
gtest_discover_tests(web_host_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
