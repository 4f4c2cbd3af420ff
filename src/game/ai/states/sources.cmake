list(APPEND PAVOUK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/animator_attack_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/attack_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/change_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/change_tag_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cooldownable_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dead_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/defend_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flee_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/get_help_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/got_hit_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/healing_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idle_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/off_mesh_link_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/patrol_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_states.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seek_state.cpp)
