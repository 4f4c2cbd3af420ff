list(APPEND PAVOUK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ai_debug_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/animator_animation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/character_animator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/component_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/creeper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vypni_postavu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zapni_objekt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zapni_objekt2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cache_player_tags_on_creation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/enemy_projectile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/example_attack_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/example_got_hit_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/obtiznost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/obtiznost_nastaveni.cpp
  ${CMAKE_CURRENT_LIST_DIR}/projectile_collider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/set_patrol_points.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_enemy.cpp)
