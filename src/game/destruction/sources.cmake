# Explosions, buildings and vehicles, with the flying explosives, the rocket launcher and the
# ammunition boxes that belong to them.
list(APPEND PAVOUK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/destrukce_domu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/explosion_damage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/explosion_force.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exploze_auta.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_destruction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../weapons/grenade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../weapons/rocket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../weapons/rpg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../weapons/throw_grenade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../player/ammo.cpp)
# Houses and cars also mark their footprint for the navigation mesh.
list(APPEND PAVOUK_GAME_DEPS pavouk_physics pavouk_anim pavouk_audio pavouk_render pavouk_store pavouk_nav)
