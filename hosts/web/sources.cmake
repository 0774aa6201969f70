# defuse in a web page (emcmake only; scripts/web.sh builds it): the game
# compiled to WebAssembly with its host, and the site around it in
# build-dir/site: the page, its script and style, defuse.js and
# defuse.wasm, and assets/ with the game's own assets and an index of what
# the folder holds (real art and sounds put there are listed by the next
# build).
set(WEB_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(WEB_ASSETS_DIR ${WEB_SITE_DIR}/assets)
set(WEB_JS_LIBRARIES
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/web/js/canvas.js
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/web/js/page_bridge.js
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/web/js/sound.js
)
set(WEB_PAGE_FILES
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/web/page/index.html
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/web/page/page.js
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/web/page/style.css
)

add_executable(defuse-web
  hosts/web/canvas_backend.cpp
  hosts/web/console_log.cpp
  hosts/web/local_storage.cpp
  hosts/web/main.cpp
  hosts/web/web_audio.cpp
  hosts/web/web_host.cpp
)
target_link_libraries(defuse-web PRIVATE web_support host_drawing)
set_target_properties(defuse-web PROPERTIES
  OUTPUT_NAME defuse
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE_DIR}
  LINK_DEPENDS "${WEB_JS_LIBRARIES}")
set(web_link_options
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency)
foreach(library ${WEB_JS_LIBRARIES})
  list(APPEND web_link_options "SHELL:--js-library ${library}")
endforeach()
target_link_options(defuse-web PRIVATE ${web_link_options})

set(site_files)
foreach(file ${WEB_PAGE_FILES})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${WEB_SITE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${WEB_SITE_DIR}/${name}
    DEPENDS ${file})
  list(APPEND site_files ${WEB_SITE_DIR}/${name})
endforeach()
foreach(file ${DEFUSE_ASSET_FILES})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${WEB_ASSETS_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${WEB_ASSETS_DIR}/${name}
    DEPENDS ${file})
  list(APPEND site_files ${WEB_ASSETS_DIR}/${name})
endforeach()
add_custom_target(web_page ALL DEPENDS ${site_files})
# Every build lists the folder anew: what was added by hand is found.
add_custom_target(web_asset_index ALL
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${WEB_ASSETS_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/hosts/web/list_assets.cmake
  COMMENT "Listing site/assets")
add_dependencies(web_asset_index web_page)
add_dependencies(defuse-web web_page)
