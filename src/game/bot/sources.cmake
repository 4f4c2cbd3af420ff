# The bot: plays the game through the input, the way a player does.
list(APPEND PAVOUK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bot_climb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bot_fight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bot_view.cpp)
list(APPEND PAVOUK_GAME_DEPS pavouk_physics pavouk_nav pavouk_ui pavouk_store)
