# The game's own assets: the image manifest and the particle definitions.
# Each program looks for them beside itself (hosts/common/asset_folder.h), by
# the install layout of the top CMakeLists.txt: the build tree gets a copy in
# share/defuse beside the programs, and `cmake --install BUILD --prefix P`
# puts the programs in P/bin and the assets in P/share/defuse.
set(DEFUSE_ASSET_FILES
  ${CMAKE_CURRENT_SOURCE_DIR}/assets/manifest.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/assets/Smk1.plist
  ${CMAKE_CURRENT_SOURCE_DIR}/assets/trnwk_particl.plist
)
set(DEFUSE_BUILD_ASSETS_DIR ${CMAKE_BINARY_DIR}/${DEFUSE_ASSET_DIR})

set(copied_assets)
foreach(file ${DEFUSE_ASSET_FILES})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${DEFUSE_BUILD_ASSETS_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${DEFUSE_BUILD_ASSETS_DIR}/${name}
    DEPENDS ${file}
    COMMENT "Copying ${name} to ${DEFUSE_ASSET_DIR}")
  list(APPEND copied_assets ${DEFUSE_BUILD_ASSETS_DIR}/${name})
endforeach()
add_custom_target(game_assets ALL DEPENDS ${copied_assets})
# Whatever starts the game in-process (the programs, tests, benchmarks) links
# host_common: the copy is there before any of them runs.
add_dependencies(host_common game_assets)

install(FILES ${DEFUSE_ASSET_FILES} DESTINATION ${DEFUSE_ASSET_DIR})
foreach(program defuse defuse-headless defuse-monkey)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${DEFUSE_PROGRAM_DIR})
  endif()
endforeach()
