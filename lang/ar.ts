<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>BoardImageExport</name>
    <message>
        <source>The picture of the screen could not be taken.</source>
        <translation>تعذّر التقاط صورة الشاشة.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>تعذّر إنشاء المجلد %1.</translation>
    </message>
    <message>
        <source>The picture could not be saved as %1: %2</source>
        <translation>تعذّر حفظ الصورة باسم %1: %2</translation>
    </message>
    <message>
        <source>The picture was saved as %1.</source>
        <translation>تم حفظ الصورة باسم %1.</translation>
    </message>
</context>
<context>
    <name>CircleLoadingProgressBar</name>
    <message>
        <source>str_loading</source>
        <translation>جارٍ التحميل...</translation>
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
        <translation>سجل الأجهزة</translation>
    </message>
    <message>
        <source>str_devices_list</source>
        <translation>قائمة الأجهزة</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>لا يمكن ترك الحقل فارغًا!</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>أدخل عنوان IP أو رمز PIN للاتصال</translation>
    </message>
</context>
<context>
    <name>DevieceNotFoundWidget</name>
    <message>
        <source>str_connect_same_net</source>
        <translation>تأكد من الاتصال بالشبكة نفسها التي يتصل بها جهاز الاستقبال</translation>
    </message>
    <message>
        <source>Screening guide</source>
        <translation>دليل البث</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>لا يمكن ترك الحقل فارغًا!</translation>
    </message>
    <message>
        <source>History</source>
        <translation>سجل الأجهزة</translation>
    </message>
    <message>
        <source>str_input_ip_pincode</source>
        <translation>أدخل عنوان IP أو رمز PIN للاتصال</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>About</source>
        <translation>حول</translation>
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
        <translation>التحقق من وجود تحديثات</translation>
    </message>
    <message>
        <source>policy</source>
        <translation>سياسة الخصوصية</translation>
    </message>
    <message>
        <source>protocol</source>
        <translation>اتفاقية الخدمة</translation>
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
        <translation>الاسم</translation>
    </message>
    <message>
        <source>name show server</source>
        <translation>سيظهر اسمك على جهاز الاستقبال</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>لا يمكن ترك الحقل فارغًا!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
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
        <translation>خطأ! المنفذ مشغول. يرجى إغلاق جهاز الاستقبال ZelmorPro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>check portting</source>
        <translation>في انتظار تحرير المنفذ...</translation>
    </message>
</context>
<context>
    <name>DialogGetShorCut</name>
    <message>
        <source>please input shortcut </source>
        <translation>أدخل اختصار لوحة المفاتيح</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>لا شيء</translation>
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
        <translation>عند تشغيل vexo cast لأول مرة يجب تثبيت برنامج التشغيل، وإلا فلن يمكن استخدام الشاشة الممتدة الافتراضية.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>تثبيت</translation>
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
        <translation>جارٍ الاتصال...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>جارٍ التحقق من وجود تحديث...</translation>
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
        <translation>يرجى إدخال كلمة المرور لـ %1</translation>
    </message>
    <message>
        <source>Input cannot be empty!</source>
        <translation>لا يمكن ترك الحقل فارغًا!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>loading</source>
        <translation>جارٍ التحميل...</translation>
    </message>
    <message>
        <source>keep_same_network</source>
        <translation>إدخال غير صحيح أو غير متصل بالشبكة نفسها</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>إعادة الإدخال</translation>
    </message>
    <message>
        <source>please_retry</source>
        <translation>يرجى الإدخال مرة أخرى</translation>
    </message>
    <message>
        <source>input password</source>
        <translation>يرجى إدخال كلمة المرور</translation>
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
        <translation>رفض</translation>
    </message>
    <message>
        <source>Accpet</source>
        <translation>قبول</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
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
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>ReconnectingTip01</source>
        <translation>خطأ في الشبكة! جارٍ إعادة الاتصال: %1 (الإجمالي: %2)</translation>
    </message>
</context>
<context>
    <name>DialogSaveFile</name>
    <message>
        <source>server %1,send file %2</source>
        <translation>يريد جهاز الاستقبال %1 إرسال ملف إليك: %2</translation>
    </message>
    <message>
        <source>save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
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
        <translation>مفاتيح الاختصار</translation>
    </message>
    <message>
        <source>start_stop_share</source>
        <translation>بدء/إيقاف المشاركة</translation>
    </message>
    <message>
        <source>pause_resume</source>
        <translation>إيقاف المشاركة مؤقتًا/استئنافها</translation>
    </message>
    <message>
        <source>keep_mute</source>
        <translation>كتم الصوت</translation>
    </message>
    <message>
        <source>toDefault</source>
        <translation>استعادة الإعدادات الافتراضية</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>لا شيء</translation>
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
        <translation>العتامة</translation>
    </message>
</context>
<context>
    <name>HistoryWidget</name>
    <message>
        <source>empty history</source>
        <translation>لم يتم العثور على أي جهاز</translation>
    </message>
</context>
<context>
    <name>IPConnectHistoryItem</name>
    <message>
        <source>Form</source>
        <translation>نموذج</translation>
    </message>
    <message>
        <source>192.168.0.111 (devices name)</source>
        <translation>192.168.0.111 (اسم الجهاز)</translation>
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
        <translation>نموذج</translation>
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
        <translation>موافق</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>str_loard...</source>
        <translation>جارٍ التحقق...</translation>
    </message>
    <message>
        <source>str_input_password</source>
        <translation>أدخل كلمة المرور</translation>
    </message>
    <message>
        <source>str_password_erro</source>
        <translation>كلمة المرور غير صحيحة!</translation>
    </message>
</context>
<context>
    <name>RemoteDesktopToolBar</name>
    <message>
        <source>Form</source>
        <translation>نموذج</translation>
    </message>
</context>
<context>
    <name>RemoteDrawToolBar</name>
    <message>
        <source>Form</source>
        <translation>نموذج</translation>
    </message>
</context>
<context>
    <name>StartMirror</name>
    <message>
        <source>str_chose_window_hint</source>
        <translation>يرجى اختيار نافذة تطبيق</translation>
    </message>
    <message>
        <source>str_mirror_start</source>
        <translation>مشاركة نافذة التطبيق</translation>
    </message>
    <message>
        <source>str_screen_mirror</source>
        <translation>الشاشة كاملة</translation>
    </message>
    <message>
        <source>str_expand_screen</source>
        <translation>الشاشة الممتدة</translation>
    </message>
    <message>
        <source>str_return</source>
        <translation>رجوع</translation>
    </message>
</context>
<context>
    <name>UpdateMessageDialog</name>
    <message>
        <source>Upgrade</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>تجاهل</translation>
    </message>
    <message>
        <source>updateTip</source>
        <translation>تنبيه</translation>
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
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>جارٍ التنزيل</translation>
    </message>
    <message>
        <source>DownloadError</source>
        <translation>خطأ في التنزيل!</translation>
    </message>
    <message>
        <source>CheckingFile</source>
        <translation>جارٍ التحقق من الملف</translation>
    </message>
    <message>
        <source>CheckingFileFailed</source>
        <translation>فشل التحقق من الملف!</translation>
    </message>
    <message>
        <source>OpenFileFailed %1</source>
        <translation>تعذر فتح الحزمة: %1</translation>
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
        <translation>متصل بـ:</translation>
    </message>
    <message>
        <source>fullscreen</source>
        <translation>ملء الشاشة</translation>
    </message>
    <message>
        <source>shortcut</source>
        <translation>اختصار</translation>
    </message>
    <message>
        <source>dirsconnect</source>
        <translation>قطع الاتصال</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>جاهز للمشاركة</translation>
    </message>
    <message>
        <source>share</source>
        <translation>مشاركة الشاشة</translation>
    </message>
    <message>
        <source>tv_mirror</source>
        <translation>عكس التلفاز</translation>
    </message>
    <message>
        <source>source</source>
        <translation>المصدر: </translation>
    </message>
    <message>
        <source>str_loading</source>
        <translation>جارٍ الاتصال…</translation>
    </message>
    <message>
        <source>connect time out!!</source>
        <translation>انتهت مهلة الاتصال!</translation>
    </message>
    <message>
        <source>quanxian</source>
        <translation>الإذن</translation>
    </message>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>عطّل جهاز الاستقبال هذه الميزة!</translation>
    </message>
    <message>
        <source>Please stop TV Mirror first!</source>
        <translation>يرجى إيقاف انعكاس التلفاز أولاً!</translation>
    </message>
    <message>
        <source>cast result</source>
        <translation>نتيجة البث</translation>
    </message>
    <message>
        <source>Request is refused!</source>
        <translation>تم رفض الطلب!</translation>
    </message>
    <message>
        <source>Request timeout!</source>
        <translation>انتهت مهلة الطلب!</translation>
    </message>
    <message>
        <source>request cast</source>
        <translation>طلب البث</translation>
    </message>
    <message>
        <source>request mirror</source>
        <translation>طلب الانعكاس</translation>
    </message>
    <message>
        <source>Waiting for cast permission...</source>
        <translation>في انتظار الإذن بالبث...</translation>
    </message>
    <message>
        <source>invite cast</source>
        <translation>دعوة للبث</translation>
    </message>
    <message>
        <source>%1,invite cast</source>
        <translation>%1 يدعوك إلى البث</translation>
    </message>
    <message>
        <source>Connectting</source>
        <translation>جارٍ الاتصال...</translation>
    </message>
    <message>
        <source>casting</source>
        <translation>جارٍ البث</translation>
    </message>
    <message>
        <source>has stop mirror</source>
        <translation>البث متوقف مؤقتاً</translation>
    </message>
    <message>
        <source>pause cast (%1)</source>
        <translation>إيقاف البث مؤقتاً (%1)</translation>
    </message>
    <message>
        <source>resume cast (%1)</source>
        <translation>استئناف البث (%1)</translation>
    </message>
    <message>
        <source>stop cast (%1)</source>
        <translation>إيقاف البث (%1)</translation>
    </message>
    <message>
        <source>Add a shortcut to the desktop for %1</source>
        <translation>إضافة اختصار على سطح المكتب لـ %1</translation>
    </message>
    <message>
        <source>share screen</source>
        <translation>مشاركة الشاشة</translation>
    </message>
    <message>
        <source>share extend</source>
        <translation>الشاشة الممتدة</translation>
    </message>
    <message>
        <source>share appliction</source>
        <translation>مشاركة التطبيق</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>استعادة</translation>
    </message>
    <message>
        <source>%1 is not proversion</source>
        <translation>%1 ليس الإصدار الاحترافي</translation>
    </message>
    <message>
        <source>Lumo B2C is not abel connect</source>
        <translation>لا يمكن الاتصال بجهاز الاستقبال B2C هذا</translation>
    </message>
    <message>
        <source>open</source>
        <translation>فتح</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>خروج</translation>
    </message>
    <message>
        <source>current network is Ethernet</source>
        <translation>الشبكة الحالية: إيثرنت</translation>
    </message>
    <message>
        <source>network error</source>
        <translation>خطأ في الشبكة</translation>
    </message>
    <message>
        <source>current network %1</source>
        <translation>الشبكة الحالية: %1</translation>
    </message>
    <message>
        <source>openfile</source>
        <translation>فتح ملف</translation>
    </message>
    <message>
        <source>str_help</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>device_name</source>
        <translation>اسم الجهاز</translation>
    </message>
    <message>
        <source>str_InviteCast</source>
        <translation>دعوات البث</translation>
    </message>
    <message>
        <source>Auto Accept</source>
        <translation>قبول تلقائي</translation>
    </message>
    <message>
        <source>need Auth</source>
        <translation>اسألني أولاً</translation>
    </message>
    <message>
        <source>shortCut</source>
        <translation>مفاتيح الاختصار</translation>
    </message>
    <message>
        <source>str_virtual_sound</source>
        <translation>بث صوت الحاسوب</translation>
    </message>
    <message>
        <source>Encode</source>
        <translation>الترميز</translation>
    </message>
    <message>
        <source>hardware Encode</source>
        <translation>ترميز بالعتاد</translation>
    </message>
    <message>
        <source>software Encode</source>
        <translation>ترميز بالبرمجيات</translation>
    </message>
    <message>
        <source>GetLog</source>
        <translation>فتح مجلد السجل</translation>
    </message>
    <message>
        <source>about</source>
        <translation>حول</translation>
    </message>
    <message>
        <source>create %1 shortcut success</source>
        <translation>تم إنشاء اختصار %1</translation>
    </message>
    <message>
        <source>create shortcut fail</source>
        <translation>تعذر إنشاء الاختصار</translation>
    </message>
    <message>
        <source>vexo cast</source>
        <translation>vexo cast</translation>
    </message>
    <message>
        <source>Screen record of the Receiver is occupied</source>
        <translation>تسجيل شاشة جهاز الاستقبال مشغول</translation>
    </message>
    <message>
        <source>camera is disable</source>
        <translation>الكاميرا غير متاحة</translation>
    </message>
    <message>
        <source>camera open fail</source>
        <translation>تعذر فتح الكاميرا</translation>
    </message>
    <message>
        <source>The current version is the latest version</source>
        <translation>هذا هو أحدث إصدار</translation>
    </message>
    <message>
        <source>The current update is network error!</source>
        <translation>تعذر الوصول إلى الخادم! يرجى التحقق من الشبكة والمحاولة مرة أخرى</translation>
    </message>
    <message>
        <source>The extended screen could not be made. The whole screen is cast instead.</source>
        <translation>تعذّر إنشاء الشاشة الممتدة. يتم بث الشاشة كاملة بدلاً منها.</translation>
    </message>
    <message>
        <source>The shared window was closed, so sharing stopped.</source>
        <translation>أُغلقت النافذة المشتركة، لذا توقفت المشاركة.</translation>
    </message>
    <message>
        <source>The file was saved to %1</source>
        <translation>تم حفظ الملف في %1</translation>
    </message>
</context>
<context>
    <name>ZelmorDeviceItemWidget</name>
    <message>
        <source>connect</source>
        <translation>اتصال</translation>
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
        <translation>جارٍ التحميل...</translation>
    </message>
</context>
<context>
    <name>desktop_preview_base</name>
    <message>
        <source>Server has disabled this feature!</source>
        <translation>عطّل جهاز الاستقبال هذه الميزة!</translation>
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
        <translation>جارٍ تحميل سطح المكتب...</translation>
    </message>
</context>
<context>
    <name>messageBox</name>
    <message>
        <source>str_ok</source>
        <translation>موافق</translation>
    </message>
    <message>
        <source>Zelmor</source>
        <translation>Zelmor</translation>
    </message>
    <message>
        <source>str_version</source>
        <translation>الإصدار: </translation>
    </message>
    <message>
        <source>str_copyright</source>
        <translation>حقوق النشر © Zelmor. جميع الحقوق محفوظة.</translation>
    </message>
    <message>
        <source>str_company_website</source>
        <translation>الموقع الإلكتروني: </translation>
    </message>
</context>
</TS>
