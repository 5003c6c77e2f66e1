<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="id">
<context>
    <name>ZelmorClientMain</name>
    <message>
        <source>Looking for receivers...</source>
        <translation>Mencari penerima...</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Menghubungkan ke %1</translation>
    </message>
</context>
</TS>
