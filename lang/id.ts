<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="id">
<context>
    <name>BoardImageExport</name>
    <message>
        <source>The picture of the screen could not be taken.</source>
        <translation>Gambar layar tidak dapat diambil.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Folder %1 tidak dapat dibuat.</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: %2</source>
        <translation>Gambar tidak dapat disimpan sebagai %1: %2</translation>
    </message>
    <message>
        <source>The picture was saved as %1.</source>
        <translation>Gambar disimpan sebagai %1.</translation>
    </message>
</context>
<context>
    <name>CircleLoadingProgressBar</name>
    <message>
        <source>str_loading</source>
        <translation>Memuat...</translation>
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
        <translation>Riwayat perangkat</translation>
    </message>
    <message>
        <source>str_devices_list</source>
        <translation>Daftar perangkat</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Isian tidak boleh kosong!</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>Masukkan IP atau kode PIN untuk terhubung</translation>
    </message>
</context>
<context>
    <name>DevieceNotFoundWidget</name>
    <message>
        <source>str_connect_same_net</source>
        <translation>Pastikan terhubung ke jaringan yang sama dengan penerima</translation>
    </message>
    <message>
        <source>Screening guide</source>
        <translation>Panduan transmisi</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Isian tidak boleh kosong!</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Riwayat perangkat</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>Masukkan IP atau kode PIN untuk terhubung</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>About</source>
        <translation>Tentang</translation>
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
        <translation>Periksa pembaruan</translation>
    </message>
    <message>
        <source>policy</source>
        <translation>Kebijakan Privasi</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>Perjanjian Layanan</translation>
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
        <translation>Nama</translation>
    </message>
    <message>
        <source>name show server</source>
        <translation>Nama Anda akan ditampilkan di penerima</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Isian tidak boleh kosong!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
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
        <translation>Kesalahan! Port sedang digunakan. Harap keluar dari penerima ZelmorPro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>check portting</source>
        <translation>Menunggu port dilepaskan...</translation>
    </message>
</context>
<context>
    <name>DialogGetShorCut</name>
    <message>
        <source>please input shortcut </source>
        <translation>Tekan kombinasi tombol pintasan</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Tidak ada</translation>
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
        <translation>Saat pertama kali menjalankan vexo cast, driver perlu dipasang; jika tidak, layar perluasan virtual tidak dapat digunakan.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Pasang</translation>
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
        <translation>Menghubungkan...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>Memeriksa pembaruan...</translation>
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
        <translation>Masukkan kata sandi untuk %1</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>Isian tidak boleh kosong!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>Memuat...</translation>
    </message>
    <message>
        <source>keep_same_network</source>
        <translation>Input salah atau tidak terhubung ke jaringan yang sama</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Masukkan lagi</translation>
    </message>
    <message>
        <source>please_retry</source>
        <translation>Silakan masukkan lagi</translation>
    </message>
    <message>
        <source>input password</source>
        <translation>Masukkan kata sandi</translation>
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
        <translation>Tolak</translation>
    </message>
    <message>
        <source>Accpet</source>
        <translation>Terima</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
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
        <translation>Batal</translation>
    </message>
    <message>
        <source>ReconnectingTip01</source>
        <translation>Kesalahan jaringan! Menghubungkan ulang: %1 (Total: %2)</translation>
    </message>
</context>
<context>
    <name>DialogSaveFile</name>
    <message>
        <source>server %1,send file %2</source>
        <translation>Penerima %1 ingin mengirim file kepada Anda: %2</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Simpan</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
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
        <translation>Tombol pintasan</translation>
    </message>
    <message>
        <source>start_stop_share</source>
        <translation>Mulai/Hentikan berbagi</translation>
    </message>
    <message>
        <source>pause_resume</source>
        <translation>Jeda/Lanjutkan berbagi</translation>
    </message>
    <message>
        <source>keep_mute</source>
        <translation>Bisukan</translation>
    </message>
    <message>
        <source>toDefault</source>
        <translation>Kembalikan default</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>Tidak ada</translation>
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
        <translation>Opasitas</translation>
    </message>
</context>
<context>
    <name>HistoryWidget</name>
    <message>
        <source>empty history</source>
        <translation>Tidak ada perangkat ditemukan</translation>
    </message>
</context>
<context>
    <name>IPConnectHistoryItem</name>
    <message>
        <source>Form</source>
        <translation>Formulir</translation>
    </message>
    <message>
        <source>192.168.0.111 (devices name)</source>
        <translation>192.168.0.111 (nama perangkat)</translation>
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
        <translation>Formulir</translation>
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
        <translation>Batal</translation>
    </message>
    <message>
        <source>str_loard...</source>
        <translation>Memverifikasi...</translation>
    </message>
    <message>
        <source>str_input_password</source>
        <translation>Masukkan kata sandi</translation>
    </message>
    <message>
        <source>str_password_erro</source>
        <translation>Kata sandi salah!</translation>
    </message>
</context>
<context>
    <name>RemoteDesktopToolBar</name>
    <message>
        <source>Form</source>
        <translation>Formulir</translation>
    </message>
</context>
<context>
    <name>RemoteDrawToolBar</name>
    <message>
        <source>Form</source>
        <translation>Formulir</translation>
    </message>
</context>
<context>
    <name>StartMirror</name>
    <message>
        <source>str_chose_window_hint</source>
        <translation>Silakan pilih jendela aplikasi</translation>
    </message>
    <message>
        <source>str_mirror_start</source>
        <translation>Bagikan jendela aplikasi</translation>
    </message>
    <message>
        <source>str_screen_mirror</source>
        <translation>Seluruh layar</translation>
    </message>
    <message>
        <source>str_expand_screen</source>
        <translation>Layar diperluas</translation>
    </message>
    <message>
        <source>str_return</source>
        <translation>Kembali</translation>
    </message>
</context>
<context>
    <name>UpdateMessageDialog</name>
    <message>
        <source>Upgrade</source>
        <translation>Perbarui</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Abaikan</translation>
    </message>
    <message>
        <source>updateTip</source>
        <translation>Perhatian</translation>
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
        <translation>Batal</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>Mengunduh</translation>
    </message>
    <message>
        <source>DownloadError</source>
        <translation>Kesalahan unduhan!</translation>
    </message>
    <message>
        <source>CheckingFile</source>
        <translation>Memeriksa berkas</translation>
    </message>
    <message>
        <source>CheckingFileFailed</source>
        <translation>Pemeriksaan berkas gagal!</translation>
    </message>
    <message>
        <source>OpenFileFailed %1</source>
        <translation>Paket tidak dapat dibuka: %1</translation>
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
        <translation>Terhubung ke:</translation>
    </message>
    <message>
        <source>fullscreen</source>
        <translation>Layar penuh</translation>
    </message>
    <message>
        <source>shortcut</source>
        <translation>Pintasan</translation>
    </message>
    <message>
        <source>dirsconnect</source>
        <translation>Putuskan</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>Siap berbagi</translation>
    </message>
    <message>
        <source>share</source>
        <translation>Bagikan layar</translation>
    </message>
    <message>
        <source>tv_mirror</source>
        <translation>Cermin TV</translation>
    </message>
    <message>
        <source>source</source>
        <translation>Sumber: </translation>
    </message>
    <message>
        <source>str_loading</source>
        <translation>Menghubungkan…</translation>
    </message>
    <message>
        <source>connect time out!!</source>
        <translation>Waktu koneksi habis!</translation>
    </message>
    <message>
        <source>quanxian</source>
        <translation>Izin</translation>
    </message>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>Penerima telah menonaktifkan fitur ini!</translation>
    </message>
    <message>
        <source>Please stop TV Mirror first!</source>
        <translation>Hentikan TV Mirror terlebih dahulu!</translation>
    </message>
    <message>
        <source>cast result</source>
        <translation>Hasil transmisi</translation>
    </message>
    <message>
        <source>Request is refused!</source>
        <translation>Permintaan ditolak!</translation>
    </message>
    <message>
        <source>Request timeout!</source>
        <translation>Permintaan habis waktu!</translation>
    </message>
    <message>
        <source>request cast</source>
        <translation>Minta transmisi</translation>
    </message>
    <message>
        <source>request mirror</source>
        <translation>Minta cermin</translation>
    </message>
    <message>
        <source>Waiting for cast permission...</source>
        <translation>Menunggu izin untuk transmisi...</translation>
    </message>
    <message>
        <source>invite cast</source>
        <translation>Undangan transmisi</translation>
    </message>
    <message>
        <source>%1,invite cast</source>
        <translation>%1 mengundang Anda untuk transmisi</translation>
    </message>
    <message>
        <source>Connectting</source>
        <translation>Menghubungkan...</translation>
    </message>
    <message>
        <source>casting</source>
        <translation>Sedang transmisi</translation>
    </message>
    <message>
        <source>has stop mirror</source>
        <translation>Transmisi dijeda</translation>
    </message>
    <message>
        <source>pause cast (%1)</source>
        <translation>Jeda transmisi (%1)</translation>
    </message>
    <message>
        <source>resume cast (%1)</source>
        <translation>Lanjutkan transmisi (%1)</translation>
    </message>
    <message>
        <source>stop cast (%1)</source>
        <translation>Hentikan transmisi (%1)</translation>
    </message>
    <message>
        <source>Add a shortcut to the desktop for %1</source>
        <translation>Tambahkan pintasan desktop untuk %1</translation>
    </message>
    <message>
        <source>share screen</source>
        <translation>Bagikan layar</translation>
    </message>
    <message>
        <source>share extend</source>
        <translation>Layar diperluas</translation>
    </message>
    <message>
        <source>share appliction</source>
        <translation>Bagikan aplikasi</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>Pulihkan</translation>
    </message>
    <message>
        <source>%1 is not proversion</source>
        <translation>%1 bukan versi profesional</translation>
    </message>
    <message>
        <source>Lumo B2C is not abel connect</source>
        <translation>Penerima B2C ini tidak dapat dihubungkan</translation>
    </message>
    <message>
        <source>open</source>
        <translation>Buka</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>Keluar</translation>
    </message>
    <message>
        <source>current network is Ethernet</source>
        <translation>Jaringan saat ini: Ethernet</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>Kesalahan jaringan</translation>
    </message>
    <message>
        <source>current network %1</source>
        <translation>Jaringan saat ini: %1</translation>
    </message>
    <message>
        <source>openfile</source>
        <translation>Buka berkas</translation>
    </message>
    <message>
        <source>str_help</source>
        <translation>Pengaturan</translation>
    </message>
    <message>
        <source>device_name</source>
        <translation>Nama perangkat</translation>
    </message>
    <message>
        <source>str_InviteCast</source>
        <translation>Undangan transmisi</translation>
    </message>
    <message>
        <source>Auto Accept</source>
        <translation>Terima otomatis</translation>
    </message>
    <message>
        <source>need Auth</source>
        <translation>Tanya dulu</translation>
    </message>
    <message>
        <source>shortCut</source>
        <translation>Tombol pintas</translation>
    </message>
    <message>
        <source>str_virtual_sound</source>
        <translation>Kirim suara PC</translation>
    </message>
    <message>
        <source>Encode</source>
        <translation>Pengodean</translation>
    </message>
    <message>
        <source>hardware Encode</source>
        <translation>Pengodean perangkat keras</translation>
    </message>
    <message>
        <source>software Encode</source>
        <translation>Pengodean perangkat lunak</translation>
    </message>
    <message>
        <source>GetLog</source>
        <translation>Buka folder log</translation>
    </message>
    <message>
        <source>about</source>
        <translation>Tentang</translation>
    </message>
    <message>
        <source>create %1 shortcut success</source>
        <translation>Pintasan untuk %1 telah dibuat</translation>
    </message>
    <message>
        <source>create shortcut fail</source>
        <translation>Pintasan tidak dapat dibuat</translation>
    </message>
    <message>
        <source>vexo cast</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Screen record of the Receiver is occupied</source>
        <translation>Perekaman layar penerima sedang digunakan</translation>
    </message>
    <message>
        <source>camera is disable</source>
        <translation>Kamera tidak tersedia</translation>
    </message>
    <message>
        <source>camera open fail</source>
        <translation>Kamera gagal dibuka</translation>
    </message>
    <message>
        <source>The current version is the latest version</source>
        <translation>Ini adalah versi terbaru</translation>
    </message>
    <message>
        <source>The current update is network error!</source>
        <translation>Gagal mengakses server! Periksa jaringan Anda dan coba lagi</translation>
    </message>
    <message>
        <source>The extended screen could not be made. The whole screen is cast instead.</source>
        <translation>Layar perluasan tidak dapat dibuat. Seluruh layar ditransmisikan sebagai gantinya.</translation>
    </message>
    <message>
        <source>The shared window was closed, so sharing stopped.</source>
        <translation>Jendela yang dibagikan ditutup, sehingga berbagi dihentikan.</translation>
    </message>
    <message>
        <source>The file was saved to %1</source>
        <translation>File disimpan di %1</translation>
    </message>
</context>
<context>
    <name>ZelmorDeviceItemWidget</name>
    <message>
        <source>connect</source>
        <translation>Hubungkan</translation>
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
        <translation>Memuat...</translation>
    </message>
</context>
<context>
    <name>desktop_preview_base</name>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>Penerima telah menonaktifkan fitur ini!</translation>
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
        <translation>Memuat desktop...</translation>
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
        <translation>Versi: </translation>
    </message>
    <message>
        <source>str_copyright</source>
        <translation>Hak cipta © Zelmor. Semua hak dilindungi.</translation>
    </message>
    <message>
        <source>str_company_website</source>
        <translation>Situs web: </translation>
    </message>
</context>
</TS>
