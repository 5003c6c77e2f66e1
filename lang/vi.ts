<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi">
<context>
    <name>BoardImageExport</name>
    <message>
        <source>The picture of the screen could not be taken.</source>
        <translation>Không thể chụp ảnh màn hình.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Không thể tạo thư mục %1.</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: %2</source>
        <translation>Không thể lưu ảnh thành %1: %2</translation>
    </message>
    <message>
        <source>The picture was saved as %1.</source>
        <translation>Ảnh đã được lưu thành %1.</translation>
    </message>
</context>
<context>
    <name>CircleLoadingProgressBar</name>
    <message>
        <source>str_loading</source>
        <translation>Đang tải...</translation>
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
        <translation>Danh sách thiết bị đã kết nối</translation>
    </message>
    <message>
        <source>str_devices_list</source>
        <translation>Danh sách thiết bị</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Không được để trống!</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>Nhập IP hoặc mã PIN để kết nối</translation>
    </message>
</context>
<context>
    <name>DevieceNotFoundWidget</name>
    <message>
        <source>str_connect_same_net</source>
        <translation>Hãy đảm bảo kết nối cùng mạng với bộ thu</translation>
    </message>
    <message>
        <source>Screening guide</source>
        <translation>Hướng dẫn trình chiếu</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Không được để trống!</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Danh sách thiết bị đã kết nối</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>Nhập IP hoặc mã PIN để kết nối</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>About</source>
        <translation>Giới thiệu</translation>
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
        <translation>Kiểm tra cập nhật</translation>
    </message>
    <message>
        <source>policy</source>
        <translation>Chính sách quyền riêng tư</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>Thỏa thuận dịch vụ</translation>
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
        <translation>Tên</translation>
    </message>
    <message>
        <source>name show server</source>
        <translation>Tên của bạn sẽ hiển thị trên bộ thu</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Không được để trống!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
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
        <translation>Lỗi! Cổng đang bị chiếm dụng. Vui lòng thoát bộ thu ZelmorPro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>check portting</source>
        <translation>Đang chờ giải phóng cổng...</translation>
    </message>
</context>
<context>
    <name>DialogGetShorCut</name>
    <message>
        <source>please input shortcut </source>
        <translation>Nhập tổ hợp phím tắt</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Không có</translation>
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
        <translation>Lần đầu chạy vexo cast cần cài đặt trình điều khiển, nếu không sẽ không thể dùng màn hình mở rộng ảo.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Cài đặt</translation>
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
        <translation>Đang kết nối...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>Đang kiểm tra cập nhật...</translation>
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
        <translation>Vui lòng nhập mật khẩu cho %1</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Không được để trống!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>Đang tải...</translation>
    </message>
    <message>
        <source>keep_same_network</source>
        <translation>Nhập sai hoặc chưa kết nối cùng một mạng</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Nhập lại</translation>
    </message>
    <message>
        <source>please_retry</source>
        <translation>Vui lòng nhập lại</translation>
    </message>
    <message>
        <source>input password</source>
        <translation>Vui lòng nhập mật khẩu</translation>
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
        <translation>Từ chối</translation>
    </message>
    <message>
        <source>Accpet</source>
        <translation>Chấp nhận</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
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
        <translation>Hủy</translation>
    </message>
    <message>
        <source>ReconnectingTip01</source>
        <translation>Lỗi mạng! Đang kết nối lại: %1 (Tổng: %2)</translation>
    </message>
</context>
<context>
    <name>DialogSaveFile</name>
    <message>
        <source>server %1,send file %2</source>
        <translation>Bộ thu %1 muốn gửi tệp cho bạn: %2</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Lưu</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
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
        <translation>Phím tắt</translation>
    </message>
    <message>
        <source>start_stop_share</source>
        <translation>Bắt đầu/Dừng chia sẻ</translation>
    </message>
    <message>
        <source>pause_resume</source>
        <translation>Tạm dừng/Tiếp tục chia sẻ</translation>
    </message>
    <message>
        <source>keep_mute</source>
        <translation>Tắt tiếng</translation>
    </message>
    <message>
        <source>toDefault</source>
        <translation>Khôi phục mặc định</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Không có</translation>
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
        <translation>Độ mờ đục</translation>
    </message>
</context>
<context>
    <name>HistoryWidget</name>
    <message>
        <source>empty history</source>
        <translation>Không tìm thấy thiết bị</translation>
    </message>
</context>
<context>
    <name>IPConnectHistoryItem</name>
    <message>
        <source>Form</source>
        <translation>Biểu mẫu</translation>
    </message>
    <message>
        <source>192.168.0.111 (devices name)</source>
        <translation>192.168.0.111 (tên thiết bị)</translation>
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
        <translation>Biểu mẫu</translation>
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
        <translation>Hủy</translation>
    </message>
    <message>
        <source>str_loard...</source>
        <translation>Đang xác minh...</translation>
    </message>
    <message>
        <source>str_input_password</source>
        <translation>Nhập mật khẩu</translation>
    </message>
    <message>
        <source>str_password_erro</source>
        <translation>Sai mật khẩu!</translation>
    </message>
</context>
<context>
    <name>RemoteDesktopToolBar</name>
    <message>
        <source>Form</source>
        <translation>Biểu mẫu</translation>
    </message>
</context>
<context>
    <name>RemoteDrawToolBar</name>
    <message>
        <source>Form</source>
        <translation>Biểu mẫu</translation>
    </message>
</context>
<context>
    <name>StartMirror</name>
    <message>
        <source>str_chose_window_hint</source>
        <translation>Vui lòng chọn một cửa sổ ứng dụng</translation>
    </message>
    <message>
        <source>str_mirror_start</source>
        <translation>Chia sẻ cửa sổ ứng dụng</translation>
    </message>
    <message>
        <source>str_screen_mirror</source>
        <translation>Toàn màn hình</translation>
    </message>
    <message>
        <source>str_expand_screen</source>
        <translation>Màn hình mở rộng</translation>
    </message>
    <message>
        <source>str_return</source>
        <translation>Quay lại</translation>
    </message>
</context>
<context>
    <name>UpdateMessageDialog</name>
    <message>
        <source>Upgrade</source>
        <translation>Cập nhật</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Bỏ qua</translation>
    </message>
    <message>
        <source>updateTip</source>
        <translation>Chú ý</translation>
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
        <translation>Hủy</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Đang tải xuống</translation>
    </message>
    <message>
        <source>DownloadError</source>
        <translation>Lỗi tải xuống!</translation>
    </message>
    <message>
        <source>CheckingFile</source>
        <translation>Đang kiểm tra tệp</translation>
    </message>
    <message>
        <source>CheckingFileFailed</source>
        <translation>Kiểm tra tệp thất bại!</translation>
    </message>
    <message>
        <source>OpenFileFailed %1</source>
        <translation>Không thể mở gói: %1</translation>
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
        <translation>Đã kết nối với:</translation>
    </message>
    <message>
        <source>fullscreen</source>
        <translation>Toàn màn hình</translation>
    </message>
    <message>
        <source>shortcut</source>
        <translation>Lối tắt</translation>
    </message>
    <message>
        <source>dirsconnect</source>
        <translation>Ngắt kết nối</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>Sẵn sàng chia sẻ</translation>
    </message>
    <message>
        <source>share</source>
        <translation>Chia sẻ màn hình</translation>
    </message>
    <message>
        <source>tv_mirror</source>
        <translation>Phản chiếu TV</translation>
    </message>
    <message>
        <source>source</source>
        <translation>Nguồn: </translation>
    </message>
    <message>
        <source>str_loading</source>
        <translation>Đang kết nối…</translation>
    </message>
    <message>
        <source>connect time out!!</source>
        <translation>Hết thời gian kết nối!</translation>
    </message>
    <message>
        <source>quanxian</source>
        <translation>Quyền</translation>
    </message>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>Thiết bị nhận đã tắt tính năng này!</translation>
    </message>
    <message>
        <source>Please stop TV Mirror first!</source>
        <translation>Vui lòng dừng TV Mirror trước!</translation>
    </message>
    <message>
        <source>cast result</source>
        <translation>Kết quả truyền</translation>
    </message>
    <message>
        <source>Request is refused!</source>
        <translation>Yêu cầu bị từ chối!</translation>
    </message>
    <message>
        <source>Request timeout!</source>
        <translation>Yêu cầu đã hết thời gian!</translation>
    </message>
    <message>
        <source>request cast</source>
        <translation>Yêu cầu truyền</translation>
    </message>
    <message>
        <source>request mirror</source>
        <translation>Yêu cầu phản chiếu</translation>
    </message>
    <message>
        <source>Waiting for cast permission...</source>
        <translation>Đang chờ cho phép truyền...</translation>
    </message>
    <message>
        <source>invite cast</source>
        <translation>Lời mời truyền</translation>
    </message>
    <message>
        <source>%1,invite cast</source>
        <translation>%1 mời bạn truyền màn hình</translation>
    </message>
    <message>
        <source>Connectting</source>
        <translation>Đang kết nối...</translation>
    </message>
    <message>
        <source>casting</source>
        <translation>Đang truyền</translation>
    </message>
    <message>
        <source>has stop mirror</source>
        <translation>Đã tạm dừng truyền</translation>
    </message>
    <message>
        <source>pause cast (%1)</source>
        <translation>Tạm dừng truyền (%1)</translation>
    </message>
    <message>
        <source>resume cast (%1)</source>
        <translation>Tiếp tục truyền (%1)</translation>
    </message>
    <message>
        <source>stop cast (%1)</source>
        <translation>Dừng truyền (%1)</translation>
    </message>
    <message>
        <source>Add a shortcut to the desktop for %1</source>
        <translation>Thêm lối tắt trên màn hình nền cho %1</translation>
    </message>
    <message>
        <source>share screen</source>
        <translation>Chia sẻ màn hình</translation>
    </message>
    <message>
        <source>share extend</source>
        <translation>Màn hình mở rộng</translation>
    </message>
    <message>
        <source>share appliction</source>
        <translation>Chia sẻ ứng dụng</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>Khôi phục</translation>
    </message>
    <message>
        <source>%1 is not proversion</source>
        <translation>%1 không phải bản chuyên nghiệp</translation>
    </message>
    <message>
        <source>Lumo B2C is not abel connect</source>
        <translation>Không thể kết nối thiết bị nhận B2C này</translation>
    </message>
    <message>
        <source>open</source>
        <translation>Mở</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>Thoát</translation>
    </message>
    <message>
        <source>current network is Ethernet</source>
        <translation>Mạng hiện tại: Ethernet</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>Lỗi mạng</translation>
    </message>
    <message>
        <source>current network %1</source>
        <translation>Mạng hiện tại: %1</translation>
    </message>
    <message>
        <source>openfile</source>
        <translation>Mở tệp</translation>
    </message>
    <message>
        <source>str_help</source>
        <translation>Cài đặt</translation>
    </message>
    <message>
        <source>device_name</source>
        <translation>Tên thiết bị</translation>
    </message>
    <message>
        <source>str_InviteCast</source>
        <translation>Lời mời trình chiếu</translation>
    </message>
    <message>
        <source>Auto Accept</source>
        <translation>Tự động chấp nhận</translation>
    </message>
    <message>
        <source>need Auth</source>
        <translation>Hỏi trước</translation>
    </message>
    <message>
        <source>shortCut</source>
        <translation>Phím tắt</translation>
    </message>
    <message>
        <source>str_virtual_sound</source>
        <translation>Truyền âm thanh của máy tính</translation>
    </message>
    <message>
        <source>Encode</source>
        <translation>Mã hóa</translation>
    </message>
    <message>
        <source>hardware Encode</source>
        <translation>Mã hóa phần cứng</translation>
    </message>
    <message>
        <source>software Encode</source>
        <translation>Mã hóa phần mềm</translation>
    </message>
    <message>
        <source>GetLog</source>
        <translation>Mở thư mục nhật ký</translation>
    </message>
    <message>
        <source>about</source>
        <translation>Giới thiệu</translation>
    </message>
    <message>
        <source>create %1 shortcut success</source>
        <translation>Đã tạo lối tắt cho %1</translation>
    </message>
    <message>
        <source>create shortcut fail</source>
        <translation>Không tạo được lối tắt</translation>
    </message>
    <message>
        <source>vexo cast</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Screen record of the Receiver is occupied</source>
        <translation>Ghi màn hình của bộ thu đang bận</translation>
    </message>
    <message>
        <source>camera is disable</source>
        <translation>Camera không khả dụng</translation>
    </message>
    <message>
        <source>camera open fail</source>
        <translation>Không mở được camera</translation>
    </message>
    <message>
        <source>The current version is the latest version</source>
        <translation>Đây là phiên bản mới nhất</translation>
    </message>
    <message>
        <source>The current update is network error!</source>
        <translation>Không thể truy cập máy chủ! Vui lòng kiểm tra mạng và thử lại</translation>
    </message>
    <message>
        <source>The extended screen could not be made. The whole screen is cast instead.</source>
        <translation>Không thể tạo màn hình mở rộng. Toàn bộ màn hình sẽ được truyền thay thế.</translation>
    </message>
    <message>
        <source>The shared window was closed, so sharing stopped.</source>
        <translation>Cửa sổ đang chia sẻ đã bị đóng nên việc chia sẻ đã dừng.</translation>
    </message>
    <message>
        <source>The file was saved to %1</source>
        <translation>Tệp đã được lưu vào %1</translation>
    </message>
</context>
<context>
    <name>ZelmorDeviceItemWidget</name>
    <message>
        <source>connect</source>
        <translation>Kết nối</translation>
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
        <translation>Đang tải...</translation>
    </message>
</context>
<context>
    <name>desktop_preview_base</name>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>Thiết bị nhận đã tắt tính năng này!</translation>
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
        <translation>Đang tải màn hình...</translation>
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
        <translation>Phiên bản: </translation>
    </message>
    <message>
        <source>str_copyright</source>
        <translation>Bản quyền © Zelmor. Mọi quyền được bảo lưu.</translation>
    </message>
    <message>
        <source>str_company_website</source>
        <translation>Trang web: </translation>
    </message>
</context>
</TS>
