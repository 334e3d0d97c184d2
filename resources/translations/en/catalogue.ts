<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Vorelo</name>
    <message>
        <source>More Mac Apps</source>
        <translation>More Apps</translation>
    </message>
    <message>
        <source>More Mac apps…</source>
        <translation>More apps…</translation>
    </message>
    <message>
        <source>Opens a list of other Mac apps from the same developer</source>
        <translation>Opens a list of other apps from the same developer</translation>
    </message>
</context>
</TS>
