<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>ZelmorClientMain</name>
    <message>
        <source>Looking for receivers...</source>
        <translation>正在搜尋接收端...</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>正在連線到 %1</translation>
    </message>
</context>
</TS>
