# Video test helpers: known-colour H.264 streams from the project's encoder,
# the virtual webcam stand-in and the stream receiver stand-in of the hub's
# own tests. Included by
# this folder's CMakeLists.txt.
add_library(client_test_video STATIC
  ${CMAKE_CURRENT_LIST_DIR}/H264TestStream.h ${CMAKE_CURRENT_LIST_DIR}/H264TestStream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeVirtualWebcam.h ${CMAKE_CURRENT_LIST_DIR}/FakeVirtualWebcam.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeStreamReceiver.h ${CMAKE_CURRENT_LIST_DIR}/FakeStreamReceiver.cpp)
client_warnings(client_test_video)
target_include_directories(client_test_video PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(client_test_video PUBLIC Qt5::Core Qt5::Gui client_encoder client_platform client_preview)
