<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>BoardImageExport</name>
    <message>
        <source>The picture of the screen could not be taken.</source>
        <translation>無法擷取螢幕畫面。</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>無法建立資料夾 %1。</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: %2</source>
        <translation>無法將圖片儲存為 %1：%2</translation>
    </message>
    <message>
        <source>The picture was saved as %1.</source>
        <translation>圖片已儲存為 %1。</translation>
    </message>
</context>
<context>
    <name>CircleLoadingProgressBar</name>
    <message>
        <source>str_loading</source>
        <translation>載入中...</translation>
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
        <translation>歷史裝置列表</translation>
    </message>
    <message>
        <source>str_devices_list</source>
        <translation>裝置列表</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>輸入不能為空！</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>輸入 IP 或 PIN 碼進行連線</translation>
    </message>
</context>
<context>
    <name>DevieceNotFoundWidget</name>
    <message>
        <source>str_connect_same_net</source>
        <translation>請確保與接收端連線到同一網路</translation>
    </message>
    <message>
        <source>Screening guide</source>
        <translation>投屏指南</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>輸入不能為空！</translation>
    </message>
    <message>
        <source>History</source>
        <translation>歷史裝置列表</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>輸入 IP 或 PIN 碼進行連線</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>About</source>
        <translation>關於</translation>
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
        <translation>檢查更新</translation>
    </message>
    <message>
        <source>policy</source>
        <translation>隱私權政策</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>服務協議</translation>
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
        <translation>名稱</translation>
    </message>
    <message>
        <source>name show server</source>
        <translation>您的名稱將顯示在接收端</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>輸入不能為空！</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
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
        <translation>錯誤！連接埠被佔用，請退出 ZelmorPro 接收端</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>check portting</source>
        <translation>正在等待連接埠釋放...</translation>
    </message>
</context>
<context>
    <name>DialogGetShorCut</name>
    <message>
        <source>please input shortcut </source>
        <translation>請輸入快速鍵</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>無</translation>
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
        <translation>首次執行 vexo cast 需要安裝驅動程式，否則無法使用虛擬延伸螢幕。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安裝</translation>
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
        <translation>連線中...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>正在檢查更新...</translation>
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
        <translation>請輸入 %1 的密碼</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>輸入不能為空！</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>載入中...</translation>
    </message>
    <message>
        <source>keep_same_network</source>
        <translation>輸入錯誤或未連線到同一網路</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重新輸入</translation>
    </message>
    <message>
        <source>please_retry</source>
        <translation>請重新輸入</translation>
    </message>
    <message>
        <source>input password</source>
        <translation>請輸入密碼</translation>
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
        <translation>拒絕</translation>
    </message>
    <message>
        <source>Accpet</source>
        <translation>接受</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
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
        <translation>取消</translation>
    </message>
    <message>
        <source>ReconnectingTip01</source>
        <translation>網路錯誤！正在重新連線：%1（共 %2 次）</translation>
    </message>
</context>
<context>
    <name>DialogSaveFile</name>
    <message>
        <source>server %1,send file %2</source>
        <translation>接收端 %1 想傳送檔案給您：%2</translation>
    </message>
    <message>
        <source>save</source>
        <translation>儲存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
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
        <translation>快速鍵</translation>
    </message>
    <message>
        <source>start_stop_share</source>
        <translation>開始/停止分享</translation>
    </message>
    <message>
        <source>pause_resume</source>
        <translation>暫停/恢復分享</translation>
    </message>
    <message>
        <source>keep_mute</source>
        <translation>靜音</translation>
    </message>
    <message>
        <source>toDefault</source>
        <translation>恢復預設值</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>無</translation>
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
        <translation>不透明度</translation>
    </message>
</context>
<context>
    <name>HistoryWidget</name>
    <message>
        <source>empty history</source>
        <translation>未找到裝置</translation>
    </message>
</context>
<context>
    <name>IPConnectHistoryItem</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
    <message>
        <source>192.168.0.111 (devices name)</source>
        <translation>192.168.0.111 (裝置名稱)</translation>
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
        <translation>表單</translation>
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
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>str_loard...</source>
        <translation>驗證中...</translation>
    </message>
    <message>
        <source>str_input_password</source>
        <translation>輸入密碼</translation>
    </message>
    <message>
        <source>str_password_erro</source>
        <translation>密碼錯誤！</translation>
    </message>
</context>
<context>
    <name>RemoteDesktopToolBar</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
</context>
<context>
    <name>RemoteDrawToolBar</name>
    <message>
        <source>Form</source>
        <translation>表單</translation>
    </message>
</context>
<context>
    <name>StartMirror</name>
    <message>
        <source>str_chose_window_hint</source>
        <translation>請選擇應用程式視窗</translation>
    </message>
    <message>
        <source>str_mirror_start</source>
        <translation>分享應用程式視窗</translation>
    </message>
    <message>
        <source>str_screen_mirror</source>
        <translation>整個螢幕</translation>
    </message>
    <message>
        <source>str_expand_screen</source>
        <translation>延伸螢幕</translation>
    </message>
    <message>
        <source>str_return</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>UpdateMessageDialog</name>
    <message>
        <source>Upgrade</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>忽略</translation>
    </message>
    <message>
        <source>updateTip</source>
        <translation>提示</translation>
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
        <translation>取消</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>正在下載</translation>
    </message>
    <message>
        <source>DownloadError</source>
        <translation>下載錯誤！</translation>
    </message>
    <message>
        <source>CheckingFile</source>
        <translation>正在校驗檔案</translation>
    </message>
    <message>
        <source>CheckingFileFailed</source>
        <translation>檔案校驗失敗！</translation>
    </message>
    <message>
        <source>OpenFileFailed %1</source>
        <translation>無法開啟安裝套件：%1</translation>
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
        <translation>已連線至：</translation>
    </message>
    <message>
        <source>fullscreen</source>
        <translation>全螢幕</translation>
    </message>
    <message>
        <source>shortcut</source>
        <translation>捷徑</translation>
    </message>
    <message>
        <source>dirsconnect</source>
        <translation>中斷連線</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>準備分享</translation>
    </message>
    <message>
        <source>share</source>
        <translation>分享螢幕</translation>
    </message>
    <message>
        <source>tv_mirror</source>
        <translation>電視鏡像</translation>
    </message>
    <message>
        <source>source</source>
        <translation>來源：</translation>
    </message>
    <message>
        <source>str_loading</source>
        <translation>連線中…</translation>
    </message>
    <message>
        <source>connect time out!!</source>
        <translation>連線逾時！</translation>
    </message>
    <message>
        <source>quanxian</source>
        <translation>權限</translation>
    </message>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>接收端已停用此功能！</translation>
    </message>
    <message>
        <source>Please stop TV Mirror first!</source>
        <translation>請先停止電視鏡像！</translation>
    </message>
    <message>
        <source>cast result</source>
        <translation>投影結果</translation>
    </message>
    <message>
        <source>Request is refused!</source>
        <translation>請求被拒絕！</translation>
    </message>
    <message>
        <source>Request timeout!</source>
        <translation>請求逾時！</translation>
    </message>
    <message>
        <source>request cast</source>
        <translation>請求投影</translation>
    </message>
    <message>
        <source>request mirror</source>
        <translation>請求鏡像</translation>
    </message>
    <message>
        <source>Waiting for cast permission...</source>
        <translation>正在等待投影許可...</translation>
    </message>
    <message>
        <source>invite cast</source>
        <translation>投影邀請</translation>
    </message>
    <message>
        <source>%1,invite cast</source>
        <translation>%1 邀請您投影</translation>
    </message>
    <message>
        <source>Connectting</source>
        <translation>正在連線...</translation>
    </message>
    <message>
        <source>casting</source>
        <translation>投影中</translation>
    </message>
    <message>
        <source>has stop mirror</source>
        <translation>投影已暫停</translation>
    </message>
    <message>
        <source>pause cast (%1)</source>
        <translation>暫停投影 (%1)</translation>
    </message>
    <message>
        <source>resume cast (%1)</source>
        <translation>繼續投影 (%1)</translation>
    </message>
    <message>
        <source>stop cast (%1)</source>
        <translation>停止投影 (%1)</translation>
    </message>
    <message>
        <source>Add a shortcut to the desktop for %1</source>
        <translation>為 %1 新增桌面捷徑</translation>
    </message>
    <message>
        <source>share screen</source>
        <translation>分享螢幕</translation>
    </message>
    <message>
        <source>share extend</source>
        <translation>延伸螢幕</translation>
    </message>
    <message>
        <source>share appliction</source>
        <translation>分享應用程式</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>還原</translation>
    </message>
    <message>
        <source>%1 is not proversion</source>
        <translation>%1 不是專業版</translation>
    </message>
    <message>
        <source>Lumo B2C is not abel connect</source>
        <translation>無法連線此 B2C 接收端</translation>
    </message>
    <message>
        <source>open</source>
        <translation>開啟</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>current network is Ethernet</source>
        <translation>目前網路：乙太網路</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>網路錯誤</translation>
    </message>
    <message>
        <source>current network %1</source>
        <translation>目前網路：%1</translation>
    </message>
    <message>
        <source>openfile</source>
        <translation>開啟檔案</translation>
    </message>
    <message>
        <source>str_help</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>device_name</source>
        <translation>裝置名稱</translation>
    </message>
    <message>
        <source>str_InviteCast</source>
        <translation>投影邀請</translation>
    </message>
    <message>
        <source>Auto Accept</source>
        <translation>自動接受</translation>
    </message>
    <message>
        <source>need Auth</source>
        <translation>需要確認</translation>
    </message>
    <message>
        <source>shortCut</source>
        <translation>快速鍵</translation>
    </message>
    <message>
        <source>str_virtual_sound</source>
        <translation>投送電腦聲音</translation>
    </message>
    <message>
        <source>Encode</source>
        <translation>編碼</translation>
    </message>
    <message>
        <source>hardware Encode</source>
        <translation>硬體編碼</translation>
    </message>
    <message>
        <source>software Encode</source>
        <translation>軟體編碼</translation>
    </message>
    <message>
        <source>GetLog</source>
        <translation>開啟記錄資料夾</translation>
    </message>
    <message>
        <source>about</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>create %1 shortcut success</source>
        <translation>已建立 %1 的捷徑</translation>
    </message>
    <message>
        <source>create shortcut fail</source>
        <translation>捷徑建立失敗</translation>
    </message>
    <message>
        <source>vexo cast</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Screen record of the Receiver is occupied</source>
        <translation>接收端的螢幕錄製已被佔用</translation>
    </message>
    <message>
        <source>camera is disable</source>
        <translation>攝影機無法使用</translation>
    </message>
    <message>
        <source>camera open fail</source>
        <translation>攝影機開啟失敗</translation>
    </message>
    <message>
        <source>The current version is the latest version</source>
        <translation>目前已是最新版本</translation>
    </message>
    <message>
        <source>The current update is network error!</source>
        <translation>無法存取伺服器！請檢查網路後重試</translation>
    </message>
    <message>
        <source>The extended screen could not be made. The whole screen is cast instead.</source>
        <translation>無法建立延伸螢幕，改為投放整個螢幕。</translation>
    </message>
    <message>
        <source>The shared window was closed, so sharing stopped.</source>
        <translation>共用的視窗已關閉，因此已停止共用。</translation>
    </message>
    <message>
        <source>The file was saved to %1</source>
        <translation>檔案已儲存至 %1</translation>
    </message>
</context>
<context>
    <name>ZelmorDeviceItemWidget</name>
    <message>
        <source>connect</source>
        <translation>連線</translation>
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
        <translation>載入中...</translation>
    </message>
</context>
<context>
    <name>desktop_preview_base</name>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>接收端已停用此功能！</translation>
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
        <translation>正在載入桌面...</translation>
    </message>
</context>
<context>
    <name>messageBox</name>
    <message>
        <source>str_ok</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Zelmor</source>
        <translation>Zelmor</translation>
    </message>
    <message>
        <source>str_version</source>
        <translation>版本：</translation>
    </message>
    <message>
        <source>str_copyright</source>
        <translation>Copyright © Zelmor. 保留所有權利。</translation>
    </message>
    <message>
        <source>str_company_website</source>
        <translation>官方網站：</translation>
    </message>
</context>
</TS>
