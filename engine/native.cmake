# The native bridge: calls into the platform's native side by method name, and messages from
# it delivered to registered handlers at step 2 of the frame.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NativeMessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NativeSide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeNativeSide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeNativeScript.cpp
)
