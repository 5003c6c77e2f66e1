<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>ZelmorClientMain</name>
    <message>
        <source>Looking for receivers...</source>
        <translation>Procurando receptores...</translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>Conectando a %1</translation>
    </message>
</context>
</TS>
