<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>BoardImageExport</name>
    <message>
        <source>The picture of the screen could not be taken.</source>
        <translation>Nie udało się wykonać zdjęcia ekranu.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Nie udało się utworzyć folderu %1.</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: %2</source>
        <translation>Nie udało się zapisać obrazu jako %1: %2</translation>
    </message>
    <message>
        <source>The picture was saved as %1.</source>
        <translation>Obraz zapisano jako %1.</translation>
    </message>
</context>
<context>
    <name>CircleLoadingProgressBar</name>
    <message>
        <source>str_loading</source>
        <translation>Ładowanie...</translation>
    </message>
</context>
<context>
    <name>DevicesWidget</name>
    <message>
        <source>History</source>
        <translation>Historia urządzeń</translation>
    </message>
    <message>
        <source>str_devices_list</source>
        <translation>Lista urządzeń</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Pole nie może być puste!</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>Wprowadź IP lub kod PIN, aby się połączyć</translation>
    </message>
</context>
<context>
    <name>DevieceNotFoundWidget</name>
    <message>
        <source>str_connect_same_net</source>
        <translation>Upewnij się, że jesteś połączony z tą samą siecią co odbiornik</translation>
    </message>
    <message>
        <source>Screening guide</source>
        <translation>Przewodnik przesyłania</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Pole nie może być puste!</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historia urządzeń</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>Wprowadź IP lub kod PIN, aby się połączyć</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>Zelmor</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Ver:%1</source>
        <translation>v%1</translation>
    </message>
    <message>
        <source>update</source>
        <translation>Sprawdź aktualizacje</translation>
    </message>
    <message>
        <source>policy</source>
        <translation>Polityka prywatności</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>Umowa o świadczenie usług</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
</context>
<context>
    <name>DialogChangeName</name>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nazwa</translation>
    </message>
    <message>
        <source>name show server</source>
        <translation>Twoja nazwa będzie widoczna na odbiorniku</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Pole nie może być puste!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DialogCheckPort</name>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>str_close_server</source>
        <translation>Błąd! Port jest zajęty. Zamknij odbiornik ZelmorPro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>check portting</source>
        <translation>Oczekiwanie na zwolnienie portu...</translation>
    </message>
</context>
<context>
    <name>DialogGetShorCut</name>
    <message>
        <source>please input shortcut </source>
        <translation>Naciśnij skrót klawiszowy</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Brak</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
</context>
<context>
    <name>DialogInstallDriver</name>
    <message>
        <source>install_driver</source>
        <translation>Przy pierwszym uruchomieniu vexo cast należy zainstalować sterownik, w przeciwnym razie wirtualny ekran rozszerzony nie będzie dostępny.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Zainstaluj</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Zelmor</source>
        <translation>vexo cast</translation>
    </message>
</context>
<context>
    <name>DialogLoading</name>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Connectting</source>
        <translation>Łączenie...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>Sprawdzanie aktualizacji...</translation>
    </message>
</context>
<context>
    <name>DialogPassword</name>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>input %1 password</source>
        <translation>Wprowadź hasło dla %1</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Pole nie może być puste!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>Ładowanie...</translation>
    </message>
    <message>
        <source>keep_same_network</source>
        <translation>Nieprawidłowe dane lub brak połączenia z tą samą siecią</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Wprowadź ponownie</translation>
    </message>
    <message>
        <source>please_retry</source>
        <translation>Spróbuj wprowadzić ponownie</translation>
    </message>
    <message>
        <source>input password</source>
        <translation>Wprowadź hasło</translation>
    </message>
</context>
<context>
    <name>DialogPublic</name>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Deny</source>
        <translation>Odrzuć</translation>
    </message>
    <message>
        <source>Accpet</source>
        <translation>Akceptuj</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>DialogReconnect</name>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>ReconnectingTip01</source>
        <translation>Błąd sieci! Ponowne łączenie: %1 (łącznie: %2)</translation>
    </message>
</context>
<context>
    <name>DialogSaveFile</name>
    <message>
        <source>server %1,send file %2</source>
        <translation>Odbiornik %1 chce wysłać Ci plik: %2</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Zapisz</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
</context>
<context>
    <name>DialogShortcut</name>
    <message>
        <source>Shortcut Keys</source>
        <translation>Skróty klawiszowe</translation>
    </message>
    <message>
        <source>start_stop_share</source>
        <translation>Rozpocznij/zatrzymaj udostępnianie</translation>
    </message>
    <message>
        <source>pause_resume</source>
        <translation>Wstrzymaj/wznów udostępnianie</translation>
    </message>
    <message>
        <source>keep_mute</source>
        <translation>Wycisz</translation>
    </message>
    <message>
        <source>toDefault</source>
        <translation>Przywróć domyślne</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Brak</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
</context>
<context>
    <name>DrawPenStyleToolBar</name>
    <message>
        <source>str_opacity</source>
        <translation>Krycie</translation>
    </message>
</context>
<context>
    <name>HistoryWidget</name>
    <message>
        <source>empty history</source>
        <translation>Nie znaleziono urządzeń</translation>
    </message>
</context>
<context>
    <name>IPConnectHistoryItem</name>
    <message>
        <source>Form</source>
        <translation>Formularz</translation>
    </message>
    <message>
        <source>192.168.0.111 (devices name)</source>
        <translation>192.168.0.111 (nazwa urządzenia)</translation>
    </message>
    <message>
        <source>%1 </source>
        <translation>%1 </translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>IPConnectHistoryWidget</name>
    <message>
        <source>Form</source>
        <translation>Formularz</translation>
    </message>
</context>
<context>
    <name>PassWorddialog</name>
    <message>
        <source>Dialog</source>
        <translation>Zelmor</translation>
    </message>
    <message>
        <source>Zelmor</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>str_loard...</source>
        <translation>Weryfikacja...</translation>
    </message>
    <message>
        <source>str_input_password</source>
        <translation>Wprowadź hasło</translation>
    </message>
    <message>
        <source>str_password_erro</source>
        <translation>Nieprawidłowe hasło!</translation>
    </message>
</context>
<context>
    <name>RemoteDesktopToolBar</name>
    <message>
        <source>Form</source>
        <translation>Formularz</translation>
    </message>
</context>
<context>
    <name>RemoteDrawToolBar</name>
    <message>
        <source>Form</source>
        <translation>Formularz</translation>
    </message>
</context>
<context>
    <name>StartMirror</name>
    <message>
        <source>str_chose_window_hint</source>
        <translation>Wybierz okno aplikacji</translation>
    </message>
    <message>
        <source>str_mirror_start</source>
        <translation>Udostępnij okno aplikacji</translation>
    </message>
    <message>
        <source>str_screen_mirror</source>
        <translation>Cały ekran</translation>
    </message>
    <message>
        <source>str_expand_screen</source>
        <translation>Ekran rozszerzony</translation>
    </message>
    <message>
        <source>str_return</source>
        <translation>Wróć</translation>
    </message>
</context>
<context>
    <name>UpdateMessageDialog</name>
    <message>
        <source>Upgrade</source>
        <translation>Aktualizuj</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Pomiń</translation>
    </message>
    <message>
        <source>updateTip</source>
        <translation>Uwaga</translation>
    </message>
</context>
<context>
    <name>UpdateProgressDialog</name>
    <message>
        <source>Dialog</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Pobieranie</translation>
    </message>
    <message>
        <source>DownloadError</source>
        <translation>Błąd pobierania!</translation>
    </message>
    <message>
        <source>CheckingFile</source>
        <translation>Sprawdzanie pliku</translation>
    </message>
    <message>
        <source>CheckingFileFailed</source>
        <translation>Weryfikacja pliku nie powiodła się!</translation>
    </message>
    <message>
        <source>OpenFileFailed %1</source>
        <translation>Nie można otworzyć pakietu: %1</translation>
    </message>
</context>
<context>
    <name>ZelmorClientMain</name>
    <message>
        <source>MainWindow</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Zelmor</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Connect_to</source>
        <translation>Połączono z:</translation>
    </message>
    <message>
        <source>fullscreen</source>
        <translation>Pełny ekran</translation>
    </message>
    <message>
        <source>shortcut</source>
        <translation>Skrót</translation>
    </message>
    <message>
        <source>dirsconnect</source>
        <translation>Rozłącz</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>Gotowy do udostępniania</translation>
    </message>
    <message>
        <source>share</source>
        <translation>Udostępnij ekran</translation>
    </message>
    <message>
        <source>tv_mirror</source>
        <translation>Lustro TV</translation>
    </message>
    <message>
        <source>source</source>
        <translation>Źródło: </translation>
    </message>
    <message>
        <source>str_loading</source>
        <translation>Łączenie…</translation>
    </message>
    <message>
        <source>connect time out!!</source>
        <translation>Przekroczono czas połączenia!</translation>
    </message>
    <message>
        <source>quanxian</source>
        <translation>Uprawnienia</translation>
    </message>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>Odbiornik wyłączył tę funkcję!</translation>
    </message>
    <message>
        <source>Please stop TV Mirror first!</source>
        <translation>Najpierw zatrzymaj lustro TV!</translation>
    </message>
    <message>
        <source>cast result</source>
        <translation>Wynik przesyłania</translation>
    </message>
    <message>
        <source>Request is refused!</source>
        <translation>Prośba została odrzucona!</translation>
    </message>
    <message>
        <source>Request timeout!</source>
        <translation>Prośba wygasła!</translation>
    </message>
    <message>
        <source>request cast</source>
        <translation>Prośba o przesyłanie</translation>
    </message>
    <message>
        <source>request mirror</source>
        <translation>Prośba o lustro</translation>
    </message>
    <message>
        <source>Waiting for cast permission...</source>
        <translation>Oczekiwanie na zgodę na przesyłanie...</translation>
    </message>
    <message>
        <source>invite cast</source>
        <translation>Zaproszenie do przesyłania</translation>
    </message>
    <message>
        <source>%1,invite cast</source>
        <translation>%1 zaprasza do przesyłania</translation>
    </message>
    <message>
        <source>Connectting</source>
        <translation>Łączenie...</translation>
    </message>
    <message>
        <source>casting</source>
        <translation>Przesyłanie</translation>
    </message>
    <message>
        <source>has stop mirror</source>
        <translation>Przesyłanie wstrzymane</translation>
    </message>
    <message>
        <source>pause cast (%1)</source>
        <translation>Wstrzymaj przesyłanie (%1)</translation>
    </message>
    <message>
        <source>resume cast (%1)</source>
        <translation>Wznów przesyłanie (%1)</translation>
    </message>
    <message>
        <source>stop cast (%1)</source>
        <translation>Zatrzymaj przesyłanie (%1)</translation>
    </message>
    <message>
        <source>Add a shortcut to the desktop for %1</source>
        <translation>Dodaj skrót na pulpicie dla %1</translation>
    </message>
    <message>
        <source>share screen</source>
        <translation>Udostępnij ekran</translation>
    </message>
    <message>
        <source>share extend</source>
        <translation>Ekran rozszerzony</translation>
    </message>
    <message>
        <source>share appliction</source>
        <translation>Udostępnij aplikację</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>Przywróć</translation>
    </message>
    <message>
        <source>%1 is not proversion</source>
        <translation>%1 nie jest wersją profesjonalną</translation>
    </message>
    <message>
        <source>Lumo B2C is not abel connect</source>
        <translation>Nie można połączyć z tym odbiornikiem B2C</translation>
    </message>
    <message>
        <source>open</source>
        <translation>Otwórz</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>current network is Ethernet</source>
        <translation>Bieżąca sieć: Ethernet</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>Błąd sieci</translation>
    </message>
    <message>
        <source>current network %1</source>
        <translation>Bieżąca sieć: %1</translation>
    </message>
    <message>
        <source>openfile</source>
        <translation>Otwórz plik</translation>
    </message>
    <message>
        <source>str_help</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>device_name</source>
        <translation>Nazwa urządzenia</translation>
    </message>
    <message>
        <source>str_InviteCast</source>
        <translation>Zaproszenia do przesyłania</translation>
    </message>
    <message>
        <source>Auto Accept</source>
        <translation>Akceptuj automatycznie</translation>
    </message>
    <message>
        <source>need Auth</source>
        <translation>Pytaj najpierw</translation>
    </message>
    <message>
        <source>shortCut</source>
        <translation>Skróty klawiszowe</translation>
    </message>
    <message>
        <source>str_virtual_sound</source>
        <translation>Przesyłaj dźwięk komputera</translation>
    </message>
    <message>
        <source>Encode</source>
        <translation>Kodowanie</translation>
    </message>
    <message>
        <source>hardware Encode</source>
        <translation>Kodowanie sprzętowe</translation>
    </message>
    <message>
        <source>software Encode</source>
        <translation>Kodowanie programowe</translation>
    </message>
    <message>
        <source>GetLog</source>
        <translation>Otwórz folder dziennika</translation>
    </message>
    <message>
        <source>about</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>create %1 shortcut success</source>
        <translation>Utworzono skrót do %1</translation>
    </message>
    <message>
        <source>create shortcut fail</source>
        <translation>Nie udało się utworzyć skrótu</translation>
    </message>
    <message>
        <source>vexo cast</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Screen record of the Receiver is occupied</source>
        <translation>Nagrywanie ekranu odbiornika jest zajęte</translation>
    </message>
    <message>
        <source>camera is disable</source>
        <translation>Kamera jest niedostępna</translation>
    </message>
    <message>
        <source>camera open fail</source>
        <translation>Nie udało się otworzyć kamery</translation>
    </message>
    <message>
        <source>The current version is the latest version</source>
        <translation>To jest najnowsza wersja</translation>
    </message>
    <message>
        <source>The current update is network error!</source>
        <translation>Nie można połączyć się z serwerem! Sprawdź sieć i spróbuj ponownie</translation>
    </message>
    <message>
        <source>The extended screen could not be made. The whole screen is cast instead.</source>
        <translation>Nie można utworzyć ekranu rozszerzonego. Zamiast niego przesyłany jest cały ekran.</translation>
    </message>
    <message>
        <source>The shared window was closed, so sharing stopped.</source>
        <translation>Udostępniane okno zostało zamknięte, więc udostępnianie zatrzymano.</translation>
    </message>
    <message>
        <source>The file was saved to %1</source>
        <translation>Plik zapisano w %1</translation>
    </message>
</context>
<context>
    <name>ZelmorDeviceItemWidget</name>
    <message>
        <source>connect</source>
        <translation>Połącz</translation>
    </message>
</context>
<context>
    <name>desktop_preview</name>
    <message>
        <source>Quillor</source>
        <translation>Quillor</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Ładowanie...</translation>
    </message>
</context>
<context>
    <name>desktop_preview_base</name>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>Odbiornik wyłączył tę funkcję!</translation>
    </message>
</context>
<context>
    <name>desktop_preview_v2</name>
    <message>
        <source>Zelmor</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Loading desktop...</source>
        <translation>Ładowanie pulpitu...</translation>
    </message>
</context>
<context>
    <name>messageBox</name>
    <message>
        <source>str_ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Zelmor</source>
        <translation>Zelmor</translation>
    </message>
    <message>
        <source>str_version</source>
        <translation>Wersja: </translation>
    </message>
    <message>
        <source>str_copyright</source>
        <translation>Copyright © Zelmor. Wszelkie prawa zastrzeżone.</translation>
    </message>
    <message>
        <source>str_company_website</source>
        <translation>Strona internetowa: </translation>
    </message>
</context>
</TS>
