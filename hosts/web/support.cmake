# The web host's parts that need no browser, built in every build so that
# the native tests check them: the options from the page's URL and the
# console's line stream.
add_library(web_support STATIC
  hosts/web/line_stream.cpp
  hosts/web/url_options.cpp
)
defuse_layer(web_support hosts/web)
target_link_libraries(web_support PUBLIC host_common)
