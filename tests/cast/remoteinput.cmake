# The receiver's input on this desktop.
client_add_test(tst_pointercontrl SOURCES tst_pointercontrl.cpp LIBS client_cast Qt5::Widgets X11 NET)
client_add_test(tst_desktop_rtsp_input SOURCES tst_desktop_rtsp_input.cpp LIBS client_cast Qt5::Widgets X11 NET
                TIMEOUT 180)
