# The player: movement, ladders, vitals, look and option controls, level start-up and defeat, the
# supply boxes (health, armour and ammunition).
list(APPEND PAVOUK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/aim_hold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ammo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/arscript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camerarotate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/danger_captions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gameover.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hpscript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hud_look.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ladder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_scenes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/level_waves.cpp
  ${CMAKE_CURRENT_LIST_DIR}/look_sensitivity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pickup_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_level.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_movement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_vitals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/playercontroller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/playerrotate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/touch_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/touch_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_distance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vitals_text.cpp)
# The engine modules the player uses beyond the game's own list.
foreach(dep pavouk_physics pavouk_render pavouk_audio)
  if(TARGET ${dep})
    list(APPEND PAVOUK_GAME_DEPS ${dep})
  endif()
endforeach()
