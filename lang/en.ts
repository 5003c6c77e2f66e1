<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>BoardImageExport</name>
    <message>
        <source>The picture of the screen could not be taken.</source>
        <translation>The picture of the screen could not be taken.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>The folder %1 could not be created.</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: %2</source>
        <translation>The picture could not be saved as %1: %2</translation>
    </message>
    <message>
        <source>The picture was saved as %1.</source>
        <translation>The picture was saved as %1.</translation>
    </message>
</context>
<context>
    <name>CircleLoadingProgressBar</name>
    <message>
        <source>str_loading</source>
        <translation>Loading...</translation>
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
        <translation>History Device List</translation>
    </message>
    <message>
        <source>str_devices_list</source>
        <translation>Device List</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Input cannot be empty!</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>Enter IP or PIN code to connect</translation>
    </message>
</context>
<context>
    <name>DevieceNotFoundWidget</name>
    <message>
        <source>str_connect_same_net</source>
        <translation>Make sure to connect to the same network as the receiver</translation>
    </message>
    <message>
        <source>Screening guide</source>
        <translation>Cast Guide</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Input cannot be empty!</translation>
    </message>
    <message>
        <source>History</source>
        <translation>History Device List</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>Enter IP or PIN code to connect</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>About</source>
        <translation>About</translation>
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
        <translation>Check Update</translation>
    </message>
    <message>
        <source>policy</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>Service Agreement</translation>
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
        <translation>Name</translation>
    </message>
    <message>
        <source>name show server</source>
        <translation>Your name will be shown on receiver</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Input cannot be empty!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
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
        <translation>Error! The port is occupied. Please exit ZelmorPro receiver</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>check portting</source>
        <translation>Waiting for the port release...</translation>
    </message>
</context>
<context>
    <name>DialogGetShorCut</name>
    <message>
        <source>please input shortcut </source>
        <translation>Enter a keyboard shortcut</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>None</translation>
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
        <translation>The first time run the vexo cast need to install the driver, otherwise the virtual expansion screen can&apos;t be used.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Install</translation>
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
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>Checking for update...</translation>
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
        <translation>Please enter the password for %1</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Input cannot be empty!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>keep_same_network</source>
        <translation>Incorrect input or not connected to the same network</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Enter again</translation>
    </message>
    <message>
        <source>please_retry</source>
        <translation>Please enter again</translation>
    </message>
    <message>
        <source>input password</source>
        <translation>Please enter the password</translation>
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
        <translation>Deny</translation>
    </message>
    <message>
        <source>Accpet</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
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
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ReconnectingTip01</source>
        <translation>Network error! Reconnecting: %1 (Total : %2)</translation>
    </message>
</context>
<context>
    <name>DialogSaveFile</name>
    <message>
        <source>server %1,send file %2</source>
        <translation>The receiver %1 would like to send a file to you: %2</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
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
        <translation>Shortcut Keys</translation>
    </message>
    <message>
        <source>start_stop_share</source>
        <translation>Start/Stop Sharing</translation>
    </message>
    <message>
        <source>pause_resume</source>
        <translation>Pause/Restore Sharing</translation>
    </message>
    <message>
        <source>keep_mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>toDefault</source>
        <translation>Restore Defaults</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>None</translation>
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
        <translation>Opacity</translation>
    </message>
</context>
<context>
    <name>HistoryWidget</name>
    <message>
        <source>empty history</source>
        <translation>No device found</translation>
    </message>
</context>
<context>
    <name>IPConnectHistoryItem</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>192.168.0.111 (devices name)</source>
        <translation>192.168.0.111 (device name)</translation>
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
        <translation>Form</translation>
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
        <translation>Cancel</translation>
    </message>
    <message>
        <source>str_loard...</source>
        <translation>Verifying...</translation>
    </message>
    <message>
        <source>str_input_password</source>
        <translation>Input Password</translation>
    </message>
    <message>
        <source>str_password_erro</source>
        <translation>Password error!</translation>
    </message>
</context>
<context>
    <name>RemoteDesktopToolBar</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>RemoteDrawToolBar</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>StartMirror</name>
    <message>
        <source>str_chose_window_hint</source>
        <translation>Please select an app window</translation>
    </message>
    <message>
        <source>str_mirror_start</source>
        <translation>Share app window</translation>
    </message>
    <message>
        <source>str_screen_mirror</source>
        <translation>Whole screen</translation>
    </message>
    <message>
        <source>str_expand_screen</source>
        <translation>Extended screen</translation>
    </message>
    <message>
        <source>str_return</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>UpdateMessageDialog</name>
    <message>
        <source>Upgrade</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>updateTip</source>
        <translation>Attention</translation>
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
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>DownloadError</source>
        <translation>Download error!</translation>
    </message>
    <message>
        <source>CheckingFile</source>
        <translation>Checking file</translation>
    </message>
    <message>
        <source>CheckingFileFailed</source>
        <translation>Check file failed!</translation>
    </message>
    <message>
        <source>OpenFileFailed %1</source>
        <translation>The package could not be opened: %1</translation>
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
        <translation>Connected to:</translation>
    </message>
    <message>
        <source>fullscreen</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>shortcut</source>
        <translation>Shortcut</translation>
    </message>
    <message>
        <source>dirsconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>Ready to share</translation>
    </message>
    <message>
        <source>share</source>
        <translation>Share Screen</translation>
    </message>
    <message>
        <source>tv_mirror</source>
        <translation>TV Mirror</translation>
    </message>
    <message>
        <source>source</source>
        <translation>Source: </translation>
    </message>
    <message>
        <source>str_loading</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>connect time out!!</source>
        <translation>Connection timed out!</translation>
    </message>
    <message>
        <source>quanxian</source>
        <translation>Permission</translation>
    </message>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>The receiver has disabled this feature!</translation>
    </message>
    <message>
        <source>Please stop TV Mirror first!</source>
        <translation>Please stop TV Mirror first!</translation>
    </message>
    <message>
        <source>cast result</source>
        <translation>Cast result</translation>
    </message>
    <message>
        <source>Request is refused!</source>
        <translation>The request was refused!</translation>
    </message>
    <message>
        <source>Request timeout!</source>
        <translation>The request timed out!</translation>
    </message>
    <message>
        <source>request cast</source>
        <translation>Request to cast</translation>
    </message>
    <message>
        <source>request mirror</source>
        <translation>Request to mirror</translation>
    </message>
    <message>
        <source>Waiting for cast permission...</source>
        <translation>Waiting for permission to cast...</translation>
    </message>
    <message>
        <source>invite cast</source>
        <translation>Cast invitation</translation>
    </message>
    <message>
        <source>%1,invite cast</source>
        <translation>%1 invites you to cast</translation>
    </message>
    <message>
        <source>Connectting</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>casting</source>
        <translation>Casting</translation>
    </message>
    <message>
        <source>has stop mirror</source>
        <translation>Cast paused</translation>
    </message>
    <message>
        <source>pause cast (%1)</source>
        <translation>Pause cast (%1)</translation>
    </message>
    <message>
        <source>resume cast (%1)</source>
        <translation>Resume cast (%1)</translation>
    </message>
    <message>
        <source>stop cast (%1)</source>
        <translation>Stop cast (%1)</translation>
    </message>
    <message>
        <source>Add a shortcut to the desktop for %1</source>
        <translation>Add a desktop shortcut for %1</translation>
    </message>
    <message>
        <source>share screen</source>
        <translation>Share screen</translation>
    </message>
    <message>
        <source>share extend</source>
        <translation>Extended screen</translation>
    </message>
    <message>
        <source>share appliction</source>
        <translation>Share application</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>%1 is not proversion</source>
        <translation>%1 is not a professional version</translation>
    </message>
    <message>
        <source>Lumo B2C is not abel connect</source>
        <translation>This B2C receiver cannot be connected</translation>
    </message>
    <message>
        <source>open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>current network is Ethernet</source>
        <translation>Current network: Ethernet</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>Network error</translation>
    </message>
    <message>
        <source>current network %1</source>
        <translation>Current network: %1</translation>
    </message>
    <message>
        <source>openfile</source>
        <translation>Open a file</translation>
    </message>
    <message>
        <source>str_help</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>device_name</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>str_InviteCast</source>
        <translation>Cast invitations</translation>
    </message>
    <message>
        <source>Auto Accept</source>
        <translation>Accept automatically</translation>
    </message>
    <message>
        <source>need Auth</source>
        <translation>Ask me first</translation>
    </message>
    <message>
        <source>shortCut</source>
        <translation>Hot keys</translation>
    </message>
    <message>
        <source>str_virtual_sound</source>
        <translation>Cast the PC&apos;s sound</translation>
    </message>
    <message>
        <source>Encode</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>hardware Encode</source>
        <translation>Hardware encoding</translation>
    </message>
    <message>
        <source>software Encode</source>
        <translation>Software encoding</translation>
    </message>
    <message>
        <source>GetLog</source>
        <translation>Open the log folder</translation>
    </message>
    <message>
        <source>about</source>
        <translation>About</translation>
    </message>
    <message>
        <source>create %1 shortcut success</source>
        <translation>The shortcut for %1 was created</translation>
    </message>
    <message>
        <source>create shortcut fail</source>
        <translation>The shortcut could not be created</translation>
    </message>
    <message>
        <source>vexo cast</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Screen record of the Receiver is occupied</source>
        <translation>The receiver screen recording is already in use</translation>
    </message>
    <message>
        <source>camera is disable</source>
        <translation>The camera is not available</translation>
    </message>
    <message>
        <source>camera open fail</source>
        <translation>The camera could not be opened</translation>
    </message>
    <message>
        <source>The current version is the latest version</source>
        <translation>This is the latest version</translation>
    </message>
    <message>
        <source>The current update is network error!</source>
        <translation>Failed to access the server! Please check your network and try again</translation>
    </message>
    <message>
        <source>The extended screen could not be made. The whole screen is cast instead.</source>
        <translation>The extended screen could not be made. The whole screen is cast instead.</translation>
    </message>
    <message>
        <source>The shared window was closed, so sharing stopped.</source>
        <translation>The shared window was closed, so sharing stopped.</translation>
    </message>
    <message>
        <source>The file was saved to %1</source>
        <translation>The file was saved to %1</translation>
    </message>
</context>
<context>
    <name>ZelmorDeviceItemWidget</name>
    <message>
        <source>connect</source>
        <translation>Connect</translation>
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
        <translation>Loading...</translation>
    </message>
</context>
<context>
    <name>desktop_preview_base</name>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>The receiver has disabled this feature!</translation>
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
        <translation>Loading desktop...</translation>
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
        <translation>Version: </translation>
    </message>
    <message>
        <source>str_copyright</source>
        <translation>Copyright © Zelmor. All rights reserved.</translation>
    </message>
    <message>
        <source>str_company_website</source>
        <translation>Website: </translation>
    </message>
</context>
</TS>
