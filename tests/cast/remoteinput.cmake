# The receiver's input on this desktop.
client_add_test(tst_pointercontrl SOURCES tst_pointercontrl.cpp LIBS client_cast Qt5::Widgets X11 NET)
