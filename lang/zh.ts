<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>BoardImageExport</name>
    <message>
        <source>The picture of the screen could not be taken.</source>
        <translation>无法截取屏幕画面。</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>无法创建文件夹 %1。</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: %2</source>
        <translation>无法将图片保存为 %1：%2</translation>
    </message>
    <message>
        <source>The picture was saved as %1.</source>
        <translation>图片已保存为 %1。</translation>
    </message>
</context>
<context>
    <name>CircleLoadingProgressBar</name>
    <message>
        <source>str_loading</source>
        <translation>加载中...</translation>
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
        <translation>历史设备列表</translation>
    </message>
    <message>
        <source>str_devices_list</source>
        <translation>设备列表</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>输入不能为空！</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>输入 IP 或 PIN 码进行连接</translation>
    </message>
</context>
<context>
    <name>DevieceNotFoundWidget</name>
    <message>
        <source>str_connect_same_net</source>
        <translation>请确保与接收端连接到同一网络</translation>
    </message>
    <message>
        <source>Screening guide</source>
        <translation>投屏指南</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>输入不能为空！</translation>
    </message>
    <message>
        <source>History</source>
        <translation>历史设备列表</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>输入 IP 或 PIN 码进行连接</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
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
        <translation>检查更新</translation>
    </message>
    <message>
        <source>policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>服务协议</translation>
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
        <translation>名称</translation>
    </message>
    <message>
        <source>name show server</source>
        <translation>您的名称将显示在接收端</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>输入不能为空！</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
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
        <translation>错误！端口被占用，请退出 ZelmorPro 接收端</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>check portting</source>
        <translation>正在等待端口释放...</translation>
    </message>
</context>
<context>
    <name>DialogGetShorCut</name>
    <message>
        <source>please input shortcut </source>
        <translation>请输入快捷键</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>无</translation>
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
        <translation>首次运行 vexo cast 需要安装驱动，否则无法使用虚拟扩展屏。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>安装</translation>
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
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>正在检查更新...</translation>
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
        <translation>请输入 %1 的密码</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>输入不能为空！</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>keep_same_network</source>
        <translation>输入错误或未连接到同一网络</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重新输入</translation>
    </message>
    <message>
        <source>please_retry</source>
        <translation>请重新输入</translation>
    </message>
    <message>
        <source>input password</source>
        <translation>请输入密码</translation>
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
        <translation>拒绝</translation>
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
        <translation>确定</translation>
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
        <translation>网络错误！正在重新连接：%1（共 %2 次）</translation>
    </message>
</context>
<context>
    <name>DialogSaveFile</name>
    <message>
        <source>server %1,send file %2</source>
        <translation>接收端 %1 想向您发送文件：%2</translation>
    </message>
    <message>
        <source>save</source>
        <translation>保存</translation>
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
        <translation>快捷键</translation>
    </message>
    <message>
        <source>start_stop_share</source>
        <translation>开始/停止共享</translation>
    </message>
    <message>
        <source>pause_resume</source>
        <translation>暂停/恢复共享</translation>
    </message>
    <message>
        <source>keep_mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>toDefault</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>无</translation>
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
        <translation>未找到设备</translation>
    </message>
</context>
<context>
    <name>IPConnectHistoryItem</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>192.168.0.111 (devices name)</source>
        <translation>192.168.0.111 (设备名称)</translation>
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
        <translation>窗体</translation>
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
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>str_loard...</source>
        <translation>验证中...</translation>
    </message>
    <message>
        <source>str_input_password</source>
        <translation>输入密码</translation>
    </message>
    <message>
        <source>str_password_erro</source>
        <translation>密码错误！</translation>
    </message>
</context>
<context>
    <name>RemoteDesktopToolBar</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>RemoteDrawToolBar</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>StartMirror</name>
    <message>
        <source>str_chose_window_hint</source>
        <translation>请选择应用窗口</translation>
    </message>
    <message>
        <source>str_mirror_start</source>
        <translation>共享应用窗口</translation>
    </message>
    <message>
        <source>str_screen_mirror</source>
        <translation>整个屏幕</translation>
    </message>
    <message>
        <source>str_expand_screen</source>
        <translation>扩展屏幕</translation>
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
        <translation>正在下载</translation>
    </message>
    <message>
        <source>DownloadError</source>
        <translation>下载出错！</translation>
    </message>
    <message>
        <source>CheckingFile</source>
        <translation>正在校验文件</translation>
    </message>
    <message>
        <source>CheckingFileFailed</source>
        <translation>文件校验失败！</translation>
    </message>
    <message>
        <source>OpenFileFailed %1</source>
        <translation>无法打开安装包：%1</translation>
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
        <translation>已连接到：</translation>
    </message>
    <message>
        <source>fullscreen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>shortcut</source>
        <translation>快捷方式</translation>
    </message>
    <message>
        <source>dirsconnect</source>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>准备共享</translation>
    </message>
    <message>
        <source>share</source>
        <translation>共享屏幕</translation>
    </message>
    <message>
        <source>tv_mirror</source>
        <translation>电视镜像</translation>
    </message>
    <message>
        <source>source</source>
        <translation>来源：</translation>
    </message>
    <message>
        <source>str_loading</source>
        <translation>正在连接…</translation>
    </message>
    <message>
        <source>connect time out!!</source>
        <translation>连接超时！</translation>
    </message>
    <message>
        <source>quanxian</source>
        <translation>权限</translation>
    </message>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>接收端已禁用此功能！</translation>
    </message>
    <message>
        <source>Please stop TV Mirror first!</source>
        <translation>请先停止电视镜像！</translation>
    </message>
    <message>
        <source>cast result</source>
        <translation>投屏结果</translation>
    </message>
    <message>
        <source>Request is refused!</source>
        <translation>请求被拒绝！</translation>
    </message>
    <message>
        <source>Request timeout!</source>
        <translation>请求超时！</translation>
    </message>
    <message>
        <source>request cast</source>
        <translation>请求投屏</translation>
    </message>
    <message>
        <source>request mirror</source>
        <translation>请求镜像</translation>
    </message>
    <message>
        <source>Waiting for cast permission...</source>
        <translation>正在等待投屏许可...</translation>
    </message>
    <message>
        <source>invite cast</source>
        <translation>投屏邀请</translation>
    </message>
    <message>
        <source>%1,invite cast</source>
        <translation>%1 邀请您投屏</translation>
    </message>
    <message>
        <source>Connectting</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>casting</source>
        <translation>投屏中</translation>
    </message>
    <message>
        <source>has stop mirror</source>
        <translation>投屏已暂停</translation>
    </message>
    <message>
        <source>pause cast (%1)</source>
        <translation>暂停投屏 (%1)</translation>
    </message>
    <message>
        <source>resume cast (%1)</source>
        <translation>继续投屏 (%1)</translation>
    </message>
    <message>
        <source>stop cast (%1)</source>
        <translation>停止投屏 (%1)</translation>
    </message>
    <message>
        <source>Add a shortcut to the desktop for %1</source>
        <translation>为 %1 添加桌面快捷方式</translation>
    </message>
    <message>
        <source>share screen</source>
        <translation>共享屏幕</translation>
    </message>
    <message>
        <source>share extend</source>
        <translation>扩展屏幕</translation>
    </message>
    <message>
        <source>share appliction</source>
        <translation>共享应用</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>%1 is not proversion</source>
        <translation>%1 不是专业版</translation>
    </message>
    <message>
        <source>Lumo B2C is not abel connect</source>
        <translation>无法连接此 B2C 接收端</translation>
    </message>
    <message>
        <source>open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>current network is Ethernet</source>
        <translation>当前网络：以太网</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>网络错误</translation>
    </message>
    <message>
        <source>current network %1</source>
        <translation>当前网络：%1</translation>
    </message>
    <message>
        <source>openfile</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>str_help</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>device_name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>str_InviteCast</source>
        <translation>投屏邀请</translation>
    </message>
    <message>
        <source>Auto Accept</source>
        <translation>自动接受</translation>
    </message>
    <message>
        <source>need Auth</source>
        <translation>需要确认</translation>
    </message>
    <message>
        <source>shortCut</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>str_virtual_sound</source>
        <translation>投送电脑声音</translation>
    </message>
    <message>
        <source>Encode</source>
        <translation>编码</translation>
    </message>
    <message>
        <source>hardware Encode</source>
        <translation>硬件编码</translation>
    </message>
    <message>
        <source>software Encode</source>
        <translation>软件编码</translation>
    </message>
    <message>
        <source>GetLog</source>
        <translation>打开日志文件夹</translation>
    </message>
    <message>
        <source>about</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>create %1 shortcut success</source>
        <translation>已创建 %1 的快捷方式</translation>
    </message>
    <message>
        <source>create shortcut fail</source>
        <translation>快捷方式创建失败</translation>
    </message>
    <message>
        <source>vexo cast</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Screen record of the Receiver is occupied</source>
        <translation>接收端的屏幕录制已被占用</translation>
    </message>
    <message>
        <source>camera is disable</source>
        <translation>摄像头不可用</translation>
    </message>
    <message>
        <source>camera open fail</source>
        <translation>摄像头打开失败</translation>
    </message>
    <message>
        <source>The current version is the latest version</source>
        <translation>当前已是最新版本</translation>
    </message>
    <message>
        <source>The current update is network error!</source>
        <translation>无法访问服务器！请检查网络后重试</translation>
    </message>
    <message>
        <source>The extended screen could not be made. The whole screen is cast instead.</source>
        <translation>无法创建扩展屏幕，已改为投放整个屏幕。</translation>
    </message>
    <message>
        <source>The shared window was closed, so sharing stopped.</source>
        <translation>共享的窗口已关闭，共享已停止。</translation>
    </message>
    <message>
        <source>The file was saved to %1</source>
        <translation>文件已保存到 %1</translation>
    </message>
</context>
<context>
    <name>ZelmorDeviceItemWidget</name>
    <message>
        <source>connect</source>
        <translation>连接</translation>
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
        <translation>加载中...</translation>
    </message>
</context>
<context>
    <name>desktop_preview_base</name>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>接收端已禁用此功能！</translation>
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
        <translation>正在加载桌面...</translation>
    </message>
</context>
<context>
    <name>messageBox</name>
    <message>
        <source>str_ok</source>
        <translation>确定</translation>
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
        <translation>Copyright © Zelmor. 保留所有权利。</translation>
    </message>
    <message>
        <source>str_company_website</source>
        <translation>官方网站：</translation>
    </message>
</context>
</TS>
