<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English wording for Linux of texts whose keys name places of another desktop. Only such
     texts are listed here; every other English text is its own key. -->
<TS version="2.1" language="en">
<context>
    <name>Vorelo</name>
    <message>
        <source>Pause reminders during this Focus</source>
        <translation>Pause reminders during Do Not Disturb</translation>
    </message>
    <message>
        <source>Pause stand-up reminders and eye breaks while this Focus is on.</source>
        <translation>Pause stand-up reminders and eye breaks while Do Not Disturb is on.</translation>
    </message>
    <message>
        <source>Vorelo isn&apos;t running. Open it from Applications and try again.</source>
        <translation>Vorelo isn&apos;t running. Open it from your applications menu and try again.</translation>
    </message>
</context>
</TS>
