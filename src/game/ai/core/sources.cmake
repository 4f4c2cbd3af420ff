list(APPEND PAVOUK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ai_animation_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ai_behaviors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ai_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ai_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_trigger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_core.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tagged_object_finder.cpp)
