# The weapons: the firearms, the melee weapons, the thrown and launched explosives, the weapon
# selector and the catalogue of the weapons the shop sells.
list(APPEND PAVOUK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bolt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/firearm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flamethrower.cpp
  ${CMAKE_CURRENT_LIST_DIR}/generic_shooter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grenade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/impact_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/machine_gun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/magazine_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/melee.cpp
  ${CMAKE_CURRENT_LIST_DIR}/minigun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/projectile_launcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pulser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raycast_fire.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_weapons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/revolver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rocket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rpg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shotgun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slugger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sniper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/throw_grenade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon_catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon_root.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon_selector.cpp)
# The weapons cast rays, push bodies, play clips and sounds and set camera fields of view.
list(APPEND PAVOUK_GAME_DEPS pavouk_physics pavouk_anim pavouk_audio pavouk_render)
