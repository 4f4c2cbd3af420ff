# What several game folders share: the stored settings' keys, the player's options with their defaults
# and ranges, the reading of the game's data files, and the small interfaces through which one folder
# reaches another without including it.
list(APPEND PAVOUK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/input_capture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stored_keys.cpp)
