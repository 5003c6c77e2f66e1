<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>BoardImageExport</name>
    <message>
        <source>The picture of the screen could not be taken.</source>
        <translation>No se pudo capturar la imagen de la pantalla.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>No se pudo crear la carpeta %1.</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: %2</source>
        <translation>No se pudo guardar la imagen como %1: %2</translation>
    </message>
    <message>
        <source>The picture was saved as %1.</source>
        <translation>La imagen se guardó como %1.</translation>
    </message>
</context>
<context>
    <name>CircleLoadingProgressBar</name>
    <message>
        <source>str_loading</source>
        <translation>Cargando...</translation>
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
        <translation>Historial de dispositivos</translation>
    </message>
    <message>
        <source>str_devices_list</source>
        <translation>Lista de dispositivos</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>¡El campo no puede estar vacío!</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>Introduzca la IP o el código PIN para conectar</translation>
    </message>
</context>
<context>
    <name>DevieceNotFoundWidget</name>
    <message>
        <source>str_connect_same_net</source>
        <translation>Asegúrese de estar conectado a la misma red que el receptor</translation>
    </message>
    <message>
        <source>Screening guide</source>
        <translation>Guía de proyección</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>¡El campo no puede estar vacío!</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historial de dispositivos</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>Introduzca la IP o el código PIN para conectar</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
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
        <translation>Buscar actualizaciones</translation>
    </message>
    <message>
        <source>policy</source>
        <translation>Política de privacidad</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>Acuerdo de servicio</translation>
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
        <translation>Nombre</translation>
    </message>
    <message>
        <source>name show server</source>
        <translation>Su nombre se mostrará en el receptor</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>¡El campo no puede estar vacío!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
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
        <translation>¡Error! El puerto está ocupado. Cierre el receptor ZelmorPro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>check portting</source>
        <translation>Esperando a que se libere el puerto...</translation>
    </message>
</context>
<context>
    <name>DialogGetShorCut</name>
    <message>
        <source>please input shortcut </source>
        <translation>Pulse una combinación de teclas</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Ninguno</translation>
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
        <translation>La primera vez que se ejecuta vexo cast es necesario instalar el controlador; de lo contrario, no se podrá usar la pantalla extendida virtual.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Instalar</translation>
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
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>Buscando actualizaciones...</translation>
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
        <translation>Introduzca la contraseña de %1</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>¡El campo no puede estar vacío!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>Cargando...</translation>
    </message>
    <message>
        <source>keep_same_network</source>
        <translation>Entrada incorrecta o no está conectado a la misma red</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Volver a introducir</translation>
    </message>
    <message>
        <source>please_retry</source>
        <translation>Vuelva a introducirla</translation>
    </message>
    <message>
        <source>input password</source>
        <translation>Introduzca la contraseña</translation>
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
        <translation>Rechazar</translation>
    </message>
    <message>
        <source>Accpet</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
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
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>ReconnectingTip01</source>
        <translation>¡Error de red! Reconectando: %1 (Total: %2)</translation>
    </message>
</context>
<context>
    <name>DialogSaveFile</name>
    <message>
        <source>server %1,send file %2</source>
        <translation>El receptor %1 quiere enviarle un archivo: %2</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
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
        <translation>Teclas de acceso rápido</translation>
    </message>
    <message>
        <source>start_stop_share</source>
        <translation>Iniciar/detener el uso compartido</translation>
    </message>
    <message>
        <source>pause_resume</source>
        <translation>Pausar/reanudar el uso compartido</translation>
    </message>
    <message>
        <source>keep_mute</source>
        <translation>Silenciar</translation>
    </message>
    <message>
        <source>toDefault</source>
        <translation>Restaurar valores predeterminados</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Ninguno</translation>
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
        <translation>Opacidad</translation>
    </message>
</context>
<context>
    <name>HistoryWidget</name>
    <message>
        <source>empty history</source>
        <translation>No se encontró ningún dispositivo</translation>
    </message>
</context>
<context>
    <name>IPConnectHistoryItem</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>192.168.0.111 (devices name)</source>
        <translation>192.168.0.111 (nombre del dispositivo)</translation>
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
        <translation>Formulario</translation>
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
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>str_loard...</source>
        <translation>Verificando...</translation>
    </message>
    <message>
        <source>str_input_password</source>
        <translation>Introduzca la contraseña</translation>
    </message>
    <message>
        <source>str_password_erro</source>
        <translation>¡Contraseña incorrecta!</translation>
    </message>
</context>
<context>
    <name>RemoteDesktopToolBar</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
</context>
<context>
    <name>RemoteDrawToolBar</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
</context>
<context>
    <name>StartMirror</name>
    <message>
        <source>str_chose_window_hint</source>
        <translation>Seleccione una ventana de aplicación</translation>
    </message>
    <message>
        <source>str_mirror_start</source>
        <translation>Compartir ventana de aplicación</translation>
    </message>
    <message>
        <source>str_screen_mirror</source>
        <translation>Pantalla completa</translation>
    </message>
    <message>
        <source>str_expand_screen</source>
        <translation>Pantalla extendida</translation>
    </message>
    <message>
        <source>str_return</source>
        <translation>Volver</translation>
    </message>
</context>
<context>
    <name>UpdateMessageDialog</name>
    <message>
        <source>Upgrade</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>updateTip</source>
        <translation>Atención</translation>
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
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Descargando</translation>
    </message>
    <message>
        <source>DownloadError</source>
        <translation>¡Error de descarga!</translation>
    </message>
    <message>
        <source>CheckingFile</source>
        <translation>Comprobando el archivo</translation>
    </message>
    <message>
        <source>CheckingFileFailed</source>
        <translation>¡Error al comprobar el archivo!</translation>
    </message>
    <message>
        <source>OpenFileFailed %1</source>
        <translation>No se pudo abrir el paquete: %1</translation>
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
        <translation>Conectado a:</translation>
    </message>
    <message>
        <source>fullscreen</source>
        <translation>Pantalla completa</translation>
    </message>
    <message>
        <source>shortcut</source>
        <translation>Acceso directo</translation>
    </message>
    <message>
        <source>dirsconnect</source>
        <translation>Desconectar</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>Listo para compartir</translation>
    </message>
    <message>
        <source>share</source>
        <translation>Compartir pantalla</translation>
    </message>
    <message>
        <source>tv_mirror</source>
        <translation>Espejo de TV</translation>
    </message>
    <message>
        <source>source</source>
        <translation>Origen: </translation>
    </message>
    <message>
        <source>str_loading</source>
        <translation>Conectando…</translation>
    </message>
    <message>
        <source>connect time out!!</source>
        <translation>¡Se agotó el tiempo de conexión!</translation>
    </message>
    <message>
        <source>quanxian</source>
        <translation>Permiso</translation>
    </message>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>¡El receptor ha desactivado esta función!</translation>
    </message>
    <message>
        <source>Please stop TV Mirror first!</source>
        <translation>¡Detenga primero el espejo de TV!</translation>
    </message>
    <message>
        <source>cast result</source>
        <translation>Resultado de la transmisión</translation>
    </message>
    <message>
        <source>Request is refused!</source>
        <translation>¡La solicitud fue rechazada!</translation>
    </message>
    <message>
        <source>Request timeout!</source>
        <translation>¡La solicitud caducó!</translation>
    </message>
    <message>
        <source>request cast</source>
        <translation>Solicitar transmisión</translation>
    </message>
    <message>
        <source>request mirror</source>
        <translation>Solicitar espejo</translation>
    </message>
    <message>
        <source>Waiting for cast permission...</source>
        <translation>Esperando permiso para transmitir...</translation>
    </message>
    <message>
        <source>invite cast</source>
        <translation>Invitación a transmitir</translation>
    </message>
    <message>
        <source>%1,invite cast</source>
        <translation>%1 le invita a transmitir</translation>
    </message>
    <message>
        <source>Connectting</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>casting</source>
        <translation>Transmitiendo</translation>
    </message>
    <message>
        <source>has stop mirror</source>
        <translation>Transmisión en pausa</translation>
    </message>
    <message>
        <source>pause cast (%1)</source>
        <translation>Pausar transmisión (%1)</translation>
    </message>
    <message>
        <source>resume cast (%1)</source>
        <translation>Reanudar transmisión (%1)</translation>
    </message>
    <message>
        <source>stop cast (%1)</source>
        <translation>Detener transmisión (%1)</translation>
    </message>
    <message>
        <source>Add a shortcut to the desktop for %1</source>
        <translation>Añadir un acceso directo en el escritorio para %1</translation>
    </message>
    <message>
        <source>share screen</source>
        <translation>Compartir pantalla</translation>
    </message>
    <message>
        <source>share extend</source>
        <translation>Pantalla extendida</translation>
    </message>
    <message>
        <source>share appliction</source>
        <translation>Compartir aplicación</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>%1 is not proversion</source>
        <translation>%1 no es la versión profesional</translation>
    </message>
    <message>
        <source>Lumo B2C is not abel connect</source>
        <translation>No se puede conectar este receptor B2C</translation>
    </message>
    <message>
        <source>open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>current network is Ethernet</source>
        <translation>Red actual: Ethernet</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>Error de red</translation>
    </message>
    <message>
        <source>current network %1</source>
        <translation>Red actual: %1</translation>
    </message>
    <message>
        <source>openfile</source>
        <translation>Abrir un archivo</translation>
    </message>
    <message>
        <source>str_help</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>device_name</source>
        <translation>Nombre del equipo</translation>
    </message>
    <message>
        <source>str_InviteCast</source>
        <translation>Invitaciones a transmitir</translation>
    </message>
    <message>
        <source>Auto Accept</source>
        <translation>Aceptar automáticamente</translation>
    </message>
    <message>
        <source>need Auth</source>
        <translation>Preguntar antes</translation>
    </message>
    <message>
        <source>shortCut</source>
        <translation>Teclas rápidas</translation>
    </message>
    <message>
        <source>str_virtual_sound</source>
        <translation>Transmitir el sonido del PC</translation>
    </message>
    <message>
        <source>Encode</source>
        <translation>Codificación</translation>
    </message>
    <message>
        <source>hardware Encode</source>
        <translation>Codificación por hardware</translation>
    </message>
    <message>
        <source>software Encode</source>
        <translation>Codificación por software</translation>
    </message>
    <message>
        <source>GetLog</source>
        <translation>Abrir la carpeta de registros</translation>
    </message>
    <message>
        <source>about</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>create %1 shortcut success</source>
        <translation>Se creó el acceso directo de %1</translation>
    </message>
    <message>
        <source>create shortcut fail</source>
        <translation>No se pudo crear el acceso directo</translation>
    </message>
    <message>
        <source>vexo cast</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Screen record of the Receiver is occupied</source>
        <translation>La grabación de pantalla del receptor está ocupada</translation>
    </message>
    <message>
        <source>camera is disable</source>
        <translation>La cámara no está disponible</translation>
    </message>
    <message>
        <source>camera open fail</source>
        <translation>No se pudo abrir la cámara</translation>
    </message>
    <message>
        <source>The current version is the latest version</source>
        <translation>Esta es la versión más reciente</translation>
    </message>
    <message>
        <source>The current update is network error!</source>
        <translation>¡No se pudo acceder al servidor! Compruebe la red e inténtelo de nuevo</translation>
    </message>
    <message>
        <source>The extended screen could not be made. The whole screen is cast instead.</source>
        <translation>No se pudo crear la pantalla extendida. Se transmite la pantalla completa en su lugar.</translation>
    </message>
    <message>
        <source>The shared window was closed, so sharing stopped.</source>
        <translation>La ventana compartida se cerró, por lo que se detuvo el uso compartido.</translation>
    </message>
    <message>
        <source>The file was saved to %1</source>
        <translation>El archivo se guardó en %1</translation>
    </message>
</context>
<context>
    <name>ZelmorDeviceItemWidget</name>
    <message>
        <source>connect</source>
        <translation>Conectar</translation>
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
        <translation>Cargando...</translation>
    </message>
</context>
<context>
    <name>desktop_preview_base</name>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>¡El receptor ha desactivado esta función!</translation>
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
        <translation>Cargando escritorio...</translation>
    </message>
</context>
<context>
    <name>messageBox</name>
    <message>
        <source>str_ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Zelmor</source>
        <translation>Zelmor</translation>
    </message>
    <message>
        <source>str_version</source>
        <translation>Versión: </translation>
    </message>
    <message>
        <source>str_copyright</source>
        <translation>Copyright © Zelmor. Todos los derechos reservados.</translation>
    </message>
    <message>
        <source>str_company_website</source>
        <translation>Sitio web: </translation>
    </message>
</context>
</TS>
