<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>BoardImageExport</name>
    <message>
        <source>The picture of the screen could not be taken.</source>
        <translation>画面の画像を取得できませんでした。</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>フォルダー %1 を作成できませんでした。</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: %2</source>
        <translation>画像を %1 として保存できませんでした: %2</translation>
    </message>
    <message>
        <source>The picture was saved as %1.</source>
        <translation>画像を %1 として保存しました。</translation>
    </message>
</context>
<context>
    <name>CircleLoadingProgressBar</name>
    <message>
        <source>str_loading</source>
        <translation>読み込み中...</translation>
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
        <translation>接続履歴</translation>
    </message>
    <message>
        <source>str_devices_list</source>
        <translation>デバイス一覧</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>入力は空にできません！</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>IPアドレスまたはPINコードを入力して接続</translation>
    </message>
</context>
<context>
    <name>DevieceNotFoundWidget</name>
    <message>
        <source>str_connect_same_net</source>
        <translation>レシーバーと同じネットワークに接続してください</translation>
    </message>
    <message>
        <source>Screening guide</source>
        <translation>キャストガイド</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>入力は空にできません！</translation>
    </message>
    <message>
        <source>History</source>
        <translation>接続履歴</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>IPアドレスまたはPINコードを入力して接続</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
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
        <translation>アップデートを確認</translation>
    </message>
    <message>
        <source>policy</source>
        <translation>プライバシーポリシー</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>サービス利用規約</translation>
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
        <translation>名前</translation>
    </message>
    <message>
        <source>name show server</source>
        <translation>この名前がレシーバーに表示されます</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>入力は空にできません！</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>エラー！ポートが使用中です。ZelmorPro レシーバーを終了してください</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>check portting</source>
        <translation>ポートの解放を待っています...</translation>
    </message>
</context>
<context>
    <name>DialogGetShorCut</name>
    <message>
        <source>please input shortcut </source>
        <translation>ショートカットキーを入力してください</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>なし</translation>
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
        <translation>vexo cast の初回起動時にはドライバーのインストールが必要です。インストールしないと仮想拡張画面を使用できません。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>インストール</translation>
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
        <translation>接続中...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>アップデートを確認しています...</translation>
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
        <translation>%1 のパスワードを入力してください</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>入力は空にできません！</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>読み込み中...</translation>
    </message>
    <message>
        <source>keep_same_network</source>
        <translation>入力が正しくないか、同じネットワークに接続されていません</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再入力</translation>
    </message>
    <message>
        <source>please_retry</source>
        <translation>もう一度入力してください</translation>
    </message>
    <message>
        <source>input password</source>
        <translation>パスワードを入力してください</translation>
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
        <translation>拒否</translation>
    </message>
    <message>
        <source>Accpet</source>
        <translation>承諾</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>ReconnectingTip01</source>
        <translation>ネットワークエラー！再接続中: %1 (合計: %2)</translation>
    </message>
</context>
<context>
    <name>DialogSaveFile</name>
    <message>
        <source>server %1,send file %2</source>
        <translation>レシーバー %1 からファイルが送信されます: %2</translation>
    </message>
    <message>
        <source>save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>ショートカットキー</translation>
    </message>
    <message>
        <source>start_stop_share</source>
        <translation>共有の開始/停止</translation>
    </message>
    <message>
        <source>pause_resume</source>
        <translation>共有の一時停止/再開</translation>
    </message>
    <message>
        <source>keep_mute</source>
        <translation>ミュート</translation>
    </message>
    <message>
        <source>toDefault</source>
        <translation>既定値に戻す</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>なし</translation>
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
        <translation>デバイスが見つかりません</translation>
    </message>
</context>
<context>
    <name>IPConnectHistoryItem</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>192.168.0.111 (devices name)</source>
        <translation>192.168.0.111 (デバイス名)</translation>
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
        <translation>フォーム</translation>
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
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>str_loard...</source>
        <translation>確認中...</translation>
    </message>
    <message>
        <source>str_input_password</source>
        <translation>パスワードを入力</translation>
    </message>
    <message>
        <source>str_password_erro</source>
        <translation>パスワードが正しくありません！</translation>
    </message>
</context>
<context>
    <name>RemoteDesktopToolBar</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
</context>
<context>
    <name>RemoteDrawToolBar</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
</context>
<context>
    <name>StartMirror</name>
    <message>
        <source>str_chose_window_hint</source>
        <translation>アプリのウィンドウを選択してください</translation>
    </message>
    <message>
        <source>str_mirror_start</source>
        <translation>アプリのウィンドウを共有</translation>
    </message>
    <message>
        <source>str_screen_mirror</source>
        <translation>画面全体</translation>
    </message>
    <message>
        <source>str_expand_screen</source>
        <translation>拡張画面</translation>
    </message>
    <message>
        <source>str_return</source>
        <translation>戻る</translation>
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
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>無視</translation>
    </message>
    <message>
        <source>updateTip</source>
        <translation>お知らせ</translation>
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
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>ダウンロード中</translation>
    </message>
    <message>
        <source>DownloadError</source>
        <translation>ダウンロードエラー！</translation>
    </message>
    <message>
        <source>CheckingFile</source>
        <translation>ファイルを確認しています</translation>
    </message>
    <message>
        <source>CheckingFileFailed</source>
        <translation>ファイルの確認に失敗しました！</translation>
    </message>
    <message>
        <source>OpenFileFailed %1</source>
        <translation>パッケージを開けませんでした: %1</translation>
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
        <translation>接続先:</translation>
    </message>
    <message>
        <source>fullscreen</source>
        <translation>全画面</translation>
    </message>
    <message>
        <source>shortcut</source>
        <translation>ショートカット</translation>
    </message>
    <message>
        <source>dirsconnect</source>
        <translation>切断</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>共有の準備ができました</translation>
    </message>
    <message>
        <source>share</source>
        <translation>画面共有</translation>
    </message>
    <message>
        <source>tv_mirror</source>
        <translation>TVミラー</translation>
    </message>
    <message>
        <source>source</source>
        <translation>ソース: </translation>
    </message>
    <message>
        <source>str_loading</source>
        <translation>接続中…</translation>
    </message>
    <message>
        <source>connect time out!!</source>
        <translation>接続がタイムアウトしました！</translation>
    </message>
    <message>
        <source>quanxian</source>
        <translation>権限</translation>
    </message>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>受信機がこの機能を無効にしています！</translation>
    </message>
    <message>
        <source>Please stop TV Mirror first!</source>
        <translation>先にTVミラーを停止してください！</translation>
    </message>
    <message>
        <source>cast result</source>
        <translation>キャスト結果</translation>
    </message>
    <message>
        <source>Request is refused!</source>
        <translation>リクエストは拒否されました！</translation>
    </message>
    <message>
        <source>Request timeout!</source>
        <translation>リクエストがタイムアウトしました！</translation>
    </message>
    <message>
        <source>request cast</source>
        <translation>キャストのリクエスト</translation>
    </message>
    <message>
        <source>request mirror</source>
        <translation>ミラーのリクエスト</translation>
    </message>
    <message>
        <source>Waiting for cast permission...</source>
        <translation>キャストの許可を待っています...</translation>
    </message>
    <message>
        <source>invite cast</source>
        <translation>キャストの招待</translation>
    </message>
    <message>
        <source>%1,invite cast</source>
        <translation>%1 からキャストの招待</translation>
    </message>
    <message>
        <source>Connectting</source>
        <translation>接続中...</translation>
    </message>
    <message>
        <source>casting</source>
        <translation>キャスト中</translation>
    </message>
    <message>
        <source>has stop mirror</source>
        <translation>キャスト一時停止中</translation>
    </message>
    <message>
        <source>pause cast (%1)</source>
        <translation>キャストを一時停止 (%1)</translation>
    </message>
    <message>
        <source>resume cast (%1)</source>
        <translation>キャストを再開 (%1)</translation>
    </message>
    <message>
        <source>stop cast (%1)</source>
        <translation>キャストを停止 (%1)</translation>
    </message>
    <message>
        <source>Add a shortcut to the desktop for %1</source>
        <translation>%1 のデスクトップショートカットを追加</translation>
    </message>
    <message>
        <source>share screen</source>
        <translation>画面を共有</translation>
    </message>
    <message>
        <source>share extend</source>
        <translation>拡張画面</translation>
    </message>
    <message>
        <source>share appliction</source>
        <translation>アプリを共有</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>%1 is not proversion</source>
        <translation>%1 はプロ版ではありません</translation>
    </message>
    <message>
        <source>Lumo B2C is not abel connect</source>
        <translation>この B2C 受信機には接続できません</translation>
    </message>
    <message>
        <source>open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>current network is Ethernet</source>
        <translation>現在のネットワーク：イーサネット</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>ネットワークエラー</translation>
    </message>
    <message>
        <source>current network %1</source>
        <translation>現在のネットワーク：%1</translation>
    </message>
    <message>
        <source>openfile</source>
        <translation>ファイルを開く</translation>
    </message>
    <message>
        <source>str_help</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>device_name</source>
        <translation>デバイス名</translation>
    </message>
    <message>
        <source>str_InviteCast</source>
        <translation>キャストの招待</translation>
    </message>
    <message>
        <source>Auto Accept</source>
        <translation>自動で承諾</translation>
    </message>
    <message>
        <source>need Auth</source>
        <translation>確認する</translation>
    </message>
    <message>
        <source>shortCut</source>
        <translation>ホットキー</translation>
    </message>
    <message>
        <source>str_virtual_sound</source>
        <translation>PC の音声を送る</translation>
    </message>
    <message>
        <source>Encode</source>
        <translation>エンコード</translation>
    </message>
    <message>
        <source>hardware Encode</source>
        <translation>ハードウェアエンコード</translation>
    </message>
    <message>
        <source>software Encode</source>
        <translation>ソフトウェアエンコード</translation>
    </message>
    <message>
        <source>GetLog</source>
        <translation>ログフォルダーを開く</translation>
    </message>
    <message>
        <source>about</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>create %1 shortcut success</source>
        <translation>%1 のショートカットを作成しました</translation>
    </message>
    <message>
        <source>create shortcut fail</source>
        <translation>ショートカットを作成できませんでした</translation>
    </message>
    <message>
        <source>vexo cast</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Screen record of the Receiver is occupied</source>
        <translation>レシーバーの画面録画は使用中です</translation>
    </message>
    <message>
        <source>camera is disable</source>
        <translation>カメラは使用できません</translation>
    </message>
    <message>
        <source>camera open fail</source>
        <translation>カメラを開けませんでした</translation>
    </message>
    <message>
        <source>The current version is the latest version</source>
        <translation>最新バージョンです</translation>
    </message>
    <message>
        <source>The current update is network error!</source>
        <translation>サーバーにアクセスできません！ネットワークを確認して再試行してください</translation>
    </message>
    <message>
        <source>The extended screen could not be made. The whole screen is cast instead.</source>
        <translation>拡張画面を作成できませんでした。代わりに画面全体をキャストします。</translation>
    </message>
    <message>
        <source>The shared window was closed, so sharing stopped.</source>
        <translation>共有中のウィンドウが閉じられたため、共有を停止しました。</translation>
    </message>
    <message>
        <source>The file was saved to %1</source>
        <translation>ファイルを %1 に保存しました</translation>
    </message>
</context>
<context>
    <name>ZelmorDeviceItemWidget</name>
    <message>
        <source>connect</source>
        <translation>接続</translation>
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
        <translation>読み込み中...</translation>
    </message>
</context>
<context>
    <name>desktop_preview_base</name>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>受信機がこの機能を無効にしています！</translation>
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
        <translation>デスクトップを読み込み中...</translation>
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
        <translation>バージョン: </translation>
    </message>
    <message>
        <source>str_copyright</source>
        <translation>Copyright © Zelmor. All rights reserved.</translation>
    </message>
    <message>
        <source>str_company_website</source>
        <translation>ウェブサイト: </translation>
    </message>
</context>
</TS>
