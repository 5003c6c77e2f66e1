<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>ZelmorClientMain</name>
    <message>
        <source>Looking for receivers...</source>
        <translation>Wyszukiwanie odbiorników...</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Łączenie z %1</translation>
    </message>
</context>
</TS>
