<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Vorelo</name>
    <message>
        <source>Your camera is on</source>
        <translation>Tu cámara está encendida</translation>
    </message>
    <message>
        <source>Your microphone is on</source>
        <translation>Tu micrófono está encendido</translation>
    </message>
    <message>
        <source>You're presenting or watching full screen</source>
        <translation>Estás presentando o viendo algo a pantalla completa</translation>
    </message>
    <message>
        <source>You're in a calendar event</source>
        <translation>Estás en un evento del calendario</translation>
    </message>
    <message>
        <extracomment>Title of the chooser that gives Vorelo access to the user's calendars.</extracomment>
        <source>Choose your calendar files or folder</source>
        <translation>Elige tus archivos o tu carpeta de calendario</translation>
    </message>
    <message>
        <extracomment>File-type filter of the calendar chooser; keep "(*.ics)".</extracomment>
        <source>Calendars (*.ics)</source>
        <translation>Calendarios (*.ics)</translation>
    </message>
    <message>
        <extracomment>File-type filter of the calendar chooser that shows every file; keep "(*)".</extracomment>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <extracomment>Button of the calendar chooser that takes the selected files or folder.</extracomment>
        <source>Choose</source>
        <translation>Elegir</translation>
    </message>
</context>
</TS>
