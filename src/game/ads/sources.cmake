# Adverts: the interstitial manager, the rewarded video and the cross-promotion panel.
list(APPEND PAVOUK_GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/adverts_option.cpp
  ${CMAKE_CURRENT_LIST_DIR}/poutac.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_ads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reklamy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_ads_play.cpp)
list(APPEND PAVOUK_GAME_DEPS pavouk_ads pavouk_app)
