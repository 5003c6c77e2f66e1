# The sound of a cast: speaker recorder, default-output switching, the
# volume watch of the virtual cast device and the RTP audio sender. Included
# by this folder's CMakeLists.txt.
target_sources(client_cast PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AudioRtpPacket.h ${CMAKE_CURRENT_LIST_DIR}/AudioRtpPacket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioUtils.h ${CMAKE_CURRENT_LIST_DIR}/AudioUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioDeviceMonitor.h ${CMAKE_CURRENT_LIST_DIR}/AudioDeviceMonitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioRecorder.h ${CMAKE_CURRENT_LIST_DIR}/AudioRecorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_audio.h ${CMAKE_CURRENT_LIST_DIR}/desktop_audio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_audio_encoder.h ${CMAKE_CURRENT_LIST_DIR}/desktop_audio_encoder.cpp)
target_link_libraries(client_cast PUBLIC client_encoder client_app client_platform Qt5::Network)
