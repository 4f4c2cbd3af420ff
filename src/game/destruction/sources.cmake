# Explosions, buildings and vehicles.
list(APPEND PAVOUK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/destrukce_domu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/explosion_damage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/explosion_force.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exploze_auta.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_destruction.cpp)
# Houses and cars also mark their footprint for the navigation mesh.
list(APPEND PAVOUK_GAME_DEPS pavouk_physics pavouk_anim pavouk_audio pavouk_render pavouk_store pavouk_nav)
