<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Vorelo</name>
    <message>
        <extracomment>The update bar's shortcuts: the keys keep another desktop's modifier symbols, the Linux wording names them.</extracomment>
        <source>⌃⌥⌘N</source>
        <translation>Ctrl+Alt+Super+N</translation>
    </message>
    <message>
        <source>⌃⌥⌘S</source>
        <translation>Ctrl+Alt+Super+S</translation>
    </message>
    <message>
        <source>⌃⌥⌘L</source>
        <translation>Ctrl+Alt+Super+L</translation>
    </message>
    <message>
        <source>⌃⌥⌘I</source>
        <translation>Ctrl+Alt+Super+I</translation>
    </message>
</context>
</TS>
