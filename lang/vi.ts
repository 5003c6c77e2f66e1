<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi">
<context>
    <name>ZelmorClientMain</name>
    <message>
        <source>Looking for receivers...</source>
        <translation>Đang tìm bộ thu...</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Đang kết nối tới %1</translation>
    </message>
</context>
</TS>
