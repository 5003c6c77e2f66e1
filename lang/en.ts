<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ZelmorClientMain</name>
    <message>
        <source>Looking for receivers...</source>
        <translation>Looking for receivers...</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Connecting to %1</translation>
    </message>
</context>
</TS>
