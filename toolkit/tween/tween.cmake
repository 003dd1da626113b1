# Toolkit tweens: the tweener base, position and rotation tweens, the play-tween trigger. Included from CMakeLists.txt.
target_sources(toolkit PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TweenPosition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TweenRotation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIPlayTween.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UITweener.cpp
)
