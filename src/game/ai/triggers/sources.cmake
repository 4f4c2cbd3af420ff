list(APPEND PAVOUK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/audio_trigger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/distance_triggers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/health_triggers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_triggers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/navigation_triggers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_triggers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sight_triggers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/speed_exceeded_trigger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_triggers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/timer_trigger.cpp)
