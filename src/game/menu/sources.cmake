list(APPEND PAVOUK_GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/first_run.cpp ${CMAKE_CURRENT_LIST_DIR}/loading.cpp)
# The main menu: shop items, the menu itself, its readouts, keyboard and pad control, links.
list(APPEND PAVOUK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/game_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/items_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_creature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_links.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_navigator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_readout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selector_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selector_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shop_opener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/weapon_shelf.cpp)
# The menu opens pages and quits (app), sets the quality and shows models (render), reads item bounds
# (physics), plays the creatures' clips (anim), reads the player's rig (scene), taps items through the
# camera and physics, and plays the shop's refusal sound (audio).
list(APPEND PAVOUK_GAME_DEPS pavouk_app pavouk_render pavouk_physics pavouk_anim pavouk_audio)
