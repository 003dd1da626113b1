# Text: labels, the text printer, colour markup, fonts and their descriptions. Included from CMakeLists.txt.
target_sources(toolkit PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ColorMarkup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontDescriptionJson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextPrinter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UILabel.cpp
)
