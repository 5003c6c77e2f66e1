<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>BoardImageExport</name>
    <message>
        <source>The picture of the screen could not be taken.</source>
        <translation>Не удалось получить снимок экрана.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Не удалось создать папку %1.</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: %2</source>
        <translation>Не удалось сохранить изображение как %1: %2</translation>
    </message>
    <message>
        <source>The picture was saved as %1.</source>
        <translation>Изображение сохранено как %1.</translation>
    </message>
</context>
<context>
    <name>CircleLoadingProgressBar</name>
    <message>
        <source>str_loading</source>
        <translation>Загрузка...</translation>
    </message>
</context>
<context>
    <name>ConnectServerHelper</name>
    <message>
        <source>unknow device</source>
        <translation> </translation>
    </message>
</context>
<context>
    <name>DevicesWidget</name>
    <message>
        <source>History</source>
        <translation>История устройств</translation>
    </message>
    <message>
        <source>str_devices_list</source>
        <translation>Список устройств</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Поле не может быть пустым!</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>Введите IP-адрес или PIN-код для подключения</translation>
    </message>
</context>
<context>
    <name>DevieceNotFoundWidget</name>
    <message>
        <source>str_connect_same_net</source>
        <translation>Убедитесь, что вы подключены к той же сети, что и приёмник</translation>
    </message>
    <message>
        <source>Screening guide</source>
        <translation>Руководство по трансляции</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Поле не может быть пустым!</translation>
    </message>
    <message>
        <source>History</source>
        <translation>История устройств</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>Введите IP-адрес или PIN-код для подключения</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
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
        <translation>Проверить обновления</translation>
    </message>
    <message>
        <source>policy</source>
        <translation>Политика конфиденциальности</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>Пользовательское соглашение</translation>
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
        <translation>Имя</translation>
    </message>
    <message>
        <source>name show server</source>
        <translation>Ваше имя будет показано на приёмнике</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Поле не может быть пустым!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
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
        <translation>Ошибка! Порт занят. Закройте приёмник ZelmorPro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>check portting</source>
        <translation>Ожидание освобождения порта...</translation>
    </message>
</context>
<context>
    <name>DialogGetShorCut</name>
    <message>
        <source>please input shortcut </source>
        <translation>Нажмите сочетание клавиш</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Нет</translation>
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
        <translation>При первом запуске vexo cast необходимо установить драйвер, иначе виртуальный расширенный экран будет недоступен.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Установить</translation>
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
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>Проверка обновлений...</translation>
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
        <translation>Введите пароль для %1</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Поле не может быть пустым!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <source>keep_same_network</source>
        <translation>Неверный ввод или нет подключения к той же сети</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Ввести снова</translation>
    </message>
    <message>
        <source>please_retry</source>
        <translation>Пожалуйста, введите снова</translation>
    </message>
    <message>
        <source>input password</source>
        <translation>Введите пароль</translation>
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
        <translation>Отклонить</translation>
    </message>
    <message>
        <source>Accpet</source>
        <translation>Принять</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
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
        <translation>Отмена</translation>
    </message>
    <message>
        <source>ReconnectingTip01</source>
        <translation>Ошибка сети! Переподключение: %1 (всего: %2)</translation>
    </message>
</context>
<context>
    <name>DialogSaveFile</name>
    <message>
        <source>server %1,send file %2</source>
        <translation>Приёмник %1 хочет отправить вам файл: %2</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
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
        <translation>Горячие клавиши</translation>
    </message>
    <message>
        <source>start_stop_share</source>
        <translation>Начать/остановить показ</translation>
    </message>
    <message>
        <source>pause_resume</source>
        <translation>Приостановить/возобновить показ</translation>
    </message>
    <message>
        <source>keep_mute</source>
        <translation>Без звука</translation>
    </message>
    <message>
        <source>toDefault</source>
        <translation>Восстановить по умолчанию</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Нет</translation>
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
        <translation>Непрозрачность</translation>
    </message>
</context>
<context>
    <name>HistoryWidget</name>
    <message>
        <source>empty history</source>
        <translation>Устройства не найдены</translation>
    </message>
</context>
<context>
    <name>IPConnectHistoryItem</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>192.168.0.111 (devices name)</source>
        <translation>192.168.0.111 (имя устройства)</translation>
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
        <translation>Форма</translation>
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
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>str_loard...</source>
        <translation>Проверка...</translation>
    </message>
    <message>
        <source>str_input_password</source>
        <translation>Введите пароль</translation>
    </message>
    <message>
        <source>str_password_erro</source>
        <translation>Неверный пароль!</translation>
    </message>
</context>
<context>
    <name>RemoteDesktopToolBar</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
</context>
<context>
    <name>RemoteDrawToolBar</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
</context>
<context>
    <name>StartMirror</name>
    <message>
        <source>str_chose_window_hint</source>
        <translation>Выберите окно приложения</translation>
    </message>
    <message>
        <source>str_mirror_start</source>
        <translation>Показать окно приложения</translation>
    </message>
    <message>
        <source>str_screen_mirror</source>
        <translation>Весь экран</translation>
    </message>
    <message>
        <source>str_expand_screen</source>
        <translation>Расширенный экран</translation>
    </message>
    <message>
        <source>str_return</source>
        <translation>Назад</translation>
    </message>
</context>
<context>
    <name>UpdateMessageDialog</name>
    <message>
        <source>Upgrade</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>updateTip</source>
        <translation>Внимание</translation>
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
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Загрузка</translation>
    </message>
    <message>
        <source>DownloadError</source>
        <translation>Ошибка загрузки!</translation>
    </message>
    <message>
        <source>CheckingFile</source>
        <translation>Проверка файла</translation>
    </message>
    <message>
        <source>CheckingFileFailed</source>
        <translation>Проверка файла не пройдена!</translation>
    </message>
    <message>
        <source>OpenFileFailed %1</source>
        <translation>Не удалось открыть пакет: %1</translation>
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
        <translation>Подключено к:</translation>
    </message>
    <message>
        <source>fullscreen</source>
        <translation>Полный экран</translation>
    </message>
    <message>
        <source>shortcut</source>
        <translation>Ярлык</translation>
    </message>
    <message>
        <source>dirsconnect</source>
        <translation>Отключиться</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>Готово к показу</translation>
    </message>
    <message>
        <source>share</source>
        <translation>Показать экран</translation>
    </message>
    <message>
        <source>tv_mirror</source>
        <translation>Зеркало ТВ</translation>
    </message>
    <message>
        <source>source</source>
        <translation>Источник: </translation>
    </message>
    <message>
        <source>str_loading</source>
        <translation>Подключение…</translation>
    </message>
    <message>
        <source>connect time out!!</source>
        <translation>Время подключения истекло!</translation>
    </message>
    <message>
        <source>quanxian</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>Приёмник отключил эту функцию!</translation>
    </message>
    <message>
        <source>Please stop TV Mirror first!</source>
        <translation>Сначала остановите TV-зеркало!</translation>
    </message>
    <message>
        <source>cast result</source>
        <translation>Результат трансляции</translation>
    </message>
    <message>
        <source>Request is refused!</source>
        <translation>Запрос отклонён!</translation>
    </message>
    <message>
        <source>Request timeout!</source>
        <translation>Время ожидания запроса истекло!</translation>
    </message>
    <message>
        <source>request cast</source>
        <translation>Запрос на трансляцию</translation>
    </message>
    <message>
        <source>request mirror</source>
        <translation>Запрос на зеркалирование</translation>
    </message>
    <message>
        <source>Waiting for cast permission...</source>
        <translation>Ожидание разрешения на трансляцию...</translation>
    </message>
    <message>
        <source>invite cast</source>
        <translation>Приглашение к трансляции</translation>
    </message>
    <message>
        <source>%1,invite cast</source>
        <translation>%1 приглашает вас к трансляции</translation>
    </message>
    <message>
        <source>Connectting</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>casting</source>
        <translation>Трансляция</translation>
    </message>
    <message>
        <source>has stop mirror</source>
        <translation>Трансляция приостановлена</translation>
    </message>
    <message>
        <source>pause cast (%1)</source>
        <translation>Приостановить трансляцию (%1)</translation>
    </message>
    <message>
        <source>resume cast (%1)</source>
        <translation>Продолжить трансляцию (%1)</translation>
    </message>
    <message>
        <source>stop cast (%1)</source>
        <translation>Остановить трансляцию (%1)</translation>
    </message>
    <message>
        <source>Add a shortcut to the desktop for %1</source>
        <translation>Добавить ярлык %1 на рабочий стол</translation>
    </message>
    <message>
        <source>share screen</source>
        <translation>Показать экран</translation>
    </message>
    <message>
        <source>share extend</source>
        <translation>Расширенный экран</translation>
    </message>
    <message>
        <source>share appliction</source>
        <translation>Показать приложение</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>Восстановить</translation>
    </message>
    <message>
        <source>%1 is not proversion</source>
        <translation>%1 не является профессиональной версией</translation>
    </message>
    <message>
        <source>Lumo B2C is not abel connect</source>
        <translation>К этому приёмнику B2C подключиться нельзя</translation>
    </message>
    <message>
        <source>open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>current network is Ethernet</source>
        <translation>Текущая сеть: Ethernet</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>Ошибка сети</translation>
    </message>
    <message>
        <source>current network %1</source>
        <translation>Текущая сеть: %1</translation>
    </message>
    <message>
        <source>openfile</source>
        <translation>Открыть файл</translation>
    </message>
    <message>
        <source>str_help</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>device_name</source>
        <translation>Имя устройства</translation>
    </message>
    <message>
        <source>str_InviteCast</source>
        <translation>Приглашения к трансляции</translation>
    </message>
    <message>
        <source>Auto Accept</source>
        <translation>Принимать автоматически</translation>
    </message>
    <message>
        <source>need Auth</source>
        <translation>Спрашивать</translation>
    </message>
    <message>
        <source>shortCut</source>
        <translation>Горячие клавиши</translation>
    </message>
    <message>
        <source>str_virtual_sound</source>
        <translation>Передавать звук компьютера</translation>
    </message>
    <message>
        <source>Encode</source>
        <translation>Кодирование</translation>
    </message>
    <message>
        <source>hardware Encode</source>
        <translation>Аппаратное кодирование</translation>
    </message>
    <message>
        <source>software Encode</source>
        <translation>Программное кодирование</translation>
    </message>
    <message>
        <source>GetLog</source>
        <translation>Открыть папку журнала</translation>
    </message>
    <message>
        <source>about</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>create %1 shortcut success</source>
        <translation>Ярлык для %1 создан</translation>
    </message>
    <message>
        <source>create shortcut fail</source>
        <translation>Не удалось создать ярлык</translation>
    </message>
    <message>
        <source>vexo cast</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Screen record of the Receiver is occupied</source>
        <translation>Запись экрана приёмника уже занята</translation>
    </message>
    <message>
        <source>camera is disable</source>
        <translation>Камера недоступна</translation>
    </message>
    <message>
        <source>camera open fail</source>
        <translation>Не удалось открыть камеру</translation>
    </message>
    <message>
        <source>The current version is the latest version</source>
        <translation>Установлена последняя версия</translation>
    </message>
    <message>
        <source>The current update is network error!</source>
        <translation>Не удалось связаться с сервером! Проверьте сеть и повторите попытку</translation>
    </message>
    <message>
        <source>The extended screen could not be made. The whole screen is cast instead.</source>
        <translation>Не удалось создать расширенный экран. Вместо него транслируется весь экран.</translation>
    </message>
    <message>
        <source>The shared window was closed, so sharing stopped.</source>
        <translation>Общее окно было закрыто, поэтому трансляция остановлена.</translation>
    </message>
    <message>
        <source>The file was saved to %1</source>
        <translation>Файл сохранён в %1</translation>
    </message>
</context>
<context>
    <name>ZelmorDeviceItemWidget</name>
    <message>
        <source>connect</source>
        <translation>Подключить</translation>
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
        <translation>Загрузка...</translation>
    </message>
</context>
<context>
    <name>desktop_preview_base</name>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>Приёмник отключил эту функцию!</translation>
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
        <translation>Загрузка рабочего стола...</translation>
    </message>
</context>
<context>
    <name>messageBox</name>
    <message>
        <source>str_ok</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Zelmor</source>
        <translation>Zelmor</translation>
    </message>
    <message>
        <source>str_version</source>
        <translation>Версия: </translation>
    </message>
    <message>
        <source>str_copyright</source>
        <translation>© Zelmor. Все права защищены.</translation>
    </message>
    <message>
        <source>str_company_website</source>
        <translation>Сайт: </translation>
    </message>
</context>
</TS>
