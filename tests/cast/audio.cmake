# The sound of a cast. The PULSE tests run against a private sound server
# whose only output is the null sink "speakers".
client_add_test(tst_AudioRtpPacket SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AudioRtpPacket.cpp LIBS client_cast)
client_add_test(tst_AudioUtils SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AudioUtils.cpp
                LIBS client_cast client_test_audio PULSE)
client_add_test(tst_AudioDeviceMonitor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AudioDeviceMonitor.cpp
                LIBS client_cast client_test_audio PULSE)
client_add_test(tst_desktop_audio SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_desktop_audio.cpp
                LIBS client_cast client_test_audio PULSE NET TIMEOUT 180)
client_add_test(tst_AudioRecorder SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AudioRecorder.cpp
                LIBS client_cast client_test_audio PULSE)
# The session with its real audio sender, under Xvfb for the video side.
client_add_test(tst_desktop_rtsp_audio SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_desktop_rtsp_audio.cpp
                LIBS client_cast client_test_audio X11 PULSE NET TIMEOUT 240)
