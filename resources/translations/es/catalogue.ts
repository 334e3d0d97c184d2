<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Vorelo</name>
    <message>
        <source>More Mac Apps</source>
        <translation>Más apps</translation>
    </message>
    <message>
        <source>More Mac apps…</source>
        <translation>Más apps…</translation>
    </message>
    <message>
        <source>Opens a list of other Mac apps from the same developer</source>
        <translation>Abre una lista de otras apps del mismo desarrollador</translation>
    </message>
</context>
</TS>
