# Controls: buttons and button colour, toggles, sliders, scroll bars, input fields, text lists. Included from CMakeLists.txt.
target_sources(toolkit PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/UIButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIButtonColor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIScrollBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UISlider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UITextList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIToggle.cpp
)
