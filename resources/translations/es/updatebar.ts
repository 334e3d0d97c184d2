<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Vorelo</name>
    <message>
        <source>Check for Updates…</source>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message>
        <source>You’re up to date</source>
        <translation>Tienes la última versión</translation>
    </message>
    <message>
        <source>%@ %@ is the newest version. %@ checks for updates on its own and will let you know when there’s a new one.</source>
        <translation>%@ %@ es la versión más reciente. %@ busca actualizaciones por su cuenta y te avisará cuando haya una nueva.</translation>
    </message>
    <message>
        <source>Couldn’t check for updates</source>
        <translation>No se pudieron buscar actualizaciones</translation>
    </message>
    <message>
        <source>Check your internet connection and try again. %@ also checks on its own about once a day.</source>
        <translation>Comprueba tu conexión a internet y vuelve a intentarlo. %@ también lo comprueba por su cuenta una vez al día, más o menos.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <extracomment>Tooltip of the update bar's What's New button: its keyboard shortcut.</extracomment>
        <source>⌃⌥⌘N</source>
        <translation>Ctrl+Alt+Súper+N</translation>
    </message>
    <message>
        <source>⌃⌥⌘S</source>
        <translation>Ctrl+Alt+Súper+S</translation>
    </message>
    <message>
        <source>⌃⌥⌘L</source>
        <translation>Ctrl+Alt+Súper+L</translation>
    </message>
    <message>
        <source>⌃⌥⌘I</source>
        <translation>Ctrl+Alt+Súper+I</translation>
    </message>
</context>
</TS>
