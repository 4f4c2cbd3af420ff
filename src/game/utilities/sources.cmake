# Small helpers for demonstration and test scenes: station labels, a training dummy and the armour
# plates that lower an enemy's damage while it defends.
list(APPEND PAVOUK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/armour_plates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_utilities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/small_behaviours.cpp
  ${CMAKE_CURRENT_LIST_DIR}/station_label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/training_dummy.cpp)
list(APPEND PAVOUK_GAME_DEPS pavouk_render pavouk_ui)
# The small scene behaviours: signs, spinners, random sounds and the screenshot key.
list(APPEND PAVOUK_GAME_DEPS pavouk_audio pavouk_app)
