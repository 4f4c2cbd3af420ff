# The player's options: the panels' controls, key rebinding, the
# interface sounds and music, and putting the options into effect.
list(APPEND PAVOUK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/apply_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_bindings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/option_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rebinding_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ui_sounds.cpp)
